// Navigation costs on a mission-sized level: a 400 m x 400 m rolling terrain with 300 trees and rocks.
//
//   NavMeshBuild/<grid step>/<threads>   buildNavMesh alone (0 threads = one per hardware thread)
//   NavMeshLoad/<grid step>/<threads>    build plus NavSystem::setNavMesh, the navmesh part of a scene load
//   CrowdWander/50                       one frame's crowd step for 50 agents walking between random points
//   CrowdChase/50                        the same with every agent re-targeted at a moving point each frame
//
// Budget: mission scene load including navmesh <= 150 ms on one core; mission frame (logic, physics
// and navigation for 50 creatures) <= 0.5 ms.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_system.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The terrain covers x and z from 0 to 400, with its corner at the origin, so its middle is at
// (200, 200).
constexpr float kSize = 400.0f;

// Sum of three waves, so the height stays within 6.0 + 2.5 + 0.8 = 9.3 of zero. The mesh vertices,
// the props and the agents' points all take their height from here, which keeps them on one
// surface; between grid vertices the flat triangles differ a little from it.
float terrainHeight(float x, float z) {
    return 6.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 2.5f * std::sin(x * 0.067f + z * 0.043f) +
           0.8f * std::sin(x * 0.23f) * std::sin(z * 0.19f);
}

// Small random generator with a fixed seed: a new one restarts the same sequence, so the scenes
// built from it can be compared between runs.
struct Lcg {
    std::uint32_t state = 12345;
    float next() {
        // Unsigned arithmetic wraps at 2^32, which this generator relies on.
        state = state * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result lies in
        // [0, 1) and is at most 16777215 / 16777216.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }
};

void addTri(eng::TriangleSoup& s, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    s.indices.insert(s.indices.end(), {a, b, c});
}

// Vertical prism (a tree trunk with `sides` sides, or a rock with 4), faces outward, capped on top.
void addPrism(eng::TriangleSoup& s, glm::vec3 base, float radius, float height, int sides, float turn) {
    // Indices count from the start of the whole soup, so the prism's first vertex is noted before
    // it adds its own.
    const auto first = static_cast<std::uint32_t>(s.vertices.size());
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        // The bottom ring is sunk 1 m below the base, so that a prism on a slope leaves no gap
        // under its downhill side. The top ring adds that metre back and ends at base + height.
        const glm::vec3 p = base + glm::vec3(radius * std::sin(a), -1.0f, radius * std::cos(a));
        s.vertices.push_back(p);
        s.vertices.push_back(p + glm::vec3(0.0f, height + 1.0f, 0.0f));
    }
    s.vertices.push_back(base + glm::vec3(0.0f, height, 0.0f));
    const auto top = static_cast<std::uint32_t>(s.vertices.size() - 1);
    for (int i = 0; i < sides; ++i) {
        // Vertices were pushed in pairs, bottom then top, so side i has its bottom at first + 2i
        // and its top one after it. The modulo closes the ring: with 8 sides, side 7 joins vertex
        // pair 7 to pair 0.
        const std::uint32_t b0 = first + static_cast<std::uint32_t>(2 * i);
        const std::uint32_t b1 = first + static_cast<std::uint32_t>(2 * ((i + 1) % sides));
        // Angles grow clockwise seen from above (+X is right of +Z), so this winding faces outward.
        addTri(s, b0, b1, b1 + 1);
        addTri(s, b0, b1 + 1, b0 + 1);
        addTri(s, b0 + 1, b1 + 1, top);
    }
}

// Builds the grid, then appends the props. A step of 2 gives n = 200, so 201 x 201 vertices and
// 80000 ground triangles; a step of 1 gives 320000. The props add 6000 to either: 100 rocks of 12
// triangles and 200 trunks of 24. The step should divide kSize evenly, since n is truncated.
eng::TriangleSoup missionTerrain(float step) {
    eng::TriangleSoup s;
    const int n = static_cast<int>(kSize / step);
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = static_cast<float>(i) * step;
            const float z = static_cast<float>(j) * step;
            s.vertices.emplace_back(x, terrainHeight(x, z), z);
        }
    }
    const auto row = static_cast<std::uint32_t>(n + 1);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t v = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i);
            // Both triangles of a cell wind so that their normals point up (+Y). With row = 201,
            // the first cell gives (0, 201, 202) and (0, 202, 1).
            addTri(s, v, v + row, v + row + 1);
            addTri(s, v, v + row + 1, v + 1);
        }
    }
    // The generator starts afresh on each call and its draws do not depend on step, so the coarse
    // and the fine terrain carry the same props at the same places.
    Lcg rng;
    for (int k = 0; k < 300; ++k) {
        const float x = rng.range(10.0f, kSize - 10.0f);
        const float z = rng.range(10.0f, kSize - 10.0f);
        const glm::vec3 base(x, terrainHeight(x, z), z);
        if (k % 3 == 0) {
            addPrism(s, base, rng.range(0.8f, 2.0f), rng.range(0.8f, 2.5f), 4, rng.range(0.0f, 1.5f)); // rock
        } else {
            addPrism(s, base, rng.range(0.3f, 0.6f), 7.0f, 8, 0.0f); // tree trunk
        }
    }
    return s;
}

// Both terrains are built on the first call and kept until the program ends, so the returned
// reference stays valid. Callers fetch it before their timed loop, which keeps this work out of
// the results.
const eng::TriangleSoup& terrainFor(float step) {
    static const eng::TriangleSoup coarse = missionTerrain(2.0f);
    static const eng::TriangleSoup fine = missionTerrain(1.0f);
    return step < 1.5f ? fine : coarse;
}

eng::NavMeshBuildSettings benchSettings(int threads) {
    eng::NavMeshBuildSettings s;
    s.workerThreads = threads;
    return s;
}

// The first argument is the grid step and the second the thread count. The data lives inside the
// iteration, so freeing it is timed along with the build.
void NavMeshBuild(benchmark::State& state) {
    const eng::TriangleSoup& soup = terrainFor(static_cast<float>(state.range(0)));
    const eng::NavMeshBuildSettings settings = benchSettings(static_cast<int>(state.range(1)));
    std::size_t polys = 0;
    std::size_t tiles = 0;
    for (auto _ : state) {
        eng::NavMeshData data = eng::buildNavMesh(soup, settings);
        if (!data.ok()) {
            state.SkipWithError(data.error.c_str());
            return;
        }
        // Copied out because data is gone by the time the counters are set after the loop.
        polys = data.polygonCount;
        tiles = data.tiles.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["triangles"] = static_cast<double>(soup.triangleCount());
    state.counters["polygons"] = static_cast<double>(polys);
    state.counters["tiles"] = static_cast<double>(tiles);
}
// Six runs, each step with each thread count. Wall-clock time is used because the CPU time of the
// main thread would miss the work done on other threads.
BENCHMARK(NavMeshBuild)->ArgsProduct({{2, 1}, {1, 2, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

void NavMeshLoad(benchmark::State& state) {
    const eng::TriangleSoup& soup = terrainFor(static_cast<float>(state.range(0)));
    const eng::NavMeshBuildSettings settings = benchSettings(static_cast<int>(state.range(1)));
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    eng::NavSystem& nav = engine.addSystem(std::make_unique<eng::NavSystem>());
    for (auto _ : state) {
        // One nav system serves the whole run, so each pass gives it a newly built mesh in place
        // of the one before.
        if (!nav.setNavMesh(eng::buildNavMesh(soup, settings))) {
            state.SkipWithError("navmesh build failed");
            return;
        }
    }
}
BENCHMARK(NavMeshLoad)->ArgsProduct({{2}, {1, 2, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

// An engine with the coarse terrain's navmesh and `count` agents spread over it.
struct CrowdScene {
    eng::Engine engine{{.fixedRealStep = 1.0 / 60.0}};
    // Initialised from engine, so it must stay declared after it.
    eng::NavSystem& nav = engine.addSystem(std::make_unique<eng::NavSystem>());
    std::vector<eng::NavMeshAgent*> agents;
    Lcg rng;

    explicit CrowdScene(int count) {
        // The mesh is in place before any agent is created. This setup runs outside the timed
        // loops, so it takes the thread setting 0.
        nav.setNavMesh(eng::buildNavMesh(terrainFor(2.0f), benchSettings(0)));
        for (int i = 0; i < count; ++i) {
            eng::GameObject* go = eng::GameObject::create("Creature");
            // Agents start in the middle 100 m square of the terrain, well away from its edges.
            go->transform().setPosition(randomPoint(150.0f, 250.0f));
            auto* agent = go->addComponent<eng::NavMeshAgent>();
            agent->setSpeed(rng.range(2.0f, 6.0f));
            agent->setRadius(rng.range(0.25f, 0.75f));
            agent->setStoppingDistance(1.0f);
            agents.push_back(agent);
        }
    }
    glm::vec3 randomPoint(float lo, float hi) {
        const float x = rng.range(lo, hi);
        const float z = rng.range(lo, hi);
        return {x, terrainHeight(x, z), z};
    }
};

void CrowdWander(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    for (eng::NavMeshAgent* a : scene.agents) {
        a->setDestination(scene.randomPoint(120.0f, 280.0f));
    }
    // One untimed step follows the first destinations, so the loop does not open with the step
    // that meets 50 new ones at once.
    scene.nav.afterUpdate(1.0 / 60.0);
    for (auto _ : state) {
        for (eng::NavMeshAgent* a : scene.agents) {
            // The threshold must stay above the stopping distance of 1.0 set in CrowdScene. An
            // agent that halts about 1 m short then still counts as arrived and gets a new goal
            // instead of standing idle for the rest of the run.
            if (a->remainingDistance() <= 1.5f) {
                a->setDestination(scene.randomPoint(120.0f, 280.0f));
            }
        }
        scene.nav.afterUpdate(1.0 / 60.0);
    }
}
BENCHMARK(CrowdWander)->Arg(50)->Unit(benchmark::kMicrosecond);

void CrowdChase(benchmark::State& state) {
    CrowdScene scene(static_cast<int>(state.range(0)));
    float t = 0.0f;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        // The target circles the middle of the terrain at a radius of 30 m and 0.2 rad/s, so it
        // moves at 6 m/s, the top of the agents' speed range.
        const float x = 200.0f + 30.0f * std::sin(t * 0.2f);
        const float z = 200.0f + 30.0f * std::cos(t * 0.2f);
        const glm::vec3 target(x, terrainHeight(x, z), z);
        for (eng::NavMeshAgent* a : scene.agents) {
            a->setDestination(target);
            // The distance is read right after the new destination is set, so that query is part
            // of the measured cost; DoNotOptimize keeps the unused result from being dropped.
            benchmark::DoNotOptimize(a->remainingDistance());
        }
        scene.nav.afterUpdate(1.0 / 60.0);
    }
}
BENCHMARK(CrowdChase)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Physics costs of a mission frame: the shot and sight rays and the sweeps that game code casts, and one
// fixed step with bodies in motion, over a 400 m field of terrain with 500 static colliders.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// These three constants must agree: 201 samples make 200 cells of 2 m, so the field is 400 m wide
// and half of it is 200.
constexpr int kSamples = 201; // per side
constexpr float kCell = 2.0f; // metres: a 400 m field
constexpr float kHalfField = 200.0f;

// Heights stay within 8 of zero. The terrain samples, props, casts and dropped bodies all use this
// function, so they share one ground.
float terrainHeight(float x, float z) {
    return 6.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 2.0f * std::sin((x + z) * 0.09f);
}

// Fills the world with the static colliders and works out the casts once. It keeps no handle to
// the objects it creates, only the casts. Each benchmark creates its engine and adds the
// PhysicsWorld before making a Field, and that order must be kept.
struct Field {
    Field() {
        std::vector<float> heights;
        // Samples run along x first, so sample (x, z) sits at index z * 201 + x. Sample (100,
        // 100), at index 20200, is the middle of the field, world (0, 0).
        for (int z = 0; z < kSamples; ++z) {
            for (int x = 0; x < kSamples; ++x) {
                heights.push_back(terrainHeight(static_cast<float>(x) * kCell - kHalfField,
                                                static_cast<float>(z) * kCell - kHalfField));
            }
        }
        // The offset puts the first sample at (-200, 0, -200), matching the kHalfField subtracted
        // when the heights were sampled. Change one without the other and the props and casts no
        // longer sit on the ground.
        eng::GameObject::create("terrain")->addComponent<eng::HeightfieldCollider>(
            kSamples, kSamples, heights, kCell, glm::vec3(-kHalfField, 0.0f, -kHalfField));

        // A fixed seed gives each Field the same props and casts. Every draw shares this
        // generator, so adding one shifts all that follow.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> across(-kHalfField + 5.0f, kHalfField - 5.0f);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // The remainder by 3 picks the shape: 167 boxes on layer 6, then 167 spheres and 166
        // capsules on layer 0.
        for (int i = 0; i < 500; ++i) {
            const float x = across(rng);
            const float z = across(rng);
            eng::GameObject* go = eng::GameObject::create("prop");
            go->setLayer(i % 3 == 0 ? 6 : 0);
            go->transform().setPosition({x, terrainHeight(x, z) + 1.0f, z});
            go->transform().setEulerAngles({0.0f, 360.0f * unit(rng), 0.0f});
            switch (i % 3) {
                case 0:
                    go->addComponent<eng::BoxCollider>(
                        glm::vec3(1.0f + 3.0f * unit(rng), 2.0f, 1.0f + 3.0f * unit(rng)));
                    break;
                case 1:
                    go->addComponent<eng::SphereCollider>(0.5f + 1.5f * unit(rng));
                    break;
                default:
                    go->addComponent<eng::CapsuleCollider>(0.4f, 2.0f + 2.0f * unit(rng));
                    break;
            }
        }

        for (int i = 0; i < 200; ++i) {
            const float x = across(rng);
            const float z = across(rng);
            const float yaw = 6.2831853f * unit(rng);
            // Rays start 1.7 m above the ground and point level or slightly down. The downward
            // part makes the vector a little longer than 1, hence the normalize; the sweeps below
            // are level, and sine and cosine already give them unit length.
            rays.push_back({{x, terrainHeight(x, z) + 1.7f, z},
                            glm::normalize(glm::vec3(std::sin(yaw), -0.05f * unit(rng), std::cos(yaw)))});
        }
        for (int i = 0; i < 50; ++i) {
            const float x = across(rng);
            const float z = across(rng);
            const float yaw = 6.2831853f * unit(rng);
            sweeps.push_back({{x, terrainHeight(x, z) + 1.5f, z}, {std::sin(yaw), 0.0f, std::cos(yaw)}});
        }
    }

    struct Cast {
        glm::vec3 origin;
        glm::vec3 direction;
    };
    std::vector<Cast> rays;
    std::vector<Cast> sweeps;
};

// range(0): which casts an iteration makes — 0 both (a frame's worth), 1 the rays only, 2 the sweeps only.
void BM_RaysAndSweeps(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    auto& physics = engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    Field field;
    // Argument 0 sets both flags, 1 only rays and 2 only sweeps. The flag is tested before the
    // cast in each && below, so a switched-off kind costs just its empty loop.
    const bool rays = state.range(0) != 2;
    const bool sweeps = state.range(0) != 1;
    // The identity rotation, w first: the swept box stays aligned to the axes whatever direction
    // it moves in.
    const glm::quat upright(1.0f, 0.0f, 0.0f, 0.0f);
    // Adds up over all iterations and is divided by their number at the end. The world is never
    // stepped here, so the average shows how many of the casts hit.
    int hits = 0;
    for (auto _ : state) {
        eng::RaycastHit hit;
        for (const Field::Cast& ray : field.rays) {
            hits += rays && physics.raycast(ray.origin, ray.direction, 400.0f, hit) ? 1 : 0;
        }
        for (const Field::Cast& sweep : field.sweeps) {
            hits += sweeps && physics.boxCast({.center = sweep.origin,
                                               .halfExtents = glm::vec3(0.4f, 0.9f, 0.4f),
                                               .orientation = upright,
                                               .direction = sweep.direction,
                                               .maxDistance = 30.0f},
                                              hit)
                        ? 1
                        : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits_per_iteration"] =
        static_cast<double>(hits) /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_RaysAndSweeps)->ArgName("only")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Drops 25 boxes and 25 capsules on the field and times single physics steps, calling the physics
// world directly so that the rest of an engine frame is left out.
void BM_FixedStep50Bodies(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    auto& physics = engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    Field field;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spot(-30.0f, 30.0f);
    std::vector<eng::Rigidbody*> bodies;
    for (int i = 0; i < 50; ++i) {
        eng::GameObject* go = eng::GameObject::create("body");
        if (i % 2 == 0) {
            go->addComponent<eng::BoxCollider>(glm::vec3(1.0f, 1.5f, 2.0f));
        } else {
            go->addComponent<eng::CapsuleCollider>(0.4f, 1.8f);
        }
        bodies.push_back(go->addComponent<eng::Rigidbody>(50.0f));
    }
    // Bodies are dropped afresh every second of simulated time, so that the steps measured mix flight,
    // impacts and settling, as creatures and props do in play.
    const auto drop = [&] {
        for (eng::Rigidbody* body : bodies) {
            const float x = spot(rng);
            const float z = spot(rng);
            // The spread of 30 scaled by 0.1 gives 3 either way around 5, so bodies start 2 to 8 m
            // above the ground, within 30 m of the middle on each axis.
            body->transform().setPosition({x, terrainHeight(x, z) + 2.0f + 0.1f * spot(rng) + 3.0f, z});
            body->setVelocity({0.1f * spot(rng), 0.0f, 0.1f * spot(rng)});
        }
    };
    int steps = 0;
    for (auto _ : state) {
        // 50 steps of 0.02 s make one second. The counter starts at 0, so the first drop comes
        // before the first measured step and gives the bodies their starting places. The clock is
        // paused so that the drop itself is not counted.
        if (steps++ % 50 == 0) {
            state.PauseTiming();
            drop();
            state.ResumeTiming();
        }
        physics.fixedStep(0.02);
    }
}
BENCHMARK(BM_FixedStep50Bodies)->Unit(benchmark::kMicrosecond);

void BM_CollectStaticGeometry(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    auto& physics = engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    Field field;
    eng::TriangleSoup soup;
    for (auto _ : state) {
        // Emptied on each pass, so the triangle count reported after the loop is that of a single
        // collection.
        soup.clear();
        // All layers are asked for, which takes in the boxes on layer 6 as well as the shapes on
        // layer 0.
        physics.collectStaticGeometry(eng::kAllLayers, soup);
        benchmark::DoNotOptimize(soup.indices.data());
    }
    state.counters["triangles"] = static_cast<double>(soup.triangleCount());
}
BENCHMARK(BM_CollectStaticGeometry)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

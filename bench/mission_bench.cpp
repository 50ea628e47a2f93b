// A dinosaur mission frame as the game runs it headless: the mission controller, the creatures' AI and
// animation, physics and the navmesh crowd, with the level's herd grown to N creatures. Every measured
// frame is one of a live mission: the player stands and the clock never runs out; a mission that ends
// anyway skips the benchmark with an error.
#include "mission_stage.h"

#include "creatures/dino_ai.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/render/text_3d.h"
#include "game/game_manager.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/shooter_kit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Mission : bench::MissionStage {
    float timeLimit = 0.0f; // the level's clock as measuring begins

    explicit Mission(int creatures) {
        load("Dino_Mode", 2);

        game::GameManager* manager = game::GameManager::instance.get();
        const auto& targets = manager->targets();
        auto* first = targets.empty() ? nullptr : targets.front()->getComponent<eng::CreatureAI>();
        const glm::vec3 centre = player ? player->transform().position() : glm::vec3(0.0f);
        for (int i = static_cast<int>(targets.size()); i < creatures && first; ++i) {
            // A ring of creatures between 20 and 80 m out, so some chase and some wander.
            const float angle = 2.399963f * static_cast<float>(i);
            const float radius = 20.0f + 60.0f * std::fmod(0.618034f * static_cast<float>(i), 1.0f);
            const glm::vec3 at = centre + glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
            eng::CreatureAI* extra = eng::spawnCreature(first->kind, at, nullptr);
            extra->waypoints = first->waypoints;
        }
        engine->runFrames(30);
        if (game::GameManager* live = game::GameManager::instance.get()) {
            timeLimit = live->c_Time;
        }
    }
    void frame() {
        // The level's clock is wound back as the stage keeps the player standing, so the herd keeps
        // hunting a live mission however many frames are measured; the clock still counts down in every
        // frame.
        if (game::GameManager* manager = game::GameManager::instance.get()) {
            manager->c_Time = timeLimit;
        }
        MissionStage::frame();
    }

    // Why the frames measured were not those of a live mission, or null when they were.
    const char* notLive() const {
        const game::GameManager* manager = game::GameManager::instance.get();
        if (!manager) {
            return "the mission scene has no mission controller";
        }
        if (manager->GameLost) {
            return "the mission was lost while it was measured";
        }
        return manager->x == 1 ? nullptr : "the mission was won while it was measured";
    }
};

void BM_DinoMissionFrame(benchmark::State& state) {
    Mission mission(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        mission.frame();
    }
    if (const char* fault = mission.notLive()) {
        state.SkipWithError(fault);
    }
    state.counters["creatures"] = static_cast<double>(eng::findObjectsOfType<eng::CreatureAI>().size());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DinoMissionFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// The same frame with the scene's self-driven wildlife grown to N roaming dinosaurs (DinoAI on a
// navmesh agent, with their labels and sounding state objects), beside the level's one target.
void BM_DinoMissionFrameWildlife(benchmark::State& state) {
    Mission mission(1);
    const auto existing = eng::findObjectsOfType<game::DinoAI>();
    const game::DinoAI* model = existing.empty() ? nullptr : existing.front();
    const glm::vec3 centre = mission.player ? mission.player->transform().position() : glm::vec3(0.0f);
    const int wanted = static_cast<int>(state.range(0));
    const int have = static_cast<int>(eng::findObjectsOfType<game::CreatureBehaviour>().size());
    for (int i = have; i < wanted && model; ++i) {
        const float angle = 2.399963f * static_cast<float>(i);
        const float radius = 20.0f + 60.0f * std::fmod(0.618034f * static_cast<float>(i), 1.0f);
        const glm::vec3 at = centre + glm::vec3(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
        eng::GameObject* root = eng::Prefab("Roamer", [](eng::GameObject&) {}).instantiate(at);
        eng::GameObject* pivot = eng::GameObject::create("LabelPivot", &root->transform());
        auto* label = eng::GameObject::create("Distance", &pivot->transform())->addComponent<eng::Text3D>();
        root->addComponent<eng::NavMeshAgent>()->setSpeed(5.0f);
        eng::CreatureKind kind;
        kind.name = "Raptor";
        kind.shape = eng::CreatureShape::Biped;
        eng::buildCreatureModel(*root, kind, nullptr);
        auto* dino = root->addComponent<game::DinoAI>();
        dino->LookDistance = model->LookDistance;
        dino->Attack_Distance = model->Attack_Distance;
        dino->Health = model->Health;
        dino->WayPoint = model->WayPoint;
        dino->Distance = label;
    }
    mission.engine->runFrames(30);
    for (auto _ : state) {
        mission.frame();
    }
    if (const char* fault = mission.notLive()) {
        state.SkipWithError(fault);
    }
    state.counters["wildlife"] =
        static_cast<double>(eng::findObjectsOfType<game::CreatureBehaviour>().size());
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DinoMissionFrameWildlife)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

class NotInTheScene : public eng::Component {};

// One look through a dinosaur mission's objects for the first of a type: the player's body (found),
// and a type the scene has none of (the whole scene walked). What a caller pays for each query it
// does not keep the answer of.
void BM_FindObjectOfTypeInMission(benchmark::State& state) {
    Mission mission(10);
    const bool present = state.range(0) == 1;
    for (auto _ : state) {
        if (present) {
            benchmark::DoNotOptimize(eng::findObjectOfType<eng::FirstPersonPlayer>());
        } else {
            benchmark::DoNotOptimize(eng::findObjectOfType<NotInTheScene>(true));
        }
    }
    std::size_t objects = 0;
    std::size_t walked = 0; // objects the query looks at, the match included
    eng::GameObject* holder =
        present ? &eng::findObjectOfType<eng::FirstPersonPlayer>()->gameObject() : nullptr;
    eng::World::current().forEachObject([&](eng::GameObject& go) {
        ++objects;
        if (&go == holder) {
            walked = objects;
        }
    });
    state.counters["objects"] = static_cast<double>(objects);
    state.counters["walked"] = static_cast<double>(present ? walked : objects);
    state.SetLabel(present ? "the player's body" : "a type the scene lacks");
}
BENCHMARK(BM_FindObjectOfTypeInMission)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Loading a mission scene as a level start does: its map's land, terrain, water, scenery and navmesh,
// the creatures, the player and the HUD, and the first frame. Each mode on each of its maps (the level
// picks the map), with the navmesh read from the build's bake as on a map's first play ("shipped"),
// from the player's cache ("cached"), or built, as a game without a bake for the map would ("built").
struct MapLoad {
    const char* scene;
    int level;
    const char* map;
};
constexpr MapLoad kMapLoads[] = {
    {"Dino_Mode", 0, "Isla Bay"},        {"Dino_Mode", 1, "Fern Basin"},  {"Animal_Mode", 0, "Riverbend"},
    {"Animal_Mode", 1, "Highland Lake"}, {"Safari_Mode", 0, "Riverbend"}, {"Safari_Mode", 1, "Highland Lake"},
    {"Drone_Mode", 0, "Twin Forks"},     {"Drone_Mode", 1, "Crater Rim"},
};
enum NavMeshFrom { kShipped = 0, kCached = 1, kBuilt = 2 };
constexpr const char* kNavMeshFromNames[] = {" shipped", " cached", " built"};

void BM_MissionLoad(benchmark::State& state) {
    const MapLoad& load = kMapLoads[state.range(0)];
    const auto from = static_cast<NavMeshFrom>(state.range(1));
    // The player's cache, empty at the start as on a first play; the shipped rows must leave it so.
    char pattern[] = "/tmp/zk_bench_navmesh_XXXXXX";
    const char* dir = from != kBuilt ? ::mkdtemp(pattern) : nullptr;
    eng::setNavMeshCacheDirectory(dir ? dir : "");
    eng::setShippedNavMeshDirectory(from == kShipped ? ZK_BUILD_NAVMESH_DIR : "");
    {
        bench::MissionStage stage;
        game::selectMissionLevel(load.scene, load.level);
        stage.load(load.scene, 2); // with a cache, this load fills it
        for (auto _ : state) {
            stage.engine->scenes().loadScene(load.scene);
            stage.engine->runFrame();
        }
        const game::GameManager* manager = game::GameManager::instance.get();
        if (!manager || manager->levelNumber() != load.level + 1) {
            state.SkipWithError("the mission did not set up the level asked for");
        }
    }
    std::error_code ec;
    if (from == kShipped && !std::filesystem::is_empty(dir, ec)) {
        state.SkipWithError("the navmesh was built: the bake of " ZK_BUILD_NAVMESH_DIR
                            " misses this map (build the zk_navmeshes target)");
    }
    eng::setNavMeshCacheDirectory("");
    eng::setShippedNavMeshDirectory("");
    if (dir) {
        std::filesystem::remove_all(dir, ec);
    }
    state.SetLabel(std::string(load.scene) + " " + load.map + kNavMeshFromNames[from]);
}
// The CPU column is the whole process's: the navmesh's tiles are built on worker threads.
BENCHMARK(BM_MissionLoad)
    ->MeasureProcessCPUTime()
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kMapLoads)) - 1, 1),
                   {kShipped, kCached, kBuilt}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

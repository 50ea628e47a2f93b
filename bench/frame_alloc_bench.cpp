// Heap allocations in a steady mission frame: each mission scene loaded at a level, with physics,
// navigation, the UI's HUD and (with --gl) the renderer drawing offscreen at 1280 x 720, run until it
// settles; then every frame counts the program's operator new calls. The budget is zero.
// With --trace every allocation of a measured frame calls bench::allocatedInMeasuredFrame, so that a
// debugger's breakpoint there shows where each comes from:
//   gdb -ex 'break bench::allocatedInMeasuredFrame' -ex run -ex bt --args bench_frame_alloc --gl --trace
#include "allocation_counter.h"

#include "content/mission/mission_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"
#include "platform/shooter_kit.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#ifndef ZK_DATA_DIR
#define ZK_DATA_DIR "data"
#endif

namespace {

std::unique_ptr<eng::Window> g_window;
int g_settleFrames = 600;

struct SteadyMission {
    eng::MemoryPrefs prefs;
    eng::ScopedPrefsStore scope{prefs};
    std::unique_ptr<eng::Engine> engine;
    eng::FirstPersonPlayer* player = nullptr;

    SteadyMission(const char* scene, int level) {
        eng::log::setEcho(false, false);
        engine = std::make_unique<eng::Engine>(eng::EngineOptions{.fixedRealStep = 1.0 / 60.0});
        engine->addSystem(std::make_unique<eng::Input>());
        engine->addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
        engine->addSystem(std::make_unique<eng::PhysicsWorld>());
        engine->addSystem(std::make_unique<eng::NavSystem>());
        auto& ui = engine->addSystem(std::make_unique<eng::UiSystem>());
        auto& render = engine->addSystem(std::make_unique<eng::RenderSystem>(g_window.get()));
        render.setOverlay(&ui.drawList());
        ui.setScreenSize(1280, 720);
        game::registerMissionScenes(engine->scenes(), ZK_DATA_DIR);
        game::selectMissionLevel(scene, level);
        engine->scenes().loadScene(scene);
        player = eng::findObjectOfType<eng::FirstPersonPlayer>();
        // The briefing, the first looks round and every cache the frames fill on their way.
        for (int i = 0; i < g_settleFrames; ++i) {
            frame();
        }
    }
    ~SteadyMission() {
        engine.reset();
        eng::log::setEcho(true, true);
    }
    void frame() {
        if (player) {
            player->hitPoints = player->maxHitPoints;
        }
        engine->runFrame();
    }
};

bool g_trace = false;

void BM_SteadyMissionFrameAllocations(benchmark::State& state, const char* scene, int level) {
    SteadyMission mission(scene, level);
    if (bench::g_allocations.load() == 0) {
        state.SkipWithError("allocation counting is not active in this program");
        return;
    }
    long total = 0;
    long frames = 0;
    long worst = 0;
    for (auto _ : state) {
        const long before = bench::g_allocations.load(std::memory_order_relaxed);
        bench::g_trap = g_trace;
        mission.frame();
        bench::g_trap = false;
        const long made = bench::g_allocations.load(std::memory_order_relaxed) - before;
        total += made;
        worst = std::max(worst, made);
        ++frames;
    }
    state.counters["allocations_per_frame"] = frames ? static_cast<double>(total) / frames : 0.0;
    state.counters["most_in_a_frame"] = static_cast<double>(worst);
    state.counters["gl"] = g_window ? 1.0 : 0.0;
}

} // namespace

int main(int argc, char** argv) {
    bool gl = false;
    for (int i = 1; i < argc; ++i) {
        gl = gl || std::strcmp(argv[i], "--gl") == 0;
        g_trace = g_trace || std::strcmp(argv[i], "--trace") == 0;
    }
    if (gl) {
        g_window = eng::Window::create(
            {.title = "frame alloc bench", .width = 1280, .height = 720, .offscreen = true});
        if (!g_window) {
            std::fprintf(stderr, "bench_frame_alloc: --gl: no offscreen GL context\n");
            return 1;
        }
        // The software renderer's preset, and fewer frames to settle: each one is drawn.
        eng::QualitySettings::setLevel(0);
        g_settleFrames = 200;
    }
    benchmark::RegisterBenchmark("SteadyMissionFrame/Dino_Mode/9", BM_SteadyMissionFrameAllocations,
                                 "Dino_Mode", 9)
        ->Iterations(gl ? 60 : 300);
    benchmark::RegisterBenchmark("SteadyMissionFrame/Animal_Mode/9", BM_SteadyMissionFrameAllocations,
                                 "Animal_Mode", 9)
        ->Iterations(gl ? 60 : 300);
    benchmark::RegisterBenchmark("SteadyMissionFrame/Drone_Mode/19", BM_SteadyMissionFrameAllocations,
                                 "Drone_Mode", 19)
        ->Iterations(gl ? 60 : 300);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}

// Heap allocations in a steady mission frame: each mission scene loaded at a level, with physics,
// navigation, the UI's HUD and (with --gl) the renderer drawing offscreen at 1280 x 720, run until it
// settles; then every frame counts the program's operator new calls. The budget is zero.
// With --trace every allocation of a measured frame calls bench::allocatedInMeasuredFrame, so that a
// debugger's breakpoint there shows where each comes from:
//   gdb -ex 'break bench::allocatedInMeasuredFrame' -ex run -ex bt --args bench_frame_alloc --gl --trace
#include "allocation_counter.h"
#include "mission_stage.h"

#include "engine/render/quality_settings.h"
#include "engine/window/window.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<eng::Window> g_window;
int g_settleFrames = 600;

// The renderer always runs, drawing offscreen with --gl and nothing without.
struct SteadyMission : bench::MissionStage {
    SteadyMission(const char* scene, int level) : MissionStage({.renderer = true, .window = g_window.get()}) {
        game::selectMissionLevel(scene, level);
        load(scene);
        // The briefing, the first looks round and every cache the frames fill on their way.
        for (int i = 0; i < g_settleFrames; ++i) {
            frame();
        }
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

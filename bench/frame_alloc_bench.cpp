// Heap allocations in a steady frame: each mission mode at a level and the main menu, with physics,
// navigation, the UI and (with --gl) the renderer drawing offscreen at 1280 x 720, played as
// steady_play.h says (the briefing closed, the view turning slowly round, the safari's jeep driven in
// a circle). After the settling frames every frame counts what the frame loop's thread allocates. The
// budget is zero.
//
// Counters: allocations_per_frame (operator new), most_in_a_frame, and mallocs_per_frame: every call of
// C's malloc, calloc and realloc on that thread (operator new's included), which also sees Bullet,
// Detour and, with --gl, the GL driver.
//
// With --trace every allocation of a measured frame calls bench::allocatedInMeasuredFrame, so that a
// debugger's breakpoint there shows where each comes from:
//   gdb -ex 'break bench::allocatedInMeasuredFrame' -ex run -ex bt --args bench_frame_alloc --gl --trace
#include "allocation_counter.h"
#include "steady_play.h"

#include "engine/render/quality_settings.h"
#include "engine/window/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<eng::Window> g_window;
int g_settleFrames = 600;
int g_measuredFrames = 3000; // fifty seconds of play
bool g_trace = false;

void BM_SteadyFrameAllocations(benchmark::State& state, const char* scene, int level, bool driveJeep) {
    bench::SteadyPlay steady(
        {.scene = scene, .level = level, .driveJeep = driveJeep, .window = g_window.get()});
    steady.settle(g_settleFrames);
    if (bench::g_allocations.load() == 0) {
        state.SkipWithError("allocation counting is not active in this program");
        return;
    }
    if (driveJeep && !steady.driving()) {
        state.SkipWithError("the hunter is not driving the jeep");
        return;
    }
    if (level >= 0 && steady.briefingShown()) {
        state.SkipWithError("the briefing is still up");
        return;
    }
    long news = 0;
    long mallocs = 0;
    long frames = 0;
    long worst = 0;
    for (auto _ : state) {
        bench::g_trap = g_trace;
        long made = 0;
        {
            const bench::FrameCount count;
            steady.frame();
            made = count.news();
            mallocs += count.mallocs();
        }
        bench::g_trap = false;
        news += made;
        worst = std::max(worst, made);
        ++frames;
    }
    const auto perFrame = [&](long n) {
        return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
    };
    state.counters["allocations_per_frame"] = perFrame(news);
    state.counters["most_in_a_frame"] = static_cast<double>(worst);
    if (ZK_COUNT_MALLOC) {
        state.counters["mallocs_per_frame"] = perFrame(mallocs);
    }
    state.counters["gl"] = g_window ? 1.0 : 0.0;
}

void registerScene(const std::string& name, const char* scene, int level, bool driveJeep = false) {
    benchmark::RegisterBenchmark(("SteadyFrame/" + name).c_str(), BM_SteadyFrameAllocations, scene, level,
                                 driveJeep)
        ->Iterations(g_measuredFrames);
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
        // The software renderer's preset, and fewer frames: each one is drawn.
        eng::QualitySettings::setLevel(0);
        g_settleFrames = 420;
        g_measuredFrames = 90;
    }
    registerScene("Dino_Mode/9", "Dino_Mode", 9);
    registerScene("Animal_Mode/9", "Animal_Mode", 9);
    registerScene("Safari_Mode/9/jeep", "Safari_Mode", 9, true);
    registerScene("Drone_Mode/19", "Drone_Mode", 19);
    registerScene("MainMenu", "MainMenu", -1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}

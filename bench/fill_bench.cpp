// Where a window frame's work goes on the software renderer: each mission mode at its densest level
// (and the dinosaur mission through the scope) drawn offscreen at 1280 x 720 on llvmpipe at Low, played
// as steady_play.h says, after 420 frames to settle.
//
// BM_Fill counts the fragments each pass shades (the driver's pipeline-statistics queries: thousands a
// frame, by pass) and the most draw calls in a frame. These do not depend on the machine's load, so a
// cut is measured by them first. BM_FrameCpu plays the same frames without counting and reports the
// process's CPU time a frame (llvmpipe's rasterizer threads included) beside the wall time.
//
//   bench_fill [--shot=DIR]    DIR/<scene>.png: the last frame of each BM_Fill run, to compare a cut's
//                              before and after on the same view
#include "steady_play.h"

#include "engine/input/input.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_system.h"
#include "engine/window/window.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::unique_ptr<eng::Window> g_window;
std::string g_shotDir;
constexpr int kSettleFrames = 420;
constexpr int kMeasuredFrames = 120;

struct View {
    const char* name;
    const char* scene;
    int level;
    bool scoped;
};

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The stage settled into the view: the briefing closed and, for a scoped view, the scope put up (a
// click of the right mouse button: its press and release in two frames, as the built-in player does)
// and zoomed in.
std::unique_ptr<bench::SteadyPlay> settledStage(const View& view) {
    auto steady = std::make_unique<bench::SteadyPlay>(
        bench::SteadyPlayOptions{.scene = view.scene, .level = view.level, .window = g_window.get()});
    steady->settle(kSettleFrames);
    if (view.scoped) {
        auto* input = steady->engine->system<eng::Input>();
        input->injectMouseButton(1, true);
        steady->settle(1);
        input->injectMouseButton(1, false);
        // Zoomed in by the wheel, from 60 degrees to about 20, as a hunter lays the scope on a quarry.
        for (int i = 0; i < 40; ++i) {
            input->injectWheel(1.0f);
            steady->settle(1);
        }
        steady->settle(20);
    }
    return steady;
}

void BM_Fill(benchmark::State& state, View view) {
    const auto steady = settledStage(view);
    auto* render = steady->engine->system<eng::RenderSystem>();
    if (!render->setCountFill(true)) {
        state.SkipWithError("the driver cannot count fragments");
        return;
    }
    std::array<double, eng::kFillPassCount> sums{};
    int mostDraws = 0;
    double frames = 0.0;
    for (auto _ : state) {
        steady->frame();
        const eng::RenderStats& stats = render->stats();
        for (int pass = 0; pass < eng::kFillPassCount; ++pass) {
            sums[static_cast<std::size_t>(pass)] += static_cast<double>(stats.fragments[pass]);
        }
        mostDraws = std::max(mostDraws, stats.drawCalls);
        frames += 1.0;
    }
    render->setCountFill(false);
    double total = 0.0;
    for (int pass = 0; pass < eng::kFillPassCount; ++pass) {
        const double thousands = sums[static_cast<std::size_t>(pass)] / frames / 1000.0;
        total += thousands;
        if (thousands > 0.0) {
            state.counters[eng::fillPassName(static_cast<eng::FillPass>(pass))] = thousands;
        }
    }
    state.counters["total"] = total;
    state.counters["draw_calls_max"] = mostDraws;
    if (!g_shotDir.empty()) {
        const std::string path = g_shotDir + "/" + view.name + ".png";
        if (!render->saveScreenshot(path)) {
            state.SkipWithError(("cannot write " + path).c_str());
        }
    }
}

void BM_FrameCpu(benchmark::State& state, View view) {
    const auto steady = settledStage(view);
    const double cpuBefore = processCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    double frames = 0.0;
    for (auto _ : state) {
        steady->frame();
        frames += 1.0;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    state.counters["process_cpu_ms"] = (processCpuSeconds() - cpuBefore) / frames * 1000.0;
    state.counters["wall_ms"] = wall / frames * 1000.0;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--shot=", 7) == 0) {
            g_shotDir = argv[i] + 7;
            std::error_code error;
            std::filesystem::create_directories(g_shotDir, error);
        }
    }
    g_window = eng::Window::create({.title = "fill bench", .width = 1280, .height = 720, .offscreen = true});
    if (!g_window) {
        std::fprintf(stderr, "bench_fill: no offscreen GL context\n");
        return 1;
    }
    eng::QualitySettings::setLevel(0); // the preset the game picks for llvmpipe
    const View views[] = {{"Dino_Mode_9", "Dino_Mode", 9, false},
                          {"Dino_Mode_9_scoped", "Dino_Mode", 9, true},
                          {"Animal_Mode_9", "Animal_Mode", 9, false},
                          {"Drone_Mode_19", "Drone_Mode", 19, false}};
    for (const View& view : views) {
        benchmark::RegisterBenchmark((std::string("Fill/") + view.name).c_str(), BM_Fill, view)
            ->Iterations(kMeasuredFrames)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("FrameCpu/") + view.name).c_str(), BM_FrameCpu, view)
            ->Iterations(kMeasuredFrames)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_window.reset();
    return 0;
}

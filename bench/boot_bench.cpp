// Start to the first menu frame, splash timers aside: building the title card, the consent and splash
// scenes and the main menu (its preparer builds the backdrop's bodies and, for a run that draws, paints
// the gun skins, the creature hides and the menu art) and running one frame of each, headless.
// Cold is the headless game's start, which paints no pixels; Painted is the same first pass painting
// every picture, as a windowed run does (there ahead, on other cores, while its window opens). Only the
// first pass in a process makes all this; it is then kept for the run (the creature bodies of the
// backdrop too), so take each cold figure in a process of its own (--benchmark_filter=Cold, =Painted),
// and the warm figure is what every later return to the menu costs. The work is spread over several threads,
// so the CPU column is the whole process's (the sound bank's synthesis worker included); on one core
// (taskset) the wall time is the figure.
#include "content/creature_looks.h"
#include "content/menu/boot_scenes.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_stage.h"
#include "content/menu_stage_paint.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/ui/ui_system.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#ifndef ZK_DATA_DIR
#define ZK_DATA_DIR "data"
#endif

namespace {

struct Boot {
    eng::MemoryPrefs prefs;
    eng::ScopedPrefsStore scope{prefs};
    std::unique_ptr<eng::Engine> engine;

    Boot() {
        eng::log::setEcho(false, false);
        engine = std::make_unique<eng::Engine>(eng::EngineOptions{.fixedRealStep = 1.0 / 60.0});
        engine->addSystem(std::make_unique<eng::Input>());
        engine->addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
        engine->addSystem(std::make_unique<eng::UiSystem>());
        game::registerBootScenes(engine->scenes(), ZK_DATA_DIR);
        game::registerMainMenuScene(engine->scenes(), ZK_DATA_DIR);
    }
    ~Boot() {
        engine.reset();
        game::releaseCreatureLooks();
        game::releaseGunLooks();
    }

    // Each scene built and one frame run, in boot order; the menu loads synchronously, preparation
    // included. With a state, each scene's wall time goes into a counter of its name (milliseconds).
    void throughTheScreens(benchmark::State* state = nullptr) {
        for (const char* scene : {"Boot", "Consent", "Splash", "MainMenu"}) {
            const auto start = std::chrono::steady_clock::now();
            engine->scenes().loadScene(scene);
            engine->runFrame();
            if (state) {
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                state->counters[scene] = took.count();
            }
        }
    }
};

void BM_BootToFirstMenuFrameCold(benchmark::State& state) {
    game::paint::setPixelsWanted(false);
    for (auto _ : state) {
        Boot boot;
        boot.throughTheScreens(&state);
    }
    game::paint::setPixelsWanted(true);
}
BENCHMARK(BM_BootToFirstMenuFrameCold)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();

void BM_BootToFirstMenuFramePainted(benchmark::State& state) {
    for (auto _ : state) {
        Boot boot;
        boot.throughTheScreens(&state);
    }
}
BENCHMARK(BM_BootToFirstMenuFramePainted)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->MeasureProcessCPUTime();

void BM_BootToFirstMenuFrameWarm(benchmark::State& state) {
    Boot boot;
    boot.throughTheScreens();
    for (auto _ : state) {
        boot.throughTheScreens();
    }
}
BENCHMARK(BM_BootToFirstMenuFrameWarm)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

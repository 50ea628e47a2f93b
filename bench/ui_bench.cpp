// UI costs: laying out and drawing a menu-sized canvas each frame, a changing label, a tap, and heap
// allocations in a steady frame.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

#include "frame_allocations.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Menu {
    eng::UiSystem* ui = nullptr;
    eng::Text* loading = nullptr;
    eng::Image* bar = nullptr;
    int clicks = 0;
};

// Ten full-screen panels of twenty labelled buttons each, one panel shown (as the menu does), and a
// loading bar with its percentage text on top: about 450 UI objects, 45 of them drawn.
void buildMenu(eng::Engine& engine, Menu& menu) {
    menu.ui = &engine.addSystem(std::make_unique<eng::UiSystem>());
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    canvas->addComponent<eng::Canvas>();
    for (int p = 0; p < 10; ++p) {
        eng::GameObject* panel = eng::GameObject::create("Panel", &canvas->transform());
        panel->addComponent<eng::UiRect>()->stretchFull();
        panel->addComponent<eng::Image>(glm::vec4(0.1f, 0.1f, 0.1f, 0.8f));
        for (int b = 0; b < 20; ++b) {
            eng::GameObject* button = eng::GameObject::create("Level", &panel->transform());
            button->addComponent<eng::UiRect>()->place(
                eng::AnchorPreset::TopLeft,
                {40.0f + 240.0f * static_cast<float>(b % 5), 60.0f + 150.0f * static_cast<float>(b / 5)},
                {200, 110});
            button->addComponent<eng::Image>(glm::vec4(0.2f, 0.5f, 0.2f, 1.0f));
            button->addComponent<eng::Button>()->onClick.addListener([&menu] { ++menu.clicks; });
            eng::GameObject* label = eng::GameObject::create("Label", &button->transform());
            label->addComponent<eng::UiRect>()->stretchFull();
            auto* text = label->addComponent<eng::Text>("LEVEL " + std::to_string(b + 1), 28);
            text->setAlignment(eng::TextAlign::MiddleCenter);
        }
        panel->setActive(p == 0);
    }
    eng::GameObject* barObject = eng::GameObject::create("LoadingBar", &canvas->transform());
    barObject->addComponent<eng::UiRect>()->place(eng::AnchorPreset::BottomCenter, {0, -40}, {800, 30});
    menu.bar = barObject->addComponent<eng::Image>(glm::vec4(1.0f, 0.8f, 0.1f, 1.0f));
    menu.bar->setFillMethod(eng::FillMethod::Horizontal);
    eng::GameObject* textObject = eng::GameObject::create("LoadingText", &canvas->transform());
    textObject->addComponent<eng::UiRect>()->place(eng::AnchorPreset::BottomCenter, {0, -80}, {400, 40});
    menu.loading = textObject->addComponent<eng::Text>("Loading 0", 30);
    engine.runFrames(3);
}

// Layout plus draw-list build of the menu with nothing changing.
void BM_MenuFrameUnchanged(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    Menu menu;
    buildMenu(engine, menu);
    for (auto _ : state) {
        menu.ui->refresh();
        benchmark::DoNotOptimize(menu.ui->drawList().vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(menu.ui->drawList().vertices.size());
}
BENCHMARK(BM_MenuFrameUnchanged)->Unit(benchmark::kMicrosecond);

// The loading screen: the bar's fill and the percentage text change every frame.
void BM_MenuFrameWithChangingLabel(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    Menu menu;
    buildMenu(engine, menu);
    int frame = 0;
    for (auto _ : state) {
        const int percent = frame++ % 100;
        menu.loading->setText("Loading " + std::to_string(percent));
        menu.bar->setFillAmount(static_cast<float>(percent) / 100.0f);
        menu.ui->refresh();
    }
}
BENCHMARK(BM_MenuFrameWithChangingLabel)->Unit(benchmark::kMicrosecond);

// A tap through hit-testing (layout, topmost graphic, button, click).
void BM_TapOnALevelButton(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    Menu menu;
    buildMenu(engine, menu);
    for (auto _ : state) {
        benchmark::DoNotOptimize(menu.ui->clickAt({600, 400}));
    }
    state.counters["clicks"] = static_cast<double>(menu.clicks);
}
BENCHMARK(BM_TapOnALevelButton)->Unit(benchmark::kMicrosecond);

// Heap allocations of a whole engine frame with the menu up; the budget is zero.
void BM_SteadyMenuFrameAllocations(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    Menu menu;
    buildMenu(engine, menu);
    engine.runFrames(10);
    bench::measureFrameAllocations(state, engine);
}
BENCHMARK(BM_SteadyMenuFrameAllocations)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Engine core costs: per-component frame overhead and heap allocations in a steady-state frame.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include "frame_allocations.h"

#include <benchmark/benchmark.h>

namespace {

class Spinner : public eng::Component {
public:
    float angle = 0;
    void update() override { angle += 90.0f * eng::Time::deltaTime(); }
};

class Mover : public eng::Component {
public:
    void update() override { transform().translate({0, 0, eng::Time::deltaTime()}); }
};

class Ticker : public eng::Component {
public:
    int ticks = 0;
    void update() override { ++ticks; }
    void lateUpdate() override { --ticks; }
};

void populate(int objects) {
    for (int i = 0; i < objects; ++i) {
        eng::GameObject* go = eng::GameObject::create("obj");
        go->addComponent<Spinner>();
        go->addComponent<Mover>();
        go->addComponent<Ticker>();
    }
}

// One frame of 1,000 objects with 3 components each (update + late update dispatch, a transform
// write per object). The counter reports the time per component.
void BM_FrameWithThousandObjectsOfThreeComponents(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    populate(1000);
    engine.runFrames(3); // past the start stage
    for (auto _ : state) {
        engine.runFrame();
    }
    state.counters["ns_per_component"] = benchmark::Counter(
        3000.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithThousandObjectsOfThreeComponents)->Unit(benchmark::kMicrosecond);

// Heap allocations in a steady-state frame; the budget is zero.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    eng::Engine engine({.fixedRealStep = 1.0 / 60.0});
    populate(1000);
    engine.runFrames(10);
    bench::measureFrameAllocations(state, engine);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

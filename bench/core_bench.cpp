// Engine core costs: per-component frame overhead and heap allocations in a steady-state frame.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};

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
    long total = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        engine.runFrame();
        total += g_allocations.load() - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(total) / static_cast<double>(frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

} // namespace

// Counting replacements of the global allocation functions. GCC cannot see that these pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

BENCHMARK_MAIN();

// measureFrameAllocations: engine frames as a benchmark's iterations, reporting the mean number of heap
// allocations a frame makes. Include this header in exactly one source file of a benchmark program: it
// brings allocation_counter.h's counting allocation functions with it.
#pragma once

#include "allocation_counter.h"
#include "engine/core/engine.h"

#include <benchmark/benchmark.h>

namespace bench {

inline void measureFrameAllocations(benchmark::State& state, eng::Engine& engine) {
    // Building the engine and its scene allocated; a count still at 0 means the replacements are not
    // the ones this program links, and a 0 per frame below would prove nothing.
    if (g_allocations.load() == 0) {
        state.SkipWithError("allocation counting is not active in this program");
        return;
    }
    long total = 0;
    long frames = 0;
    for (auto _ : state) {
        const FrameCount count;
        engine.runFrame();
        total += count.news();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}

} // namespace bench

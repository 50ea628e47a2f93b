// Counts heap allocations for the zero-allocations-per-frame budget.
//
// Include this header in exactly one source file of a benchmark program: it replaces the program's
// global allocation functions with counting ones. measureFrameAllocations then runs engine frames as
// the benchmark's iterations and reports the mean number of allocations per frame.
#pragma once

#include "engine/core/engine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long> g_allocations{0};
// Set by a benchmark while it measures, to stop at each allocation (for a debugger's backtrace).
inline std::atomic<bool> g_trap{false};
// Called for each allocation while g_trap is set: a debugger's breakpoint here shows where they come from.
[[gnu::noinline]] inline void allocatedInMeasuredFrame(std::size_t size) {
    std::fprintf(stderr, "allocation of %zu bytes in a measured frame\n", size);
}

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
        const long before = g_allocations.load(std::memory_order_relaxed);
        engine.runFrame();
        total += g_allocations.load(std::memory_order_relaxed) - before;
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        frames ? static_cast<double>(total) / static_cast<double>(frames) : 0.0;
}

} // namespace bench

// GCC cannot see that these replacements pair up.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::g_trap.load(std::memory_order_relaxed)) {
        bench::allocatedInMeasuredFrame(size);
    }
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

#pragma GCC diagnostic pop

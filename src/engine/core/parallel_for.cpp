/*
 * Runs indexed jobs on helper threads plus the caller, all drawing from one atomic counter until
 * it passes count.
 */
#include "engine/core/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace eng {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& work, unsigned maxThreads) {
    if (count == 0) {
        return;
    }
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto threads = static_cast<std::size_t>(maxThreads == 0 ? cores : std::min(maxThreads, cores));
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        // Each fetch_add yields a different index, so no job runs twice.
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            work(i);
        }
    };
    std::vector<std::thread> pool;
    // The caller is a worker too: 8 threads and 3 jobs need 2 helpers.
    const std::size_t helpers = std::min(threads, count) - 1;
    pool.reserve(helpers);
    try {
        for (std::size_t t = 0; t < helpers; ++t) {
            pool.emplace_back(take);
        }
    } catch (const std::system_error&) {
        // Out of threads: the ones already running and this one share the jobs.
    }
    take();
    // Helpers use this call's locals by reference, so they must end before it returns.
    for (std::thread& t : pool) {
        t.join();
    }
}

} // namespace eng

/*
 * Pins down what callers of parallelFor may rely on: each job index runs once whatever the job and
 * thread counts, a limit of one thread means in order on the caller's own thread, and the call
 * returns only after the last job has ended.
 */
#include "engine/core/parallel_for.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace eng {
namespace {

TEST(ParallelFor, EveryJobRunsExactlyOnce) {
    const struct {
        std::size_t jobs;
        unsigned threads;
    } cases[] = {{0, 0}, {1, 0}, {3, 8}, {500, 0}, {500, 1}, {7, 3}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> runs(c.jobs);
        parallelFor(
            c.jobs, [&](std::size_t i) { ++runs[i]; }, c.threads);
        for (std::size_t i = 0; i < c.jobs; ++i) {
            EXPECT_EQ(runs[i].load(), 1) << "job " << i << " of " << c.jobs << " on " << c.threads;
        }
    }
}

TEST(ParallelFor, OneThreadIsTheCallersAndRunsTheJobsInOrder) {
    std::vector<std::size_t> order;
    std::set<std::thread::id> threads;
    parallelFor(
        5,
        [&](std::size_t i) {
            order.push_back(i);
            threads.insert(std::this_thread::get_id());
        },
        1);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_EQ(threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(ParallelFor, ReturnsOnlyWhenEveryJobHasFinished) {
    std::atomic<int> finished{0};
    std::mutex mutex;
    std::set<std::thread::id> threads;
    parallelFor(
        8,
        [&](std::size_t) {
            {
                // Jobs may overlap, so the set needs the lock; it is released before the sleep, or
                // the jobs would run one after another.
                const std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++finished;
        },
        4);
    EXPECT_EQ(finished.load(), 8);
    // An upper bound, because one thread may take several of the 8 jobs.
    EXPECT_LE(threads.size(), 4u);
}

} // namespace
} // namespace eng

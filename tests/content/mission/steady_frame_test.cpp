// A steady frame allocates nothing on the heap: each mission mode and the menu, played as a person
// settled into them would (bench/steady_play.h), counted by the counting operator new of
// bench/allocation_counter.h over two seconds of frames. The count does not depend on the machine's
// speed: every frame is one fixed step, and every sound is made before the scene loads.
// bench_frame_alloc --trace shows where an allocation comes from.
#include "allocation_counter.h"
#include "steady_play.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SteadyCase {
    const char* name;
    const char* scene;
    int level;
    bool driveJeep;
};

class SteadyFrame : public ::testing::TestWithParam<SteadyCase> {};

constexpr int kSettleFrames = 600;
constexpr int kCountedFrames = 120;

TEST_P(SteadyFrame, AllocatesNothingOnTheHeap) {
    const SteadyCase& c = GetParam();
    bench::SteadyPlay play({.scene = c.scene, .level = c.level, .driveJeep = c.driveJeep});
    play.settle(kSettleFrames);
    ASSERT_GT(bench::g_allocations.load(), 0) << "the counting operator new is not the one in use";
    if (c.level >= 0) {
        ASSERT_NE(play.manager(), nullptr);
        ASSERT_FALSE(play.briefingShown()) << "the mission is still in its briefing";
    }
    ASSERT_EQ(play.driving(), c.driveJeep);

    long made = 0;
    int firstFrame = -1;
    for (int i = 0; i < kCountedFrames; ++i) {
        const bench::FrameCount count;
        play.frame();
        if (count.news() > 0 && firstFrame < 0) {
            firstFrame = i;
        }
        made += count.news();
    }
    EXPECT_EQ(made, 0) << c.scene << ": the first in counted frame " << firstFrame
                       << "; bench_frame_alloc --trace shows where";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SteadyFrame,
                         ::testing::Values(SteadyCase{"Dino", "Dino_Mode", 9, false},
                                           SteadyCase{"Animal", "Animal_Mode", 9, false},
                                           SteadyCase{"SafariInTheJeep", "Safari_Mode", 9, true},
                                           SteadyCase{"Drone", "Drone_Mode", 19, false},
                                           SteadyCase{"MainMenu", "MainMenu", -1, false}),
                         [](const ::testing::TestParamInfo<SteadyCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

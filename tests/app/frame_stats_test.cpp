// The frame-time log: per-scene percentiles without the loading frame, the way to the first menu
// frame, and the CSV it writes.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using game::FrameStats;

TEST(FrameStats, SummarisesEachSceneWithoutItsLoadingFrame) {
    // Each record takes the scene, the time the frame ended, its length (both in milliseconds),
    // the draw calls and the triangles, in the order of the CSV columns.
    FrameStats stats(64);
    stats.record("Boot", 100.0, 90.0, 3, 10); // the start-up frame
    for (int i = 1; i <= 10; ++i) {
        stats.record("Boot", 100.0 + i, 1.0 * i, 4, 10);
    }
    stats.record("Mission", 400.0, 250.0, 120, 9000); // loads the mission
    for (int i = 1; i <= 20; ++i) {
        stats.record("Mission", 400.0 + 30.0 * i, i <= 18 ? 20.0 : 40.0, 100 + i, 9000);
    }
    const auto summary = stats.summarise();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].scene, "Boot");
    // The count includes the loading frame (1 + 10); the percentiles leave it out.
    EXPECT_EQ(summary[0].frames, 11);
    EXPECT_DOUBLE_EQ(summary[0].medianMs, 5.0); // of 1..10, nearest rank
    // Rank 9 of the ten lengths 1 to 10. With the 90 ms loading frame included it would be rank 10
    // of eleven, which is 10.0.
    EXPECT_DOUBLE_EQ(summary[0].p90Ms, 9.0);
    EXPECT_DOUBLE_EQ(summary[0].maxMs, 90.0); // the loading frame still counts as the longest
    EXPECT_EQ(summary[1].scene, "Mission");
    EXPECT_EQ(summary[1].frames, 21);
    EXPECT_DOUBLE_EQ(summary[1].medianMs, 20.0);
    EXPECT_DOUBLE_EQ(summary[1].p90Ms, 20.0); // 18 of 20 frames at 20 ms
    EXPECT_DOUBLE_EQ(summary[1].maxMs, 250.0);
    EXPECT_EQ(summary[1].maxDrawCalls, 120);
}

TEST(FrameStats, AReturnToASceneIsNotItsLoadingFrameAgainButASingleFrameSceneKeepsIt) {
    FrameStats stats(16);
    stats.record("Menu", 10.0, 50.0, 0, 0);
    stats.record("Menu", 11.0, 2.0, 0, 0);
    stats.record("Pause", 12.0, 7.0, 0, 0);
    stats.record("Menu", 30.0, 18.0, 0, 0);
    const auto summary = stats.summarise();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0].frames, 3);
    // Without its first frame Menu has 2.0 and 18.0, and rank 2 of 2 gives 18.0. Were the return
    // after Pause taken for a loading frame, 2.0 alone would be left.
    EXPECT_DOUBLE_EQ(summary[0].p90Ms, 18.0);
    // Pause has one frame, so leaving it out would leave nothing to take a median of.
    EXPECT_DOUBLE_EQ(summary[1].medianMs, 7.0);
}

TEST(FrameStats, FindsTheWayToTheFirstMenuFrame) {
    FrameStats stats(16);
    EXPECT_FALSE(stats.firstFrameOf("MainMenu").reached);
    stats.record("Boot", 120.0, 30.0, 0, 0);
    stats.record("Splash", 200.0, 61.0, 0, 0);
    stats.record("Splash", 210.0, 10.0, 0, 0);
    stats.record("MainMenu", 260.0, 45.0, 0, 0);
    stats.record("MainMenu", 270.0, 99.0, 0, 0); // after the first menu frame: not on the way
    const game::FirstFrameOf menu = stats.firstFrameOf("MainMenu");
    ASSERT_TRUE(menu.reached);
    EXPECT_DOUBLE_EQ(menu.endMs, 260.0);
    // The longest of 30, 61, 10 and 45: the first menu frame itself is on the way, but its 45 ms
    // is less than the first Splash frame.
    EXPECT_DOUBLE_EQ(menu.longestFrameMs, 61.0);
    EXPECT_EQ(menu.longestScene, "Splash");
    EXPECT_FALSE(stats.firstFrameOf("Dino_Mode").reached);
}

TEST(FrameStats, WritesOneCsvLineAFrameAndReportsAFileItCannotWrite) {
    FrameStats stats(4);
    stats.record("Boot", 12.5, 12.5, 3, 40);
    stats.record("MainMenu", 20.0, 7.25, 9, 80);
    const auto path = std::filesystem::temp_directory_path() / "zk_frame_stats_test.csv";
    std::string error;
    ASSERT_TRUE(stats.writeCsv(path.string(), error)) << error;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // Frames are numbered from 0 and times are written with three decimals, so 7.25 becomes 7.250.
    EXPECT_EQ(text.str(), "frame,scene,end_ms,frame_ms,draw_calls,triangles\n"
                          "0,Boot,12.500,12.500,3,40\n"
                          "1,MainMenu,20.000,7.250,9,80\n");
    std::filesystem::remove(path);

    EXPECT_FALSE(stats.writeCsv("/nonexistent-dir/frames.csv", error));
    EXPECT_NE(error.find("/nonexistent-dir/frames.csv"), std::string::npos);
    // The time is the end of the first MainMenu frame, printed with one decimal.
    EXPECT_NE(stats.describe("MainMenu").find("start to the first MainMenu frame 20.0 ms"),
              std::string::npos);
}

TEST(FrameStats, RecordingDoesNotGrowWhileTheSceneStaysAndTheReserveLasts) {
    FrameStats stats(100);
    stats.record("Mission", 1.0, 1.0, 0, 0);
    // The address of the frame storage shows whether it was reallocated. The first record and the
    // 99 below fill the reserve of 100 exactly; one more could move it.
    const auto* frames = stats.frames().data();
    for (int i = 0; i < 99; ++i) {
        stats.record("Mission", 2.0 + i, 1.0, 0, 0);
    }
    EXPECT_EQ(stats.frames().data(), frames);
    EXPECT_EQ(stats.sceneNames().size(), 1u);
}

} // namespace

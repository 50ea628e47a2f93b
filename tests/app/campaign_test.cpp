// The campaign's plan: the modes in order, each to its last level, a lost level played once more, a
// stall or a second loss ending it, and the table that tells what happened.
#include "app/campaign.h"

#include <gtest/gtest.h>

namespace {

using game::Mode;
using game::autoplay::AfterLevel;
using game::autoplay::Campaign;
using game::autoplay::LevelResult;

// Levels are counted from 0 here, while the table and the level line print them from 1. The fixed
// figures (2 of 2 kills, 30 s and 350 coins for a win, 1 of 2 kills and no coins for a loss) are
// what the expected texts below add up, so changing one means changing those texts.
LevelResult result(Mode mode, int level, bool won) {
    LevelResult r;
    r.mode = mode;
    r.level = level;
    r.won = won;
    r.kills = won ? 2 : 1;
    r.targets = 2;
    r.seconds = 30.0f;
    r.coins = won ? 350 : 0;
    r.droveJeep = mode == Mode::Safari_Mode;
    return r;
}

TEST(Campaign, PlaysEveryLevelOfTheFourModesInOrder) {
    Campaign campaign;
    const struct {
        Mode mode;
        int levels;
    } plan[] = {
        {Mode::Dino_Mode, 10}, {Mode::Animal_Mode, 10}, {Mode::Safari_Mode, 10}, {Mode::Drone_Mode, 20}};
    // The plan repeats the order the campaign has to follow by itself: nothing but the results and
    // each mode's level count is handed to it.
    for (const auto& leg : plan) {
        for (int level = 0; level < leg.levels; ++level) {
            // A wrong mode stops the test at once, since the results that follow would all belong
            // to another mode.
            ASSERT_EQ(campaign.mode(), leg.mode);
            EXPECT_EQ(campaign.nextLevel(), level);
            const AfterLevel after = campaign.levelEnded(result(leg.mode, level, true), leg.levels);
            const bool lastOfMode = level + 1 == leg.levels;
            // The last level of a mode leads to the next mode, except in Drone_Mode, the last leg,
            // where it ends the campaign. For a mode of ten levels that is index 9, as 9 + 1 ==
            // 10.
            const AfterLevel expected = !lastOfMode                    ? AfterLevel::NextLevel
                                        : leg.mode != Mode::Drone_Mode ? AfterLevel::NextMode
                                                                       : AfterLevel::End;
            EXPECT_EQ(after, expected) << game::modeName(leg.mode) << " level " << level + 1;
        }
    }
    EXPECT_TRUE(campaign.over());
    EXPECT_TRUE(campaign.allWon());
    EXPECT_FALSE(campaign.mode());
    const std::string table = campaign.table();
    // The row of level index 19 prints as 20. The two spaces before the line end pin the empty
    // last column, which reads "drove" in the Safari_Mode row.
    EXPECT_NE(table.find("  Drone_Mode      20  won     2/2      30.0     +350  \n"), std::string::npos)
        << table;
    EXPECT_NE(table.find("  Safari_Mode      1  won     2/2      30.0     +350  drove\n"), std::string::npos);
    // Fifty wins of the helper's figures: 50 x 2 kills, 50 x 30 s and 50 x 350 coins.
    EXPECT_NE(table.find("50 levels won in 50 attempts, 100 kills, 1500 s of hunting, coins +17500; "
                         "every level of every mode won"),
              std::string::npos)
        << table;
}

TEST(Campaign, ASliceOfEachModeEndsAfterItsFirstLevels) {
    // The argument caps each mode at one level, although the results still report modes of 10 and
    // 20 levels.
    Campaign campaign(1);
    for (Mode mode : {Mode::Dino_Mode, Mode::Animal_Mode, Mode::Safari_Mode}) {
        EXPECT_EQ(campaign.levelEnded(result(mode, 0, true), 10), AfterLevel::NextMode);
    }
    EXPECT_EQ(campaign.levelEnded(result(Mode::Drone_Mode, 0, true), 20), AfterLevel::End);
    EXPECT_TRUE(campaign.allWon());
}

TEST(Campaign, ALostLevelIsPlayedOnceMoreAndASecondLossEndsIt) {
    Campaign campaign;
    EXPECT_EQ(campaign.levelEnded(result(Mode::Dino_Mode, 0, false), 10), AfterLevel::Retry);
    EXPECT_EQ(campaign.levelEnded(result(Mode::Dino_Mode, 0, true), 10), AfterLevel::NextLevel);
    // The retry belongs to the level, not to the campaign: the first level used one, and the
    // second still gets its own.
    EXPECT_EQ(campaign.levelEnded(result(Mode::Dino_Mode, 1, false), 10), AfterLevel::Retry);
    EXPECT_EQ(campaign.levelEnded(result(Mode::Dino_Mode, 1, false), 10), AfterLevel::End);
    EXPECT_TRUE(campaign.over());
    EXPECT_FALSE(campaign.allWon());
    const std::string table = campaign.table();
    EXPECT_NE(table.find("  Dino_Mode        2  lost    1/2"), std::string::npos) << table;
    // Attempts count replays: level 1 lost then won, level 2 lost twice.
    EXPECT_NE(table.find("1 levels won in 4 attempts"), std::string::npos) << table;
    EXPECT_NE(table.find("the campaign did not finish"), std::string::npos) << table;
}

TEST(Campaign, ALevelOfAnotherModeCountsForNothingAndAStallEndsIt) {
    Campaign campaign;
    // The answer asks for a change of mode, but the campaign itself stays at the first level of
    // Dino_Mode.
    EXPECT_EQ(campaign.levelEnded(result(Mode::Animal_Mode, 4, true), 10), AfterLevel::NextMode);
    EXPECT_EQ(campaign.mode(), Mode::Dino_Mode);
    EXPECT_EQ(campaign.nextLevel(), 0);
    campaign.stalled("no level ended for 900 s, in the scene MainMenu");
    EXPECT_TRUE(campaign.over());
    EXPECT_FALSE(campaign.allWon());
    EXPECT_NE(campaign.table().find("  stalled: no level ended for 900 s, in the scene MainMenu\n"),
              std::string::npos);
}

TEST(Campaign, TheLevelLineSaysWhatHappened) {
    // Index 2 prints as level 3, and the jeep clause appears because the helper sets droveJeep for
    // Safari_Mode; the loss below has no such ending.
    EXPECT_EQ(game::autoplay::describeLevel(result(Mode::Safari_Mode, 2, true)),
              "campaign: Safari_Mode level 3: won, kills 2/2, 30.0 s, coins +350, drove the jeep");
    EXPECT_EQ(game::autoplay::describeLevel(result(Mode::Dino_Mode, 0, false)),
              "campaign: Dino_Mode level 1: lost, kills 1/2, 30.0 s, coins +0");
}

} // namespace

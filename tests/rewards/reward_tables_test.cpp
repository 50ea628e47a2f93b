// The reward tables: what a paid-out reward number grants, and which numbers are cleared.
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/saved_progress.h"
#include "monetization/rewarded_data.h"
#include "rewards/reward_tables.h"
#include "support/test_engine.h"

#include "game/mission_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace progress = game::progress;
using game::RewardedData;
using game::RewardedInterstitialData;

class RewardTables : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // The pending numbers are static and outlive a test, so they are set to 0 here. Otherwise a
    // number left by one test, such as the 42 below, would be pending in the next.
    RewardTables() {
        game::installRewardTables();
        RewardedData::RewardedIndex = 0;
        RewardedInterstitialData::RewardedInterstitialIndex = 0;
    }
};

// Two cases with the same outcome for the coins: 0 means nothing is pending, and 42 has no entry
// in the table. Neither may log a line.
TEST_F(RewardTables, NothingPendingGrantsNothing) {
    progress::write(progress::kCoins, 7);
    RewardedData::RewardedFunction();
    RewardedInterstitialData::RewardedFunction();
    RewardedData::RewardedIndex = 42;
    RewardedData::RewardedFunction();
    EXPECT_EQ(progress::read(progress::kCoins), 7);
    EXPECT_EQ(RewardedData::RewardedIndex, 42) << "a number outside the table is left alone";
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RewardTables, CoinGrantsAndWhichNumbersAreCleared) {
    // Every row starts from 100 coins and 30 level coins. Video 1 adds 500, video 10 adds 1000,
    // and video 2 adds twice the level coins: 100 + 60 = 160.
    const struct {
        int video;
        int coinsAfter;
        int pendingAfter;
        const char* line;
    } cases[] = {
        {1, 600, 0, "Data Rewarded Result 1"},    // free coins
        {10, 1100, 0, "Data Rewarded Result 1"},  // the timed chest's claim
        {2, 100 + 2 * 30, 0, "Coins After: 160"}, // double coins outside a mission: the coins still move
    };
    for (const auto& c : cases) {
        progress::write(progress::kCoins, 100);
        progress::write(progress::kLevelCoins, 30);
        RewardedData::RewardedIndex = c.video;
        RewardedData::RewardedFunction();
        EXPECT_EQ(progress::read(progress::kCoins), c.coinsAfter) << "video " << c.video;
        EXPECT_EQ(RewardedData::RewardedIndex, c.pendingAfter) << "video " << c.video;
        EXPECT_TRUE(log.has(eng::log::Level::Info, c.line)) << c.line;
    }
    // Each row writes 30 again, so this reads what the last row left. Double coins must use up the
    // level coins, and video 2 has to stay last for this check to mean that.
    EXPECT_EQ(progress::read(progress::kLevelCoins), 0);

    // Double coins with nothing earned: the balance stays and is still logged.
    progress::write(progress::kCoins, 55);
    progress::write(progress::kLevelCoins, 0);
    // Interstitial 4 is the same double-coins grant as video 2. With nothing earned it gives 55 +
    // 2 * 0 = 55.
    RewardedInterstitialData::RewardedInterstitialIndex = 4;
    RewardedInterstitialData::RewardedFunction();
    EXPECT_EQ(progress::read(progress::kCoins), 55);
    EXPECT_TRUE(log.has(eng::log::Level::Info, "Coins After: 55"));
    EXPECT_EQ(RewardedInterstitialData::RewardedInterstitialIndex, 0) << "one grant per shown ad";
}

// The first callback clears the pending number, and that alone stops the second from paying. The
// rows cover both tables, and both the doubling and the fixed grant.
TEST_F(RewardTables, ARepeatedRewardCallbackGrantsNothingMore) {
    const struct {
        std::int32_t* pending;
        std::int32_t number;
        void (*callback)();
    } cases[] = {{&RewardedData::RewardedIndex, 2, &RewardedData::RewardedFunction},
                 {&RewardedInterstitialData::RewardedInterstitialIndex, 4,
                  &RewardedInterstitialData::RewardedFunction},
                 {&RewardedData::RewardedIndex, 1, &RewardedData::RewardedFunction}};
    for (const auto& c : cases) {
        progress::write(progress::kCoins, 100);
        progress::write(progress::kLevelCoins, 30);
        *c.pending = c.number;
        c.callback();
        const int once = progress::read(progress::kCoins);
        // Without new level coins a second doubling would add 0 and pass unnoticed. With 30 back
        // in place, a repeat would turn 160 into 220.
        progress::write(progress::kLevelCoins, 30); // as if another mission had earned meanwhile
        c.callback();
        EXPECT_EQ(progress::read(progress::kCoins), once) << "reward " << c.number;
    }
}

// The skip follows the saved mode name. An unset mode and an unknown name such as "Moon" raise
// nothing, yet the number is still cleared.
TEST_F(RewardTables, LevelSkipRaisesTheModeOpenedLast) {
    const struct {
        const char* mode; // nullptr: "Mode" never written
        const progress::IntKey* raised;
    } cases[] = {{"Animal", &progress::kAnimalUnlockedLevel},
                 {"Dino", &progress::kDinoUnlockedLevel},
                 {"Safari", &progress::kSafariUnlockedLevel},
                 {"Drone", &progress::kDroneUnlockedLevel},
                 {nullptr, nullptr},
                 {"Moon", nullptr}};
    // All four keys are read for each row, so raising a second mode by mistake fails as surely as
    // raising none.
    const progress::IntKey* all[] = {&progress::kAnimalUnlockedLevel, &progress::kDinoUnlockedLevel,
                                     &progress::kSafariUnlockedLevel, &progress::kDroneUnlockedLevel};
    for (const auto& c : cases) {
        // A new store per row keeps the levels at 0 and the mode unset. In a shared store the
        // Animal row's 1 would fail the Dino row, and the unset row would still find "Drone". The
        // scope is declared after the store, so it ends before the store is destroyed.
        eng::MemoryPrefs fresh;
        eng::ScopedPrefsStore freshScope(fresh);
        if (c.mode) {
            progress::write(progress::kMode, c.mode);
        }
        RewardedData::RewardedIndex = 3;
        RewardedData::RewardedFunction();
        for (const progress::IntKey* key : all) {
            EXPECT_EQ(progress::read(*key), key == c.raised ? 1 : 0) << (c.mode ? c.mode : "(unset)");
        }
        EXPECT_EQ(RewardedData::RewardedIndex, 0);
    }
}

TEST_F(RewardTables, TwoVideosOpenAMode) {
    // The rows use separate keys, so one store serves all three and no reset is needed between
    // them.
    const struct {
        int video;
        const progress::IntKey* watched;
        const progress::IntKey* open;
    } modes[] = {{6, &progress::kWatchVrmlAnimal, &progress::kAnimalMode},
                 {7, &progress::kWatchVrmlSafari, &progress::kSafariMode},
                 {8, &progress::kWatchVrmlDrone, &progress::kDroneMode}};
    for (const auto& m : modes) {
        RewardedData::RewardedIndex = m.video;
        RewardedData::RewardedFunction();
        EXPECT_EQ(progress::read(*m.watched), 1);
        EXPECT_EQ(progress::read(*m.open), 0) << "one video is not enough";
        // The number is set again because one callback pays one pending grant; the second payout
        // stands for a second ad.
        RewardedData::RewardedIndex = m.video;
        RewardedData::RewardedFunction();
        EXPECT_EQ(progress::read(*m.watched), 1) << "the count stays where it was";
        // The opened mode is saved as kModeUnlockedValue, not as a count of videos, so compare
        // with that constant.
        EXPECT_EQ(progress::read(*m.open), progress::kModeUnlockedValue);
    }
}

// Separate from RewardTables because a revive needs a running mission. That fixture's constructor
// does not run here, so the test installs the tables itself.
class RewardsInAMission : public game_test::MissionFixture {};

TEST_F(RewardsInAMission, ReviveByEitherKindOfAdGivesTheLostPlayerAnotherTwoMinutes) {
    game::installRewardTables();
    // The same revive has a different number in each table: 4 for a video, 5 for an interstitial.
    // A new mission is started for each, so the second pass does not build on the first revive.
    for (const bool interstitial : {false, true}) {
        startMission({.mode = game::Mode::Dino_Mode, .targetsPerLevel = {1}, .levelTime = 5});
        // Half a second more than the 5-second level, so the time has run out and the mission is
        // lost before the ad is paid.
        runSeconds(5.5);
        ASSERT_TRUE(gm().GameLost);
        if (interstitial) {
            RewardedInterstitialData::RewardedInterstitialIndex = 5;
            RewardedInterstitialData::RewardedFunction();
            EXPECT_EQ(RewardedInterstitialData::RewardedInterstitialIndex, 0);
        } else {
            RewardedData::RewardedIndex = 4;
            RewardedData::RewardedFunction();
            EXPECT_EQ(RewardedData::RewardedIndex, 0);
        }
        EXPECT_FALSE(gm().GameLost);
        // Read straight after the callback with no frame in between, so the clock should still
        // hold the full 120 seconds.
        EXPECT_NEAR(gm().c_Time, 120.0f, 0.05f);
    }
}

} // namespace

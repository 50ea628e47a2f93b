/*
 * Runs the saved-progress readers and writers against an in-memory store, which the tests also
 * reach directly as prefs to plant or inspect raw entries. They pin the value each key reads when
 * absent, the limits of addition and the exact text of keys built at run time.
 */
#include "game/saved_progress.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

namespace progress = game::progress;

// Saved progress in memory, with no engine: the readers and writers need none.
class SavedProgress : public ::testing::Test, protected test_support::MemoryProgress {};

TEST_F(SavedProgress, AbsentEntriesReadTheirReadersDefaults) {
    EXPECT_EQ(progress::read(progress::kMusic), 1);
    EXPECT_EQ(progress::read(progress::kVibration), 1);
    // The default belongs to the key and not to its type: two int keys here read 2 and 0.
    EXPECT_EQ(progress::read(progress::kDinoMode), 2);
    EXPECT_EQ(progress::read(progress::kAnimalMode), 0);
    EXPECT_EQ(progress::read(progress::kMode), "");
    EXPECT_EQ(progress::read(progress::kModeForLoss), "Dino");
    EXPECT_FALSE(progress::has(progress::kSessionCount.key));
    EXPECT_EQ(prefs.entryCount(), 0u); // reading writes nothing
}

TEST_F(SavedProgress, AddIsReadAddWriteAndSaturates) {
    EXPECT_EQ(progress::add(progress::kCoins, 500), 500);
    EXPECT_EQ(progress::add(progress::kCoins, 250), 750);
    EXPECT_EQ(prefs.getInt("Coins"), 750);

    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    prefs.setInt("Coins", kMax - 10);
    EXPECT_EQ(progress::add(progress::kCoins, 100), kMax);
    prefs.setInt("Coins", kMin + 5);
    EXPECT_EQ(progress::add(progress::kCoins, -100), kMin);
    // The amount must stay 64 bits wide: cut down to int it would become -1, and the total would
    // stay at the bottom instead of reaching kMax.
    EXPECT_EQ(progress::add(progress::kCoins, std::numeric_limits<std::int64_t>::max()), kMax);
}

TEST_F(SavedProgress, RunTimeKeys) {
    EXPECT_EQ(progress::purchasedGunKey(12), "Purchased12");
    EXPECT_EQ(progress::purchasedSkinKey(3, "Camo (Texture)"), "Purchased3Camo (Texture)");
    EXPECT_EQ(progress::watchVideosForGunKey("Gun2 (GameObject)"), "WatchVRGPGun2 (GameObject)");
}

} // namespace

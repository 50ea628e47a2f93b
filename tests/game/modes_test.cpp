/*
 * Checks the mode table in both directions. An enum value must lead to its row, and the scene name
 * and saved prefix must lead back to the same mode and the same row object. Values, names and
 * prefixes that match no row must give a null pointer, an empty name or false.
 */
#include "game/modes.h"

#include <gtest/gtest.h>

namespace {

using game::Mode;

TEST(Modes, TableMatchesEachMode) {
    struct Row {
        Mode mode;
        int value;
        const char* scene;
        const char* levelKey;
        // Kept apart from levelKey because the two can differ: Dino has "Dino_Mode" here but
        // "Dino_Level" as its key.
        const char* label;
        int coins;
    };
    const Row rows[] = {
        {Mode::Animal_Mode, 0, "Animal_Mode", "Animal_Level", "Animal_Level", 50},
        {Mode::Dino_Mode, 1, "Dino_Mode", "Dino_Level", "Dino_Mode", 100},
        {Mode::Drone_Mode, 2, "Drone_Mode", "Drone_Level", "Drone_Level", 100},
        {Mode::Safari_Mode, 3, "Safari_Mode", "Safari_Level", "Safari_Level", 50},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(static_cast<int>(r.mode), r.value);
        const game::ModeInfo* info = game::modeInfo(r.mode);
        // Stops the test here on null, since the lines below dereference info.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->sceneName, r.scene);
        EXPECT_EQ(info->levelKey.key, r.levelKey);
        EXPECT_EQ(info->analyticsLabel, r.label);
        EXPECT_EQ(info->coinsPerKill, r.coins);
        Mode back{};
        ASSERT_TRUE(game::modeFromName(r.scene, back));
        EXPECT_EQ(back, r.mode);
        EXPECT_EQ(game::modeInfoByPrefix(info->prefix), info); // the saved "Mode" text finds its row
    }
    EXPECT_EQ(game::modeInfo(Mode::Drone_Mode)->levels, game::LevelList::Dino_Levels);
    EXPECT_EQ(game::modeInfo(Mode::Safari_Mode)->levels, game::LevelList::Animal_Levels);
    EXPECT_FALSE(game::modeInfo(Mode::Drone_Mode)->armsActiveWeapon);
}

TEST(Modes, ValuesOutsideTheEnumHaveNoEntry) {
    EXPECT_EQ(game::modeInfo(static_cast<Mode>(4)), nullptr);
    EXPECT_EQ(game::modeInfo(static_cast<Mode>(-1)), nullptr);
    EXPECT_EQ(game::modeName(static_cast<Mode>(7)), "");
    Mode m{};
    EXPECT_FALSE(game::modeFromName("GamePlay", m));
    // A scene name is not a prefix, so this lookup must not accept it.
    EXPECT_EQ(game::modeInfoByPrefix("Dino_Mode"), nullptr);
    EXPECT_EQ(game::modeInfoByPrefix(""), nullptr);
}

} // namespace

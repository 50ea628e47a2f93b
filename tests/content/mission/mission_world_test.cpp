/*
 * Checks that the list of worlds prepared by the build matches what the missions request when they
 * load. The first test reads the real level catalogue, forms the request for each combination of
 * mode, level, biome and tree detail, and looks for an equal one in the list. It then checks that
 * the list holds no duplicates. The second covers the fallback when there are no levels.
 */
#include "content/mission/mission_world.h"

#include "game/modes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using game::Biome;

// Landforms are compared by address, which works because requests point into the shared landform
// table. Tree detail has no field of its own here.
bool sameRequest(const game::WorldRequest& a, const game::WorldRequest& b) {
    return a.landform == b.landform && a.biome == b.biome && a.keepClear.spots == b.keepClear.spots &&
           a.keepClear.lanes == b.keepClear.lanes;
}

// The worlds the build bakes are every one a mission scene asks for: each level of each mode (the
// safari's too), in each environment, at either tree detail.
TEST(MissionWorld, EveryLevelOfEveryModeAsksForOneOfTheWorldsTheBuildBakes) {
    std::string error;
    const auto catalogue = game::loadLevels(ZK_DATA_DIR "/levels.json", {}, error);
    ASSERT_TRUE(catalogue) << error;
    const std::vector<game::MissionWorld> worlds = game::everyMissionWorld(*catalogue);
    int asked = 0;
    for (game::Mode mode :
         {game::Mode::Dino_Mode, game::Mode::Animal_Mode, game::Mode::Safari_Mode, game::Mode::Drone_Mode}) {
        const game::ModeInfo* info = game::modeInfo(mode);
        const std::vector<game::LevelData>* levels = catalogue->find(info->levelsKey);
        ASSERT_TRUE(levels) << info->levelsKey;
        for (int level = 0; level < static_cast<int>(levels->size()); ++level) {
            for (Biome biome : {Biome::Forest, Biome::Snow, Biome::Desert}) {
                for (bool lean : {false, true}) {
                    // Levels are passed counting from zero, while the failure messages add one.
                    const game::WorldRequest request = game::missionWorldRequest(levels, level, biome, lean);
                    ASSERT_TRUE(request.landform) << info->sceneName << " level " << level + 1;
                    EXPECT_EQ(request.landform->name, (*levels)[static_cast<std::size_t>(level)].map);
                    const bool baked = std::any_of(worlds.begin(), worlds.end(), [&](const auto& w) {
                        return sameRequest(w.request, request);
                    });
                    EXPECT_TRUE(baked) << info->sceneName << " level " << level + 1 << " on "
                                       << request.landform->name << " is not among the baked worlds";
                    ++asked;
                }
            }
        }
    }
    // Three biomes times two tree details make six requests a level, so ten levels would add 60.
    // The animal count is doubled because the safari runs through the same levels. The total also
    // catches an empty level list, which the loops would pass over silently.
    EXPECT_EQ(asked, (game::kDinoLevelCount + 2 * game::kAnimalLevelCount + game::kDroneLevelCount) * 3 * 2);
    // Each world once: the safari shares the animal levels' worlds instead of baking them twice.
    for (std::size_t i = 0; i < worlds.size(); ++i) {
        // Starting at i + 1 compares each pair once and never a world with itself.
        for (std::size_t j = i + 1; j < worlds.size(); ++j) {
            EXPECT_FALSE(sameRequest(worlds[i].request, worlds[j].request))
                << worlds[i].label << " and " << worlds[j].label;
        }
    }
}

// A null list and an empty one must both fall back to the first landform. With the null list,
// index 3 shows that the level number is not used to reach into it.
TEST(MissionWorld, WithoutLevelsTheMissionStandsOnTheFirstMap) {
    const game::WorldRequest none = game::missionWorldRequest(nullptr, 3, Biome::Snow, true);
    EXPECT_EQ(none.landform, &game::landforms().front());
    EXPECT_TRUE(none.keepClear.spots.empty());
    const std::vector<game::LevelData> empty;
    EXPECT_EQ(game::missionWorldRequest(&empty, 0, Biome::Forest, false).landform,
              &game::landforms().front());
    EXPECT_TRUE(game::everyMissionWorld({}).empty());
}

} // namespace

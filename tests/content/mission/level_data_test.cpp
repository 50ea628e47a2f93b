/*
 * Parses the level list the game ships and checks it from three sides: its shape, the distances
 * its hunts depend on, and the errors a broken list produces. The first two tests read the parsed
 * catalogue, the second also joining it with the creature data. The third damages a copy of the
 * same text, one fault at a time, and compares the parser's message. Text and creature kinds come
 * from shared helpers, so an edit to the data files can fail these tests with no change in code.
 */
#include "content/mission/level_data.h"
#include "content/mission/mission_wildlife.h"
#include "platform/creature_ai.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// Reads the file afresh on each call; a file that cannot be opened yields an empty text, not an
// error here.
std::string shippedText() {
    std::ifstream in(ZK_DATA_DIR "/levels.json");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The kinds the parser is told to accept. A level that uses a kind absent from this list is
// refused, so a new kind placed in the levels must be added here too.
const std::vector<std::string> kKinds = {"TRex",       "Raptor", "Triceratops", "Stegosaurus", "Spinosaurus",
                                         "Allosaurus", "Deer",   "Boar",        "Wolf",        "Bear",
                                         "Rabbit",     "Elk",    "Zebra"};

TEST(LevelData, ShippedFileHasEveryLevel) {
    std::string error;
    const auto catalogue = game::parseLevels(shippedText(), "data/levels.json", kKinds, error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->dino.size(), 10u);
    EXPECT_EQ(catalogue->animal.size(), 10u);
    EXPECT_EQ(catalogue->drone.size(), 20u);
    // The assertion on the briefing comes before its name is read, since a level can lack one, as
    // the first animal level does.
    for (const auto& level : catalogue->dino) {
        ASSERT_TRUE(level.briefing);
        EXPECT_FALSE(level.briefing->name.empty());
    }
    EXPECT_FALSE(catalogue->animal.front().briefing);
}

// A hunt starts with the hunter unseen: every creature that attacks starts beyond its sight range
// from the player's spawn, so nothing charges the moment the briefing closes. A new player's first
// hunts of a mode (the levels whose wildlife keeps clear of the spawn) are to be stalked: there the
// quarry's waypoints keep it out of sight of the spawn too, with room for the ways between them. (The
// drone flies in from above; its levels are left to their own rules.)
TEST(LevelData, HuntersStartOutOfSightOfTheSpawn) {
    constexpr float kRoom = 10.0f; // metres beyond the sight range, on the first levels
    std::string error;
    const auto catalogue = game::parseLevels(shippedText(), "data/levels.json", kKinds, error);
    ASSERT_TRUE(catalogue) << error;
    // Sight ranges come from the creature data, so a longer range there can fail this test while
    // the levels stay as they were.
    const auto kinds = eng::loadCreatureKinds(ZK_DATA_DIR "/creatures.json", error);
    ASSERT_TRUE(kinds) << error;
    const std::pair<const char*, const std::vector<game::LevelData>*> modes[] = {
        {"Dino_Mode", &catalogue->dino}, {"Animal_Mode", &catalogue->animal}};
    for (const auto& [mode, levels] : modes) {
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const game::LevelData& level = (*levels)[i];
            // The widest sight among the level's attackers. It stays 0 when none attacks, and the
            // waypoints then need only clear kRoom.
            float sight = 0.0f;
            for (const game::CreaturePlacement& c : level.creatures) {
                const eng::CreatureKind* kind = eng::findCreatureKind(*kinds, c.kind);
                ASSERT_NE(kind, nullptr) << c.kind;
                if (kind->aggressive) {
                    sight = std::max(sight, kind->sightRange);
                    // Each creature is held to its own kind's range, and standing exactly at that
                    // range fails. The level in the message counts from 0, unlike the parser's
                    // errors, which count from 1.
                    EXPECT_GT(glm::distance(c.at, level.spawn), kind->sightRange)
                        << mode << " level " << i << ": " << c.kind;
                }
            }
            if (i >= static_cast<std::size_t>(game::kCalmLevels)) {
                continue;
            }
            // Waypoints belong to the level, not to one creature, so the widest range applies to
            // all of them: with a sight of 40 m, each must lie more than 50 m from the spawn.
            for (const glm::vec2& w : level.waypoints) {
                EXPECT_GT(glm::distance(w, level.spawn), sight + kRoom)
                    << mode << " level " << i << ": the waypoint at (" << w.x << ", " << w.y
                    << ") brings the quarry in sight of the spawn";
            }
        }
    }
}

TEST(LevelData, ErrorsNameFileModeLevelAndKey) {
    using Json = nlohmann::json;
    // An edit that breaks the shipped levels in one place, and the complete error it must cause.
    struct Case {
        std::function<void(Json&)> edit;
        const char* message;
    };
    // Edits index from 0 and messages count from 1, so ["Dino_Mode"][2] is reported as level 3.
    const Case cases[] = {
        {[](Json& j) { j["Dino_Mode"][2]["time"] = 0; },
         "data/levels.json: Dino_Mode level 3: \"time\" must be a positive integer"},
        {[](Json& j) { j["Animal_Mode"][0]["time"] = "90"; },
         "data/levels.json: Animal_Mode level 1: \"time\" must be a positive integer"},
        {[](Json& j) { j["Drone_Mode"][19]["creatures"][0]["kind"] = "Dragon"; },
         "data/levels.json: Drone_Mode level 20: creature 1: \"kind\" must be one of the creature kinds, not "
         "\"Dragon\""},
        {[](Json& j) { j["Dino_Mode"][0].erase("briefing"); },
         "data/levels.json: Dino_Mode level 1: \"briefing\" must be an object with name, period, length and "
         "pronunciation"},
        {[](Json& j) { j["Animal_Mode"][4]["spawn"] = Json::array({1}); },
         "data/levels.json: Animal_Mode level 5: \"spawn\" must be an [x, z] point within 150 m of the "
         "centre "
         "of Riverbend"},
        // The limits: every place on the map's hunting ground, counts and texts of a sane size.
        {[](Json& j) {
             // The map is set first because the message names it, which frees the case from the
             // map the level ships with. 151 m is just past the limit.
             j["Animal_Mode"][0]["map"] = "Riverbend";
             j["Animal_Mode"][0]["spawn"] = Json::array({0, -151});
         },
         "data/levels.json: Animal_Mode level 1: \"spawn\" must be an [x, z] point within 150 m of the "
         "centre "
         "of Riverbend, not [0, -151]"},
        {[](Json& j) {
             j["Drone_Mode"][1]["map"] = "Crater Rim";
             j["Drone_Mode"][1]["creatures"][0]["at"] = Json::array({400, 0});
         },
         "data/levels.json: Drone_Mode level 2: creature 1: \"at\" must be an [x, z] point within 150 m of "
         "the "
         "centre of Crater Rim, not [400, 0]"},
        {[](Json& j) {
             // Each coordinate is under 150, but the point lies about 170 m from the centre: the
             // limit is a distance, not a square.
             j["Dino_Mode"][0]["map"] = "Isla Bay";
             j["Dino_Mode"][0]["waypoints"][2] = Json::array({120, 120});
         },
         "data/levels.json: Dino_Mode level 1: \"waypoints\" must be a list of 1 to 32 [x, z] points within "
         "150 m "
         "of the centre of Isla Bay; point 3 is [120, 120]"},
        {[](Json& j) {
             // Padded with copies of a valid creature to 51, one over the limit, so that only the
             // count is wrong.
             Json& creatures = j["Dino_Mode"][5]["creatures"];
             while (creatures.size() < 51) {
                 creatures.push_back(creatures[0]);
             }
         },
         "data/levels.json: Dino_Mode level 6: \"creatures\" must be a list of 1 to 50 creatures"},
        {[](Json& j) {
             j["Dino_Mode"][0]["map"] = "Isla Bay";
             // Emptied first, then given 17 points between x = 0 and x = 16, all well inside the
             // map's limit, so the count alone is at fault.
             j["Dino_Mode"][0]["treasure"] = Json::array();
             for (int i = 0; i < 17; ++i) {
                 j["Dino_Mode"][0]["treasure"].push_back(Json::array({i, 0}));
             }
         },
         "data/levels.json: Dino_Mode level 1: \"treasure\" must be a list of 1 to 16 [x, z] points within "
         "150 m "
         "of the centre of Isla Bay"},
        {[](Json& j) { j["Dino_Mode"][3]["briefing"]["period"] = std::string(65, 'C'); },
         "data/levels.json: Dino_Mode level 4: briefing: \"period\" must be a text of at most 64 characters, "
         "not "
         "65"},
        {[](Json& j) { j["Animal_Mode"][3]["map"] = "Atlantis"; },
         "data/levels.json: Animal_Mode level 4: \"map\" must be one of the maps \"Riverbend\", \"Highland "
         "Lake\", \"Isla Bay\", \"Fern Basin\", \"Twin Forks\", \"Crater Rim\""},
        {[](Json& j) { j["Drone_Mode"].erase(0); },
         "data/levels.json: \"Drone_Mode\" must be a list of 20 levels"},
    };
    for (const Case& c : cases) {
        // Parsed anew for each case, so one case's damage does not reach the next.
        Json j = Json::parse(shippedText());
        c.edit(j);
        std::string error;
        EXPECT_FALSE(game::parseLevels(j.dump(), "data/levels.json", kKinds, error));
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    // Cut-off text is passed directly, because a dumped Json tree is well formed and no edit could
    // produce it.
    EXPECT_FALSE(game::parseLevels("{\"Dino_Mode\": [", "data/levels.json", kKinds, error));
    // Searching backwards from position 0 matches only at the start, so this checks the prefix and
    // leaves the JSON library's further wording open.
    EXPECT_EQ(error.rfind("data/levels.json: not valid JSON: parse error at line 1", 0), 0u) << error;
}

} // namespace

/*
 * Checks how lists of creature kinds are read from JSON, both broken texts and the file the game
 * ships. Many of the broken texts come from swapping one field of a valid deer and placing it
 * behind a valid TRex. A table pairs each text with the exact message it must produce. The shipped
 * file is loaded from disk and then searched by name.
 */
#include "platform/creature_ai.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The kind under test goes second, behind a valid TRex, which is why the expected messages say
// "creature 2": the count starts at 1. The TRex is also what the duplicate name case collides
// with.
std::string file(const std::string& kind) {
    return R"({"creatures": [{"name": "TRex", "aggressive": true, "shape": "biped", "health": 300,
        "walkSpeed": 2, "runSpeed": 6, "sightRange": 60, "attackRange": 6, "attackDamage": 20,
        "attackInterval": 2, "size": 3, "colour": [0.4, 0.4, 0.3]}, )" +
           kind + "]}";
}

// The value is pasted in as raw JSON, so a text must bring its own quotes. The key has to be one
// of the deer's fields: "health" with "0" gives "health": 0 and the rest of the deer follows
// unchanged from the next comma.
std::string deerWith(const std::string& key, const std::string& value) {
    std::string kind = R"({"name": "Deer", "aggressive": false, "shape": "quadruped", "health": 40,
        "walkSpeed": 1.5, "runSpeed": 9, "sightRange": 35, "attackRange": 1.5, "attackDamage": 0,
        "attackInterval": 1, "size": 0.9, "colour": [0.6, 0.4, 0.25]})";
    const std::string needle = "\"" + key + "\": ";
    const auto at = kind.find(needle);
    // The old value ends at the next comma or brace, but a colour holds commas of its own.
    // Skipping 15 characters lands on the closing bracket of the 16-character [0.6, 0.4, 0.25], so
    // the search then stops at the brace that ends the deer. Changing the length of that literal
    // means changing the offset.
    const auto end = kind.find_first_of(",}", kind.find(needle) + needle.size() + (key == "colour" ? 15 : 0));
    return kind.substr(0, at + needle.size()) + value + kind.substr(end);
}

// A file of n deer, each named apart.
std::string herd(int n) {
    std::string text = R"({"creatures": [)";
    for (int i = 0; i < n; ++i) {
        // The names differ so that a herd of 65 can only be turned down for its count, not for a
        // repeated name.
        text += (i > 0 ? ", " : "") + deerWith("name", "\"Deer" + std::to_string(i) + "\"");
    }
    return text + "]}";
}

// The first field ends up in the test's name, so GoogleTest needs it to be unique and without
// spaces or punctuation.
struct BadKinds {
    const char* what;
    std::string text;
    const char* message;
};

class CreaturesFile : public ::testing::TestWithParam<BadKinds> {};

TEST_P(CreaturesFile, IsRejectedWithAMessageNamingFileKindAndKey) {
    std::string error;
    EXPECT_FALSE(eng::parseCreatureKinds(GetParam().text, "data/creatures.json", error).has_value());
    EXPECT_EQ(error, GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CreaturesFile,
    ::testing::Values(
        BadKinds{"NotJson", "[",
                 "data/creatures.json: not valid JSON: parse error at line 1, column 2: syntax error while "
                 "parsing "
                 "value - unexpected end of input; expected '[', '{', or a literal"},
        BadKinds{"EmptyList", R"({"creatures": []})",
                 "data/creatures.json: \"creatures\" must be a list of 1 to 64 creature kinds"},
        BadKinds{"SixtyFiveKinds", herd(65),
                 "data/creatures.json: \"creatures\" must be a list of 1 to 64 creature kinds"},
        BadKinds{"OverlongName", file(deerWith("name", "\"" + std::string(80, 'D') + "\"")),
                 "data/creatures.json: creature 2: \"name\" must be a text of at most 64 characters, not 80"},
        BadKinds{"NoName", file(R"({"health": 3})"),
                 "data/creatures.json: creature 2: \"name\" must be a non-empty text"},
        BadKinds{"ZeroHealth", file(deerWith("health", "0")),
                 "data/creatures.json: creature 2 (Deer): \"health\" must be a positive integer"},
        BadKinds{"FractionalHealth", file(deerWith("health", "4.5")),
                 "data/creatures.json: creature 2 (Deer): \"health\" must be a positive integer"},
        BadKinds{"NegativeSpeed", file(deerWith("runSpeed", "-1")),
                 "data/creatures.json: creature 2 (Deer): \"runSpeed\" must be a positive number"},
        BadKinds{"UnknownShape", file(deerWith("shape", "\"snake\"")),
                 "data/creatures.json: creature 2 (Deer): \"shape\" must be \"biped\" or \"quadruped\""},
        BadKinds{"TextAggressive", file(deerWith("aggressive", "\"no\"")),
                 "data/creatures.json: creature 2 (Deer): \"aggressive\" must be true or false"},
        BadKinds{
            "ShortColour", file(deerWith("colour", "[1, 1]")),
            "data/creatures.json: creature 2 (Deer): \"colour\" must be a list of three numbers in [0, 1]"},
        BadKinds{"DuplicateName", file(R"({"name": "TRex", "aggressive": true, "shape": "biped", "health": 3,
            "walkSpeed": 2, "runSpeed": 6, "sightRange": 60, "attackRange": 6, "attackDamage": 20,
            "attackInterval": 2, "size": 3, "colour": [0.4, 0.4, 0.3]})"),
                 "data/creatures.json: creature 2 (TRex): \"name\" must be unique"}),
    [](const ::testing::TestParamInfo<BadKinds>& info) { return std::string(info.param.what); });

TEST(CreatureKinds, ShippedFileHasDinosaursAndAnimals) {
    std::string error;
    const auto kinds = eng::loadCreatureKinds(std::string(ZK_DATA_DIR) + "/creatures.json", error);
    ASSERT_TRUE(kinds.has_value()) << error;
    for (const char* name : {"TRex", "Raptor", "Triceratops", "Stegosaurus", "Spinosaurus", "Deer", "Boar",
                             "Wolf", "Bear", "Rabbit"}) {
        EXPECT_NE(eng::findCreatureKind(*kinds, name), nullptr) << name;
    }
    EXPECT_TRUE(eng::findCreatureKind(*kinds, "TRex")->aggressive);
    EXPECT_FALSE(eng::findCreatureKind(*kinds, "Deer")->aggressive);
    EXPECT_EQ(eng::findCreatureKind(*kinds, "Dodo"), nullptr);
}

} // namespace

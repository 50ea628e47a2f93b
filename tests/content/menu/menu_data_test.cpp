/*
 * Checks the loading of the menu's gun and character records, both from the shipped data files and
 * from records built in memory. The failure cases start from a record known to be good, change one
 * spot given by a JSON pointer, and compare the start of the error text. Each table row therefore
 * ties one broken key to the message a data author would read, with the file, the record and the
 * key in it.
 */
#include "content/menu/menu_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using nlohmann::json;

// Builds a gun record that passes every check. It is returned by value, so each failure case
// damages its own copy.
json goodGun() {
    // Braces with a text key first become a JSON object, while braces holding only numbers become
    // arrays, so colours is a list of two [r, g, b] lists.
    json skin = {{"name", "Walnut"}, {"pattern", "wood"}, {"colours", {{0.4, 0.25, 0.1}, {0.3, 0.15, 0.05}}}};
    json gun = {
        {"id", 1},
        {"name", "Test"},
        {"damage", 50},
        {"fireRate", 1.0},
        {"range", 600},
        {"magazine", 6},
        {"reloadTime", 2.0},
        {"spread", 2.0},
        {"recoil", 2.0},
        {"zoomFov", 15},
        {"price", 100},
        {"videos", 2},
        {"model",
         {{"barrel", 0.6}, {"scope", 1.0}, {"stock", "classic"}, {"magazine", "box"}, {"bipod", false}}},
        {"skins", json::array()}};
    // One skin record is reused under four names, since a gun needs exactly four skins and their
    // names must differ. All four keep the wood pattern.
    for (const char* name : {"Walnut", "Woodland", "Tiger", "Digital"}) {
        skin["name"] = name;
        gun["skins"].push_back(skin);
    }
    return gun;
}

// Builds a full list of good characters named C0 to C10. The name carries the index counted from
// zero, while the error messages count from one, so index 3 is reported as character 4 (C3).
json goodCharacters() {
    json list = json::array();
    for (int i = 0; i < game::kCharacterCount; ++i) {
        // Built with append: g++ 12 at -O3 sees a false overlap in "C" + std::to_string(i).
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'C');
        list.push_back({{"name", name},
                        {"gender", game::isMaleSlot(i) ? "male" : "female"},
                        {"build", "medium"},
                        {"height", 1.75},
                        {"hair", "short"},
                        {"skinColour", {0.8, 0.6, 0.5}},
                        {"hairColour", {0.2, 0.1, 0.1}},
                        {"topColour", {0.3, 0.4, 0.2}},
                        {"legsColour", {0.3, 0.3, 0.3}}});
    }
    // The list is wrapped in an object under one key, the same shape the parser expects of the
    // file.
    return {{"characters", list}};
}

TEST(MenuData, ShippedFilesLoadWithDerivedStatistics) {
    std::string error;
    const auto guns = game::loadMenuGuns(std::string(ZK_DATA_DIR) + "/guns.json", error);
    ASSERT_TRUE(guns) << error;
    ASSERT_GE(guns->size(), 6u);
    for (const game::MenuGunData& g : *guns) {
        EXPECT_EQ(g.skins.size(), static_cast<std::size_t>(game::kSkinsPerGun)) << g.name;
        // The bars are percentages, so a shipped gun outside 0 to 100 would overrun its bar in the
        // menu.
        for (float stat : {g.range, g.damage, g.reload, g.magazine}) {
            EXPECT_GE(stat, 0.0f);
            EXPECT_LE(stat, 100.0f);
        }
    }
    const auto characters = game::loadCharacters(std::string(ZK_DATA_DIR) + "/characters.json", error);
    ASSERT_TRUE(characters) << error;
    ASSERT_EQ(characters->size(), static_cast<std::size_t>(game::kCharacterCount));
    for (int i = 0; i < game::kCharacterCount; ++i) {
        // The position in the list decides the gender a character must have, so reordering the
        // shipped file can break this check.
        EXPECT_EQ((*characters)[static_cast<std::size_t>(i)].male, game::isMaleSlot(i));
    }

    // 600 m of range over 1000, damage 50 of 125, a 2 s reload of 4, 6 rounds of 12.
    const auto one = game::parseMenuGuns(json{{"guns", {goodGun()}}}.dump(), "guns.json", error);
    ASSERT_TRUE(one) << error;
    EXPECT_FLOAT_EQ((*one)[0].range, 60.0f);
    EXPECT_FLOAT_EQ((*one)[0].damage, 40.0f);
    EXPECT_FLOAT_EQ((*one)[0].reload, 50.0f);
    EXPECT_FLOAT_EQ((*one)[0].magazine, 50.0f);
    EXPECT_EQ((*one)[0].skins[0].pattern, game::SkinPattern::Wood);
}

TEST(MenuData, BadGunRecordsNameTheFileGunAndKey) {
    struct Case {
        const char* pointer; // into the gun record; empty value erases the key
        json value;
        const char* message;
    };
    // Pointers count from zero and messages from one: /skins/1/pattern is reported as skin 2.
    // Erasing /skins/3 leaves three skins and gives the same message as having no list. The name
    // of 65 letters is one over the limit of 64.
    const Case cases[] = {
        {"/skins", nullptr, R"(data/guns.json: gun 1 (Test): "skins" must be a list of 4 skins)"},
        {"/skins/3", nullptr, R"(data/guns.json: gun 1 (Test): "skins" must be a list of 4 skins)"},
        {"/skins/1/pattern", "plaid",
         R"(data/guns.json: gun 1 (Test): skin 2: "pattern" must be one of solid, wood, woodland, tiger, digital)"},
        {"/skins/0/colours", json::array(),
         R"(data/guns.json: gun 1 (Test): skin 1: "colours" must be a list of 1 to 4 [r, g, b] colours in [0, 1])"},
        {"/skins/0/colours/0/1", 1.5,
         R"(data/guns.json: gun 1 (Test): skin 1: "colours" must be a list of 1 to 4 [r, g, b] colours in [0, 1])"},
        {"/skins/2/name", "Walnut",
         R"(data/guns.json: gun 1 (Test): skin 3: "name" must be unique among the gun's skins)"},
        {"/skins/2", 7, R"(data/guns.json: gun 1 (Test): skin 3: must be an object)"},
        {"/skins/1/name", std::string(65, 'W'),
         R"(data/guns.json: gun 1 (Test): skin 2: "name" must be a text of at most 64 characters, not 65)"},
        {"/model/barrel", 2.0,
         R"(data/guns.json: gun 1 (Test): model: "barrel" must be a length in metres in [0.3, 1.2])"},
        {"/model/stock", "pistol",
         R"(data/guns.json: gun 1 (Test): model: "stock" must be one of classic, thumbhole, skeleton)"},
        {"/model/bipod", "yes", R"(data/guns.json: gun 1 (Test): model: "bipod" must be true or false)"},
        {"/model", nullptr, R"(data/guns.json: gun 1 (Test): "model" must be an object)"},
        // The rifle's own keys are checked by its loader, with its message.
        {"/price", -1, R"(data/guns.json: gun 1: "price" must be an integer >= 0)"},
    };
    for (const Case& c : cases) {
        json gun = goodGun();
        const json::json_pointer ptr(c.pointer);
        // A null value means that the key is to be removed, so a row cannot test a literal null.
        if (c.value.is_null()) {
            // An array element is erased by number and an object key by text. For /skins/3 the
            // parent is the skins array and index 3 goes; for /skins the parent is the whole
            // record. The cast is needed because the two erase calls return different types, and
            // both arms of the conditional must be void.
            gun[ptr.parent_pointer()].is_array()
                ? gun[ptr.parent_pointer()].erase(std::stoul(ptr.back()))
                : static_cast<void>(gun[ptr.parent_pointer()].erase(ptr.back()));
        } else {
            gun[ptr] = c.value;
        }
        std::string error;
        // The inner braces turn the single gun into a list with one entry.
        EXPECT_FALSE(game::parseMenuGuns(json{{"guns", {gun}}}.dump(), "data/guns.json", error)) << c.pointer;
        // Only the start of the text is compared, so a row may leave out the end of a longer
        // message. An error shorter than expected still fails.
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.pointer;
    }
}

TEST(MenuData, BadCharacterRecordsNameTheFileCharacterAndKey) {
    struct Case {
        const char* pointer;
        json value;
        const char* message;
    };
    // The two gender rows sit on the edges of the male range: index 5 is character 6, the first
    // male, and index 10 is character 11, the first one after it. In the rows that break the name
    // itself, the message has no name in brackets.
    const Case cases[] = {
        {"/characters/10", nullptr, R"(data/characters.json: "characters" must be a list of 11 characters)"},
        {"/characters/3/build", "huge",
         R"(data/characters.json: character 4 (C3): "build" must be one of slim, medium, broad)"},
        {"/characters/5/gender", "female",
         R"(data/characters.json: character 6 (C5): "gender" must be male for characters 6 to 10 (the male view))"},
        {"/characters/10/gender", "male",
         R"(data/characters.json: character 11 (C10): "gender" must be female outside characters 6 to 10)"},
        {"/characters/0/height", 2.5,
         R"(data/characters.json: character 1 (C0): "height" must be a height in metres)"},
        {"/characters/2/hair", "mohawk",
         R"(data/characters.json: character 3 (C2): "hair" must be one of short)"},
        {"/characters/4/topColour/2", -0.1,
         R"(data/characters.json: character 5 (C4): "topColour" must be an [r, g, b] list of numbers in [0, 1])"},
        {"/characters/1/name", nullptr,
         R"(data/characters.json: character 2: "name" must be a non-empty text)"},
        {"/characters/7/name", std::string(100, 'N'),
         R"(data/characters.json: character 8: "name" must be a text of at most 64 characters, not 100)"},
    };
    for (const Case& c : cases) {
        json doc = goodCharacters();
        const json::json_pointer ptr(c.pointer);
        if (c.value.is_null()) {
            // The parent is found first, then the last part of the pointer is erased from it:
            // /characters/10 removes the last of eleven entries, /characters/1/name one key of one
            // character.
            json& parent = doc[ptr.parent_pointer()];
            parent.is_array() ? parent.erase(std::stoul(ptr.back()))
                              : static_cast<void>(parent.erase(ptr.back()));
        } else {
            doc[ptr] = c.value;
        }
        std::string error;
        EXPECT_FALSE(game::parseCharacters(doc.dump(), "data/characters.json", error)) << c.pointer;
        EXPECT_EQ(error.substr(0, std::string(c.message).size()), c.message) << c.pointer;
    }
    std::string error;
    EXPECT_FALSE(game::parseCharacters("{", "data/characters.json", error));
    // Searching backwards from position 0 can match only at the very start, so this tests a prefix
    // and leaves the rest of the parser's wording open.
    EXPECT_EQ(error.rfind("data/characters.json: not valid JSON: parse error at line 1", 0), 0u) << error;
    // The unchanged record must load, which shows that the failures above come from the one change
    // in each row and not from the base record.
    EXPECT_TRUE(game::parseCharacters(goodCharacters().dump(), "data/characters.json", error)) << error;
}

} // namespace

/*
 * Checks that gun lists are read from JSON and that faulty ones are refused with an exact message.
 * Small builders put together the text of a file from one good record, and a table of faulty texts
 * is run through a single parameterised test. Further tests cover the largest list allowed, the
 * data file of the game itself and a path that cannot be read. Failure shows as an empty result,
 * with the reason in the error string passed in.
 */
#include "platform/shooter_kit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A complete record that passes all the checks. The builders below rely on its exact spelling,
// above all on the text of the id.
const char* kGoodGun =
    R"({"id": 1, "name": "A", "damage": 10, "fireRate": 1, "range": 100, "magazine": 5, "reloadTime": 2,
        "spread": 1, "recoil": 1, "zoomFov": 15, "price": 0, "videos": 0})";

// The good gun goes first, so the fault lies in the second and the messages must say \"gun 2\";
// guns are numbered from 1.
std::string withSecondGun(const std::string& second) {
    return std::string(R"({"guns": [)") + kGoodGun + ", " + second + "]}";
}

// A file of n good guns with the ids 1 to n.
std::string gunsFile(int n) {
    std::string text = R"({"guns": [)";
    for (int id = 1; id <= n; ++id) {
        std::string gun = kGoodGun;
        // The 7 characters replaced are the quoted key, the colon, the space and the digit 1, so
        // for 12 the record then reads \"id\": 12. Without distinct ids the list would be refused
        // for duplicates and not for its length.
        gun.replace(gun.find("\"id\": 1"), 7, "\"id\": " + std::to_string(id));
        text += (id > 1 ? ", " : "") + gun;
    }
    return text + "]}";
}

// One row of the table: a label, the text to parse and the full message expected for it.
struct BadFile {
    const char* what;
    std::string text;
    const char* message;
};

class GunsFile : public ::testing::TestWithParam<BadFile> {};

// Runs once per row; the message has to match to the last character, including the path given as a
// label.
TEST_P(GunsFile, IsRejectedWithAMessageNamingFileGunAndKey) {
    std::string error;
    EXPECT_FALSE(eng::parseGuns(GetParam().text, "data/guns.json", error).has_value());
    EXPECT_EQ(error, GetParam().message);
}

// Each row breaks one rule. A damage of 1e30 gets the same message as 0, so the value has an upper
// limit as well. The function at the end turns the label into the test's name, which is why labels
// hold letters alone: GoogleTest accepts no spaces or punctuation there.
INSTANTIATE_TEST_SUITE_P(
    Table, GunsFile,
    ::testing::Values(
        BadFile{"NotJson", "{guns",
                "data/guns.json: not valid JSON: parse error at line 1, column 2: syntax error while parsing "
                "object "
                "key - invalid literal; last read: '{g'; expected string literal"},
        BadFile{"NoList", R"({"gun": []})", "data/guns.json: \"guns\" must be a list of 1 to 16 guns"},
        BadFile{"SeventeenGuns", gunsFile(17), "data/guns.json: \"guns\" must be a list of 1 to 16 guns"},
        BadFile{"OverlongName",
                withSecondGun(R"({"id": 2, "name": ")" + std::string(65, 'B') +
                              R"(", "damage": 5, "fireRate": 1, "range": 100, "magazine": 5,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 15, "price": 0, "videos": 0})"),
                "data/guns.json: gun 2: \"name\" must be a text of at most 64 characters, not 65"},
        BadFile{
            "ZeroDamage",
            withSecondGun(R"({"id": 2, "name": "B", "damage": 0, "fireRate": 1, "range": 100, "magazine": 5,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 15, "price": 0, "videos": 0})"),
            "data/guns.json: gun 2: \"damage\" must be a positive number"},
        BadFile{"HugeDamage",
                withSecondGun(
                    R"({"id": 2, "name": "B", "damage": 1e30, "fireRate": 1, "range": 100, "magazine": 5,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 15, "price": 0, "videos": 0})"),
                "data/guns.json: gun 2: \"damage\" must be a positive number"},
        BadFile{"MissingMagazine",
                withSecondGun(R"({"id": 2, "name": "B", "damage": 5, "fireRate": 1, "range": 100,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 15, "price": 0, "videos": 0})"),
                "data/guns.json: gun 2: \"magazine\" must be a positive integer"},
        BadFile{
            "TextPrice",
            withSecondGun(R"({"id": 2, "name": "B", "damage": 5, "fireRate": 1, "range": 100, "magazine": 2,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 15, "price": "lots", "videos": 0})"),
            "data/guns.json: gun 2: \"price\" must be an integer >= 0"},
        BadFile{
            "WideZoom",
            withSecondGun(R"({"id": 2, "name": "B", "damage": 5, "fireRate": 1, "range": 100, "magazine": 2,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 120, "price": 1, "videos": 0})"),
            "data/guns.json: gun 2: \"zoomFov\" must be a number of degrees in [1, 90]"},
        BadFile{
            "DuplicateId",
            withSecondGun(R"({"id": 1, "name": "B", "damage": 5, "fireRate": 1, "range": 100, "magazine": 2,
                    "reloadTime": 2, "spread": 1, "recoil": 1, "zoomFov": 20, "price": 1, "videos": 0})"),
            "data/guns.json: gun 2: \"id\" must be unique"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.what); });

// The upper edge of the allowed 1 to 16; the table above holds the refusal of 17.
TEST(GunsData, SixteenGunsAreTheMost) {
    std::string error;
    const auto guns = eng::parseGuns(gunsFile(16), "data/guns.json", error);
    ASSERT_TRUE(guns) << error;
    EXPECT_EQ(guns->size(), 16u);
}

TEST(GunsData, ShippedFileHasSixOrMoreUsableGuns) {
    std::string error;
    // Reads the real data file, so an edit to the game's guns can fail this test without any
    // change to the code.
    const auto guns = eng::loadGuns(std::string(ZK_DATA_DIR) + "/guns.json", error);
    ASSERT_TRUE(guns.has_value()) << error;
    EXPECT_GE(guns->size(), 6u);
    EXPECT_EQ(guns->front().price, 0); // the starting gun is free
    for (const eng::GunStats& g : *guns) {
        // A gun must cost something, in videos or in price. Gun 1 may be free: its sum of 0 is
        // greater than -1, whereas for the others 0 is not greater than 0.
        EXPECT_GT(g.videos + g.price, g.id == 1 ? -1 : 0) << g.name;
    }
}

TEST(GunsData, UnreadableFileIsReportedByPath) {
    std::string error;
    EXPECT_FALSE(eng::loadGuns("/nonexistent/guns.json", error).has_value());
    // The text in brackets is the system's own wording for a missing file.
    EXPECT_EQ(error, "/nonexistent/guns.json: cannot be read (No such file or directory)");
}

} // namespace

// The remote configuration file: typed sections, exact messages for every kind of mistake, round trip.
#include "platform/remote_config_local/remote_config_file.h"

#include <gtest/gtest.h>

namespace {

using eng::parseRemoteConfig;

// Covers the accepting side of the parser: values of both types, the limits of the integer range,
// a write and re-read, and an empty file.
TEST(RemoteConfigFile, ReadsTypedSectionsAndWritesThemBackUnchanged) {
    const auto result = parseRemoteConfig(
        R"({"booleans":{"Int_Pause":true,"Banner_Splash":false},
            "integers":{"AnimalModeVideos":2,"Low":-2147483648,"High":2147483647}})",
        "cfg.json");
    ASSERT_TRUE(result.values) << result.error;
    const eng::RemoteConfigValues& v = *result.values;
    EXPECT_TRUE(v.booleans.at("Int_Pause"));
    EXPECT_FALSE(v.booleans.at("Banner_Splash"));
    EXPECT_EQ(v.integers.at("AnimalModeVideos"), 2);
    // This value and the next are the two ends of the signed 32-bit range and are still accepted;
    // the test below feeds values one past each end and expects an error.
    EXPECT_EQ(v.integers.at("Low"), -2147483648);
    EXPECT_EQ(v.integers.at("High"), 2147483647);

    // The second argument is the label put in front of error messages, so it can differ between
    // the two parses without changing the values compared.
    const auto again = parseRemoteConfig(eng::formatRemoteConfig(v), "cache.json");
    ASSERT_TRUE(again.values) << again.error;
    EXPECT_EQ(*again.values, v);

    // Both sections are optional: an empty object parses to two empty maps and is not an error.
    const auto empty = parseRemoteConfig("{}", "cfg.json");
    ASSERT_TRUE(empty.values);
    EXPECT_TRUE(empty.values->booleans.empty() && empty.values->integers.empty());
}

TEST(RemoteConfigFile, RejectsMistakesWithAMessageNamingTheFileAndTheProblem) {
    // Key k0 is already in the text, so the 1024 keys added by the loop make 1025, one over the
    // limit.
    std::string manyKeys = R"({"booleans":{"k0":true)";
    for (int i = 1; i <= 1024; ++i) {
        manyKeys += ",\"k" + std::to_string(i) + "\":true";
    }
    manyKeys += "}}";
    // One byte over the limit of 64; the expected message shows the first 16 characters of the key
    // and then dots.
    const std::string longKey = R"({"integers":{")" + std::string(65, 'K') + R"(":1}})";
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {R"({"booleans":{"Int_Win":1}})", "key \"Int_Win\" must be a boolean"},
        {R"({"booleans":{"Int_Win":"true"}})", "key \"Int_Win\" must be a boolean"},
        {R"({"integers":{"AnimalModeVideos":2.5}})", "key \"AnimalModeVideos\" must be an integer"},
        {R"({"integers":{"AnimalModeVideos":true}})", "key \"AnimalModeVideos\" must be an integer"},
        {R"({"integers":{"Big":2147483648}})",
         "key \"Big\" must be an integer from -2147483648 to 2147483647"},
        {R"({"integers":{"Small":-2147483649}})",
         "key \"Small\" must be an integer from -2147483648 to 2147483647"},
        {R"({"integers":{"Huge":18446744073709551615}})",
         "key \"Huge\" must be an integer from -2147483648 to 2147483647"},
        {R"({"flags":{}})", "unknown section \"flags\" (expected \"booleans\" or \"integers\")"},
        {R"({"booleans":[true]})", "\"booleans\" must be an object"},
        {R"([{"booleans":{}}])", "the top level must be an object"},
        {R"({"booleans":{"K":true},"integers":{"K":1}})", "key \"K\" is both a boolean and an integer"},
        {manyKeys, "\"booleans\" must hold at most 1024 keys"},
        {longKey, "key \"KKKKKKKKKKKKKKKK...\" must be at most 64 bytes long, not 65"},
        {R"({"integers":{"":1}})", "a key must not be empty"},
    };
    for (const auto& c : cases) {
        const auto result = parseRemoteConfig(c.text, "data/remote_config.json");
        // Cut to 80 characters because the text with 1025 keys would flood a failure report.
        EXPECT_FALSE(result.values) << c.text.substr(0, 80);
        // The whole message is compared, so a change of wording in the parser needs the same
        // change in the table.
        EXPECT_EQ(result.error, "data/remote_config.json: " + c.message) << c.text.substr(0, 80);
    }
}

TEST(RemoteConfigFile, ReportsSyntaxErrorsWithTheirPlace) {
    for (const char* text : {R"({"booleans":{"Int_Win":tru}})", "", "{\"booleans\":"}) {
        const auto result = parseRemoteConfig(text, "data/remote_config.json");
        EXPECT_FALSE(result.values);
        // Searching backwards from position 0 can match at the front alone, so this tests a prefix
        // and leaves the column and the rest of the wording open.
        EXPECT_EQ(
            result.error.rfind("data/remote_config.json: not valid JSON: parse error at line 1, column ", 0),
            0u)
            << result.error;
    }
}

} // namespace

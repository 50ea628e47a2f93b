// The ads settings file: what a sound file yields, and the message each kind of mistake gets.
#include "platform/ads_sim/ads_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::parseAdsSettings;

// A file with one unit "u" that has the required fields plus `extra` (a JSON member list or empty).
std::string oneUnit(const std::string& extra) {
    // The comma is added only when there is something to follow it, as a trailing comma would be a
    // syntax error and hide the mistake under test. An extra of "length":0 gives a unit ending in
    // "adapter":"A","length":0.
    return R"({"units":{"u":{"fillRate":0.5,"latency":1,"adapter":"A")" + (extra.empty() ? "" : "," + extra) +
           "}}}";
}

// An object of 65 members "u0".."u64", each holding value.
std::string sixtyFiveMembers(const std::string& value) {
    // 65 is one above the limit of 64, the smallest count that must be refused. Every name is
    // different, so no members can merge and bring the count back down.
    std::string members;
    for (int i = 0; i < 65; ++i) {
        // Every member but the first begins with a comma.
        members += (i > 0 ? ",\"u" : "\"u") + std::to_string(i) + "\":" + value;
    }
    return "{" + members + "}";
}

TEST(AdsSettings, ReadsUnitsWithTheirDefaultsAndTheUnitNames) {
    const auto result = parseAdsSettings(R"({
        "seed": 42, "currency": "EUR",
        "units": {
            "sim/banner": {"fillRate": 0.25, "latency": 0.5, "adapter": "Net.Banner", "format": "banner"},
            "sim/video": {"fillRate": 1, "latency": 0, "adapter": "Net.Video", "format": "rewarded",
                          "length": 12,
                          "valueMicros": 900, "reward": {"type": "coins", "amount": 2.5}}
        },
        "adUnits": {"BannerID": "sim/banner"}
    })",
                                         "ads.json");
    // Fatal, because the next line dereferences the settings; the parser's own message is shown on
    // failure.
    ASSERT_TRUE(result.settings) << result.error;
    const eng::AdsSimSettings& s = *result.settings;
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.currency, "EUR");
    const eng::AdUnitSettings& banner = s.units.at("sim/banner");
    EXPECT_DOUBLE_EQ(banner.fillRate, 0.25);
    EXPECT_DOUBLE_EQ(banner.latencySeconds, 0.5);
    EXPECT_EQ(banner.adapter, "Net.Banner");
    // The kind is optional, so this comparison also fails when the format was not stored at all.
    EXPECT_EQ(banner.kind, eng::AdUnitKind::Banner);
    // The banner unit gives no length, while the video unit below overrides the same default with
    // 12.
    EXPECT_DOUBLE_EQ(banner.lengthSeconds, 5.0) << "default length";
    const eng::AdUnitSettings& video = s.units.at("sim/video");
    EXPECT_DOUBLE_EQ(video.lengthSeconds, 12.0);
    EXPECT_EQ(video.valueMicros, 900);
    EXPECT_EQ(video.rewardType, "coins");
    EXPECT_DOUBLE_EQ(video.rewardAmount, 2.5);
    // adUnits maps a name used by the game to the identifier of a configured unit.
    EXPECT_EQ(s.adUnits.at("BannerID"), "sim/banner");

    const auto bare = parseAdsSettings(oneUnit(""), "ads.json");
    ASSERT_TRUE(bare.settings);
    // An empty kind is a meaning of its own here, not a missing value: such a unit can answer a
    // load of any format.
    EXPECT_FALSE(bare.settings->units.at("u").kind) << "a unit without a format serves every kind";
}

// Each text is meant to hold a single mistake, so that the message does not depend on the order of
// the checks. The list of 65 adUnits names therefore points at a unit that really exists, leaving
// the count as the only thing wrong.
TEST(AdsSettings, RejectsMistakesWithAMessageNamingTheFileAndTheProblem) {
    // The message is written without the file name, which the loop puts in front. A missing field,
    // a wrong type and a value out of range share one message: fillRate absent, "high" and 1.5 all
    // give "must be a number from 0 to 1".
    const struct {
        std::string text;
        std::string message;
    } cases[] = {
        {"[]", "the top level must be an object"},
        {R"({"seed":-3})", "\"seed\" must be a non-negative integer"},
        {R"({"seed":1,"sede":2})", "\"sede\" is unknown; the fields are seed, currency, units, adUnits"},
        {R"({"units":[]})", "\"units\" must be an object of at most 64 units"},
        {R"({"units":)" + sixtyFiveMembers(R"({"fillRate":1,"latency":0,"adapter":"A"})") + "}",
         "\"units\" must be an object of at most 64 units"},
        {R"({"units":{"u":{"fillRate":0.5,"latency":1,"adapter":")" + std::string(65, 'A') + R"("}}})",
         "unit \"u\": \"adapter\" must be a text of at most 64 characters, not 65"},
        {R"({"units":{"sim/u":{"fillRate":1,"latency":0,"adapter":"A"}},"adUnits":)" +
             sixtyFiveMembers(R"("sim/u")") + "}",
         "adUnits: must name at most 64 units"},
        {R"({"units":{"u":{"latency":1,"adapter":"A"}}})",
         "unit \"u\": \"fillRate\" must be a number from 0 to 1"},
        {R"({"units":{"u":{"fillRate":0.5,"latency":1}}})",
         "unit \"u\": \"adapter\" must be a non-empty text"},
        {R"({"units":{"u":{"fillRate":1.5,"latency":1,"adapter":"A"}}})",
         "unit \"u\": \"fillRate\" must be a number from 0 to 1"},
        {R"({"units":{"u":{"fillRate":"high","latency":1,"adapter":"A"}}})",
         "unit \"u\": \"fillRate\" must be a number from 0 to 1"},
        {R"({"units":{"u":{"fillRate":0.5,"latency":-1,"adapter":"A"}}})",
         "unit \"u\": \"latency\" must be a number of seconds from 0 to 60"},
        {R"({"units":{"u":{"fillRate":0.5,"latency":1,"adapter":""}}})",
         "unit \"u\": \"adapter\" must be a non-empty text"},
        {oneUnit(R"("format":"video")"), "unit \"u\": \"format\" must be one of app_open, interstitial, "
                                         "rewarded, rewarded_interstitial, banner"},
        {oneUnit(R"("length":0)"), "unit \"u\": \"length\" must be a number of seconds from 0.5 to 600"},
        {oneUnit(R"("valueMicros":1.5)"), "unit \"u\": \"valueMicros\" must be a non-negative integer"},
        {oneUnit(R"("reward":{"type":"coins"})"),
         "unit \"u\": reward: \"amount\" must be a number from 0 to 1e9"},
        {oneUnit(R"("reward":[])"), "unit \"u\": \"reward\" must be an object with \"type\" and \"amount\""},
        {oneUnit(R"("fill":1)"),
         "unit \"u\": \"fill\" is unknown; the fields are fillRate, latency, adapter, format, "
         "length, valueMicros, reward"},
        {R"({"units":{"u":3}})", "unit \"u\": must be an object"},
        {R"({"units":{},"adUnits":{"BannerID":"sim/none"}})",
         "adUnits: \"BannerID\" must be the identifier of a unit of \"units\""},
    };
    for (const auto& c : cases) {
        // The path is only a label for messages; the text is parsed from memory and no such file
        // is opened.
        const auto result = parseAdsSettings(c.text, "data/ads_sim.json");
        EXPECT_FALSE(result.settings) << c.text;
        // Compared in full, so rewording a message or adding a field to the lists of known fields
        // means changing the cases too.
        EXPECT_EQ(result.error, "data/ads_sim.json: " + c.message) << c.text;
    }
}

TEST(AdsSettings, ReportsSyntaxErrorsAndUnreadableFiles) {
    // The text is 11 characters long and breaks off after the second brace, so the error is
    // reported at column 12, just past the end. Only the beginning of the message is compared,
    // which leaves the JSON library free to word the rest.
    const auto syntax = parseAdsSettings("{\"units\": {", "data/ads_sim.json");
    EXPECT_FALSE(syntax.settings);
    EXPECT_EQ(syntax.error.rfind("data/ads_sim.json: not valid JSON: parse error at line 1, column 12", 0),
              0u)
        << syntax.error;

    // Goes through the loading function, which reads the disk. The reason in brackets is the
    // system's own text for a missing file.
    const auto missing = eng::loadAdsSettings("/nonexistent/ads_sim.json");
    EXPECT_FALSE(missing.settings);
    EXPECT_EQ(missing.error, "/nonexistent/ads_sim.json: cannot be read (No such file or directory)");
}

} // namespace

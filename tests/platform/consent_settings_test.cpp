// The consent simulation's settings file and the answer file: what parses, the messages for what does
// not, and that a damaged answer is kept aside rather than lost when a new one is stored.
#include "platform/consent_sim/consent_settings.h"

#include "engine/log/log.h"
#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ConsentSettings, ParsesEveryFieldAndDefaultsTheRest) {
    const eng::ConsentSettingsResult full = eng::parseConsentSettings(
        R"({"geography": "EEA", "latency": 1.5, "deviceId": "dev-9", "testDeviceIds": ["a", "dev-9"],
            "fail": {"update": "network", "load": "timeout", "show": "already_used"}})",
        "consent.json");
    // An assertion rather than an expectation, because the lines below dereference the optional;
    // on failure the parser's message is printed.
    ASSERT_TRUE(full.settings) << full.error;
    EXPECT_TRUE(full.settings->inEea);
    EXPECT_DOUBLE_EQ(full.settings->latencySeconds, 1.5);
    EXPECT_EQ(full.settings->deviceId, "dev-9");
    EXPECT_EQ(full.settings->testDeviceIds, (std::vector<std::string>{"a", "dev-9"}));
    EXPECT_EQ(full.settings->failUpdate, eng::ConsentErrorCode::Network);
    EXPECT_EQ(full.settings->failLoad, eng::ConsentErrorCode::Timeout);
    EXPECT_EQ(full.settings->failShow, eng::ConsentErrorCode::AlreadyUsed);

    // An empty object is valid input, so each entry is optional: the geography falls back to
    // outside the EEA, the device list to empty, and no step is made to fail.
    const eng::ConsentSettingsResult empty = eng::parseConsentSettings("{}", "consent.json");
    ASSERT_TRUE(empty.settings);
    EXPECT_FALSE(empty.settings->inEea);
    EXPECT_TRUE(empty.settings->testDeviceIds.empty());
    EXPECT_FALSE(empty.settings->failUpdate || empty.settings->failLoad || empty.settings->failShow);
}

TEST(ConsentSettings, RefusesBadValuesNamingTheFileAndEntry) {
    // Shared by four cases below: a value that is no list, a list with a non-text item, a list
    // that is too long and an item that is too long. All must give this one message.
    const char* const kDeviceIdsWhat =
        R"(s.json: "testDeviceIds" must be a list of at most 64 non-empty texts of at most 64 characters)";
    std::string manyDeviceIds = R"({"testDeviceIds": ["d0")";
    // Together with "d0" the loop makes 65 ids, "d0" to "d64", which is one more than the limit of
    // 64. The ids are short, so only the count can be at fault.
    for (int i = 1; i < 65; ++i) {
        manyDeviceIds += ", \"d" + std::to_string(i) + "\"";
    }
    manyDeviceIds += "]}";
    // A single id of 65 characters, one over the limit, so only the length of the item can be at
    // fault.
    const std::string longDeviceId = R"({"testDeviceIds": [")" + std::string(65, '7') + "\"]}";
    // The table holds plain pointers, so the two strings built above must stay alive and unchanged
    // until the loop is done.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[]", "s.json: the top level must be an object"},
        {"{", "s.json: not valid JSON: "},
        {R"({"geography": "Mars"})", R"(s.json: "geography" must be "EEA" or "not_EEA")"},
        {R"({"latency": -1})", R"(s.json: "latency" must be a number of seconds from 0 to 60)"},
        {R"({"latency": "1"})", R"(s.json: "latency" must be a number of seconds from 0 to 60)"},
        {R"({"deviceId": ""})", R"(s.json: "deviceId" must be a non-empty text)"},
        {R"({"testDeviceIds": "a"})", kDeviceIdsWhat},
        {R"({"testDeviceIds": ["a", 3]})", kDeviceIdsWhat},
        {manyDeviceIds.c_str(), kDeviceIdsWhat},
        {longDeviceId.c_str(), kDeviceIdsWhat},
        {R"({"fail": {"update": "boom"}})", R"(s.json: fail: "update" must be one of internal, network, )"},
        {R"({"fail": {"pay": "network"}})",
         R"(s.json: fail: "pay" is unknown; the fields are update, load, show)"},
        {R"({"geografy": "EEA"})",
         R"(s.json: "geografy" is unknown; the fields are geography, latency, deviceId, testDeviceIds, fail)"},
    };
    for (const Case& c : cases) {
        const eng::ConsentSettingsResult r = eng::parseConsentSettings(c.text, "s.json");
        EXPECT_FALSE(r.settings) << c.text;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. It lets a case stop early, as after "not valid JSON: ", without fixing the wording
        // of the detail that follows.
        EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << c.text << " gave: " << r.error;
    }
}

TEST(ConsentAnswer, ReadsWhatItWritesAndReportsDamage) {
    // A round trip: the test does not depend on the written text, only on the parser getting the
    // same answer back.
    for (eng::ConsentAnswer answer : {eng::ConsentAnswer::Agreed, eng::ConsentAnswer::Declined}) {
        EXPECT_EQ(eng::parseConsentAnswer(eng::formatConsentAnswer(answer), "a.json").answer, answer);
    }
    // Empty text, an unknown answer, an extra entry beside a good answer, and a top level that is
    // not an object. The third shows that a readable answer does not excuse an unknown entry.
    const char* damaged[] = {"", "{\"consent\": \"maybe\"}", "{\"consent\": \"agreed\", \"x\": 1}", "[1]"};
    for (const char* text : damaged) {
        const eng::ConsentAnswerResult r = eng::parseConsentAnswer(text, "a.json");
        EXPECT_FALSE(r.answer) << text;
        // Damage and absence are told apart: a file that exists but can't be read as an answer has
        // an error and is not marked missing.
        EXPECT_FALSE(r.missing);
        EXPECT_EQ(r.error.rfind("a.json: ", 0), 0u) << r.error;
    }
}

TEST(ConsentAnswer, AMissingFileIsNoAnswerAndADamagedOneIsMovedAsideOnSave) {
    platform_test::ScratchDir dir;
    const std::string path = dir.file("consent.json");
    const eng::ConsentAnswerResult none = eng::loadConsentAnswer(path);
    EXPECT_TRUE(none.missing);
    EXPECT_TRUE(none.error.empty());

    // Cut off in the middle of a value, as an interrupted write would leave it.
    platform_test::writeFile(path, "{\"consent\": tr");
    // The capture starts before the save because the messages checked below are logged during it
    // and the load that follows.
    eng::log::LogCapture log;
    ASSERT_TRUE(eng::saveConsentAnswer(path, eng::ConsentAnswer::Declined));
    EXPECT_EQ(eng::loadConsentAnswer(path).answer, eng::ConsentAnswer::Declined);
    // The old bytes must survive unchanged under the ".bad" name, while the new answer takes the
    // original path.
    EXPECT_EQ(platform_test::readFile(path + ".bad"), "{\"consent\": tr");
    EXPECT_TRUE(log.contains(eng::log::Level::Error, path + ": not valid JSON"));
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "it was moved to " + path + ".bad"));
    // No temporary file may stay behind beside the answer after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

} // namespace

// The JSON-lines analytics client: one flushed line per event, parameters in order, the dependency check.
#include "platform/analytics_local/local_analytics.h"

#include "engine/log/log.h"
#include "platform_test_support.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using eng::LocalAnalytics;

// Checks what the analytics client writes and when it answers by reading its file back from a
// scratch directory. A client handed to the engine stays open while the test reads, whereas the
// dependency test drives its own client one frame at a time. The scratch directory is the earlier
// base class, so it is built before the engine and outlives the clients the engine owns.
class LocalAnalyticsTest : public ::testing::Test,
                           protected test_support::WithScratchDir<platform_test::ScratchDir>,
                           protected test_support::TestEngine<> {
protected:
    const std::string path = dir.file("analytics.jsonl");

    // The fixed clock text "T" makes each written line predictable to the last character. The
    // engine owns the client, so the reference must not outlive it.
    LocalAnalytics& client(const std::string& file) {
        return engine.addSystem(std::make_unique<LocalAnalytics>(file, [] { return std::string("T"); }));
    }
};

TEST_F(LocalAnalyticsTest, AppendsEachEventAsOneFlushedLine) {
    // A line from a previous run is put there first, so that a client which truncated the file on
    // opening would fail.
    platform_test::writeFile(path, "{\"name\":\"earlier run\",\"parameters\":{},\"time\":\"T0\"}\n");
    LocalAnalytics& analytics = client(path);
    analytics.logEvent("Session_1");
    analytics.logEvent("Session_1_Watch_2", "Watch_2", "Watch_2");
    // The explicit std::int64_t values must come out as bare numbers and the strings quoted.
    analytics.logEvent("paid_ad_impression", {{"valuemicros", std::int64_t{1800}},
                                              {"currency", std::string("USD")},
                                              {"precision", std::int64_t{1}},
                                              {"adunitid", std::string("sim/banner")}});

    // Read while the client is still open: every event must already be on disk.
    const std::vector<std::string> lines = platform_test::readLines(path);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["name"], "earlier run") << "appends, never truncates";
    // Lines are compared as raw text because nlohmann::json sorts object keys by default, so
    // parsing them would hide the order in which parameters were written.
    EXPECT_EQ(lines[1], R"({"name":"Session_1","parameters":{},"time":"T"})");
    EXPECT_EQ(lines[2], R"({"name":"Session_1_Watch_2","parameters":{"Watch_2":"Watch_2"},"time":"T"})");
    EXPECT_EQ(lines[3], R"({"name":"paid_ad_impression","parameters":{"valuemicros":1800,"currency":"USD",)"
                        R"("precision":1,"adunitid":"sim/banner"},"time":"T"})");
}

TEST_F(LocalAnalyticsTest, DependencyCheckAnswersAtTheNextFrame) {
    const struct {
        std::string file;
        eng::AnalyticsDependencyStatus status;
    } cases[] = {
        {path, eng::AnalyticsDependencyStatus::Available},
        {dir.file("missing/dir/analytics.jsonl"), eng::AnalyticsDependencyStatus::UnavailableOther},
    };
    std::vector<eng::AnalyticsDependencyStatus> answers;
    for (const auto& c : cases) {
        // This client is not added to the engine, so nothing but the explicit frameBegin() below
        // advances it.
        LocalAnalytics analytics(c.file);
        analytics.checkAndFixDependencies([&](eng::AnalyticsDependencyStatus s) { answers.push_back(s); });
        EXPECT_TRUE(answers.empty());
        analytics.frameBegin();
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers.back(), c.status);
        // Emptied so that the next case again starts from no answers and its size check counts
        // one.
        answers.clear();
        // With the missing folder this call has no open file to write to and must still return
        // normally.
        analytics.logEvent("dropped when the file is unavailable");
    }
    EXPECT_TRUE(log.has(eng::log::Level::Error,
                        dir.file("missing/dir/analytics.jsonl") +
                            ": cannot be opened for appending; analytics events are not kept"));
}

TEST(UtcTimestamp, IsIso8601WithMilliseconds) {
    const std::string t = eng::utcTimestamp();
    // Date 10, "T" 1, time 8, "." 1, milliseconds 3 and "Z" 1 make 24 characters. The assertion
    // stops the test before the fixed indexes below could run past a shorter text.
    ASSERT_EQ(t.size(), 24u) << t;
    EXPECT_EQ(t[4], '-');
    EXPECT_EQ(t[10], 'T');
    EXPECT_EQ(t[19], '.');
    EXPECT_EQ(t.back(), 'Z');
}

} // namespace

// The file-served remote configuration: asynchronous fetches delivered at the next frame, the cache that
// bridges runs, and what a bad file does (one message, last good configuration kept).
#include "platform/remote_config_local/local_remote_config.h"

#include "engine/log/log.h"
#include "platform_test_support.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

using eng::LocalRemoteConfig;
using platform_test::writeFile;

// Exercises a configuration client whose source and cache are two files the test writes itself.
// Each test prepares those files, then calls the accessor that creates the client on first use,
// requests work and runs a frame to receive the result. The order matters because a cache has to
// be on disk before the client is created. Values, origin, notification count, log and cache
// contents together show which configuration is in force.
class LocalRemoteConfigTest : public ::testing::Test,
                              protected test_support::WithScratchDir<platform_test::ScratchDir>,
                              protected test_support::TestEngine<> {
protected:
    const std::string configPath = dir.file("remote_config.json");
    const std::string cachePath = dir.file("remote_config_cache.json");

    // A client added to the engine, counting the fetch-completed notifications it gives.
    LocalRemoteConfig& client() {
        // Created on first use so a test can write its files beforehand. Later calls return the
        // same client, which keeps the subscription single and the count true.
        if (!m_client) {
            m_client = &engine.addSystem(
                std::make_unique<LocalRemoteConfig>(eng::LocalRemoteConfigOptions{configPath, cachePath}));
            m_client->subscribeFetchCompleted([this](const eng::RemoteConfigResponse& r) {
                ++notifications;
                lastBody = r.body;
            });
        }
        return *m_client;
    }
    void fetch() { client().fetchConfigs({}, {}); }

    int notifications = 0;
    std::string lastBody;

private:
    // Null until the first client() call; the engine owns the object.
    LocalRemoteConfig* m_client = nullptr;
};

TEST_F(LocalRemoteConfigTest, FetchCompletesAtTheNextFrameAndIsCached) {
    const std::string body = R"({"booleans":{"Int_Pause":true},"integers":{"DroneModeVideos":3}})";
    writeFile(configPath, body);
    fetch();
    EXPECT_EQ(notifications, 0) << "never inside the call";
    // The file already says true, so getting the default back shows that the fetch has not been
    // applied yet.
    EXPECT_FALSE(client().getBool("Int_Pause", false));
    engine.runFrame();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(lastBody, body);
    EXPECT_TRUE(client().getBool("Int_Pause", false));
    EXPECT_EQ(client().getInt("DroneModeVideos", 0), 3);
    EXPECT_EQ(client().getInt("Int_Pause", -1), -1) << "a boolean key read as an integer gives the default";
    EXPECT_EQ(client().origin(), eng::RemoteConfigResponse::Origin::Remote);

    // Loaded straight from disk, so the comparison below tests what was written and not what the
    // client remembers.
    const auto cached = eng::loadRemoteConfigFile(cachePath);
    ASSERT_TRUE(cached.values) << cached.error;
    EXPECT_EQ(*cached.values, client().values());
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

TEST_F(LocalRemoteConfigTest, StartsFromTheCacheOfTheLastGoodFetchUntilAFetchCompletes) {
    writeFile(cachePath, R"({"booleans":{"Int_Pause":true}})");
    // The opposite of the cached value, so each read tells which file it came from.
    writeFile(configPath, R"({"booleans":{"Int_Pause":false}})");
    // The default passed is the opposite of the expected value here and after the fetch, so
    // neither check can pass by falling back to it.
    EXPECT_TRUE(client().getBool("Int_Pause", false));
    EXPECT_EQ(client().origin(), eng::RemoteConfigResponse::Origin::Cached);
    fetch();
    engine.runFrame();
    EXPECT_FALSE(client().getBool("Int_Pause", true));
}

TEST_F(LocalRemoteConfigTest, ABadFileIsReportedOnceAndTheLastGoodConfigurationStays) {
    writeFile(configPath, R"({"booleans":{"Int_Win":true}})");
    fetch();
    engine.runFrame();
    // Kept byte for byte, to show later that failed fetches do not rewrite the cache.
    const std::string goodCache = platform_test::readFile(cachePath);

    const struct {
        const char* text; // null: no file at all
        std::string problem;
    } cases[] = {
        {R"({"booleans":{"Int_Win":"yes"}})", "key \"Int_Win\" must be a boolean"},
        {R"({"booleans":{"Int_Win":tr)", "not valid JSON: "},
        {nullptr, "cannot be read"},
    };
    for (const auto& c : cases) {
        if (c.text) {
            writeFile(configPath, c.text);
        } else {
            std::filesystem::remove(configPath);
        }
        // The good configuration is fetched once before the loop, while the log is emptied per
        // case so that exactly one error can be demanded of each.
        log.clear();
        fetch();
        engine.runFrame();
        ASSERT_EQ(log.count(eng::log::Level::Error), 1) << c.problem;
        const std::string& line = log.lines().back().text;
        // rfind with position 0 matches only at the start of the line, which leaves room for the
        // parser's own wording after the prefix.
        EXPECT_EQ(line.rfind(configPath + ": " + c.problem, 0), 0u) << line;
        EXPECT_NE(line.find("; the configuration in use is kept"), std::string::npos) << line;
        EXPECT_TRUE(client().getBool("Int_Win", false)) << c.problem;
        // The 1 is the good fetch before the loop; the count must not grow in any case.
        EXPECT_EQ(notifications, 1) << "a failed fetch announces nothing";
        EXPECT_EQ(platform_test::readFile(cachePath), goodCache) << "the cache keeps the last good one";
    }
}

TEST_F(LocalRemoteConfigTest, ACorruptCacheIsReportedAndIgnored) {
    writeFile(cachePath, "{\"booleans\":");
    // This first call creates the client, so it is here that the broken cache is met.
    EXPECT_FALSE(client().getBool("Int_Pause", false));
    EXPECT_EQ(client().origin(), eng::RemoteConfigResponse::Origin::Default);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, cachePath + ": not valid JSON"));
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "; the cached configuration is not used"));
}

TEST_F(LocalRemoteConfigTest, ServicesAndSignInCompleteAtTheNextFrame) {
    std::vector<std::string> done;
    // Both requests are made before a frame runs, so they must finish in the same frame and in the
    // order they were made.
    client().initializeServices(
        [&](const eng::ServiceResult& r) { done.push_back(r.ok ? "init" : "init failed"); });
    client().signInAnonymously(
        [&](const eng::ServiceResult& r) { done.push_back(r.ok ? "signIn" : "signIn failed"); });
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(client().isSignedIn());
    engine.runFrame();
    EXPECT_EQ(done, (std::vector<std::string>{"init", "signIn"}));
    EXPECT_TRUE(client().isSignedIn());
    // Checks the prefix alone, since the rest of the id is not fixed by this test.
    EXPECT_EQ(client().playerId().rfind("anon-", 0), 0u);
}

} // namespace

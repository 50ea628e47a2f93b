// Start-up with the real local services and the shipped data files: the objects of the first scene,
// the start count in analytics.jsonl across two runs, and the data files themselves.
#include "monetization/monetization_install.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "monetization/adsmanager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"
#include "platform/ads_sim/ads_settings.h"
#include "platform/ads_sim/ads_sim.h"
#include "platform/remote_config_local/remote_config_file.h"
#include "support/bare_engine.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <any>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

namespace {

// Starts the game's monetization on a bare engine over a scratch directory, then judges it by the
// files it leaves, the log and the installed objects. The fixture holds the directory and saved
// progress while start() replaces the engine, so a second run continues from the first. One case
// installs late with a bad ads file to exercise the error path. The ShippedData tests need no
// engine: they load the shipped JSON files and compare their keys and units with the lists written
// here.
const std::string kData = ZK_DATA_DIR;

// Reads one JSON object per line and keeps its name, in file order. A file that cannot be opened
// gives an empty list, while a blank or malformed line, or one without a name, throws and fails
// the test.
std::vector<std::string> eventNames(const std::string& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        names.push_back(nlohmann::json::parse(line).at("name").get<std::string>());
    }
    return names;
}

// The data directory takes what a run writes, and the remote configuration is always the shipped
// one. Only the ads settings path varies, so a case can supply a bad file.
game::MonetizationConfig config(const std::string& dataDir, const std::string& adsSettings) {
    game::MonetizationConfig c;
    c.dataDir = dataDir;
    c.remoteConfigPath = kData + "/remote_config.json";
    c.adsSettingsPath = adsSettings;
    return c;
}

// The game started over one data directory and one saved progress, once or more.
class MonetizationInstall : public ::testing::Test,
                            protected test_support::WithScratchDir<>,
                            protected test_support::MemoryProgress {
protected:
    // A fresh start of the engine (the one before, if any, goes first).
    eng::Engine& start() {
        // Ends the lifetime of the previous engine, so a reference returned by an earlier start()
        // must not be used after this.
        launch.reset();
        launch.emplace();
        return launch->engine;
    }

    // One run of the game's start: two empty scenes, monetization installed, `seconds` of headless play.
    void run(double seconds) {
        eng::Engine& engine = start();
        // The device reports no internet, yet the counting case still expects a configuration
        // fetch to complete, as its source is a local file.
        engine.device().setInternetReachableOverride(false);
        engine.scenes().registerScene("Splash", [](eng::Scene&, std::any&) {});
        engine.scenes().registerScene("MainMenu", [](eng::Scene&, std::any&) {});
        // Installed before the first scene is loaded, the normal order; the bad-file case covers
        // the reverse.
        game::installMonetization(config(dir.path(), kData + "/ads_sim.json"));
        engine.scenes().loadScene("Splash");
        // With 2.5 s in total each scene gets 1.25 s, so the two-second start count falls due in
        // MainMenu, about 0.75 s after the change. The counting object must therefore survive the
        // load for the event to appear.
        engine.runFor(seconds / 2);
        engine.scenes().loadScene("MainMenu");
        engine.runFor(seconds / 2);

        // A failed ASSERT here returns from run() only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(game::Adsmanager::instance) << "kept across the scene load";
        ASSERT_TRUE(game::RemoteConfigManager::instance);
        ASSERT_TRUE(game::FirebaseInitializer::instance);
        EXPECT_EQ(game::Adsmanager::instance->BannerID, "sim/banner-low")
            << "unit identifiers come from data";
        EXPECT_EQ(game::Adsmanager::instance->RewardedInterstitialID, "sim/rewarded-interstitial");
    }

    // The log of every start of the case.
    eng::log::LogCapture log;
    // Declared after the log so that it is destroyed first, which keeps the capture alive until
    // the engine has gone. Being optional, it holds no engine until start() is called.
    std::optional<test_support::BareEngine<>> launch;
};

TEST_F(MonetizationInstall, CountsEachRunInTheAnalyticsFile) {
    run(2.5);
    EXPECT_EQ(eventNames(dir.file("analytics.jsonl")), std::vector<std::string>{"Session_1"});
    EXPECT_TRUE(log.has(eng::log::Level::Info, "Sub")) << "a fetch of the shipped configuration completed";
    // The run leaves this cache in its data directory, and it must load with the same reader as
    // the shipped file. The ASSERT comes before values is dereferenced and prints the reader's
    // error.
    const auto cache = eng::loadRemoteConfigFile(dir.file("remote_config_cache.json"));
    ASSERT_TRUE(cache.values) << cache.error;
    EXPECT_TRUE(cache.values->booleans.at("Banner_MainMenu"));

    // The new engine finds the saved count of 1 and the existing file, so it must append Session_2
    // and keep the Session_1 line.
    run(2.5);
    EXPECT_EQ(eventNames(dir.file("analytics.jsonl")), (std::vector<std::string>{"Session_1", "Session_2"}));
}

TEST_F(MonetizationInstall, ABadAdsFileIsReportedAndTheGameRunsWithoutAdsEvenWhenInstalledLate) {
    const std::string bad = dir.file("ads.json");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the install reads it. It holds two errors: a fillRate of 2, above the limit of 1, and no
    // adUnits section.
    std::ofstream(bad) << R"({"units":{"u":{"fillRate":2,"latency":0,"adapter":"A"}}})";
    eng::Engine& engine = start();
    engine.scenes().registerScene("Splash", [](eng::Scene&, std::any&) {});
    engine.scenes().loadScene("Splash");
    engine.runFrame();
    game::installMonetization(config(dir.path(), bad)); // late: the running scene gets the objects
    EXPECT_TRUE(game::Adsmanager::instance);
    // Gives the start-up time to request its ads, so that the failed load with an empty unit name
    // reaches the log.
    engine.runFor(0.5);
    EXPECT_TRUE(
        log.has(eng::log::Level::Error,
                bad + ": unit \"u\": \"fillRate\" must be a number from 0 to 1; the game runs without ads"));
    EXPECT_TRUE(
        log.has(eng::log::Level::Error, bad + ": \"adUnits\" has no \"BannerID\"; that ad unit stays empty"));
    EXPECT_TRUE(log.has(eng::log::Level::Error,
                        "interstitial ad failed to load an ad with error : Ad unit \"\" is not configured."));
    // Checked again because the earlier check came before the failed loads.
    ASSERT_TRUE(game::Adsmanager::instance);
}

TEST(ShippedData, TheRemoteConfigurationSetsEveryKeyOfTheSwitchboard) {
    const auto parsed = eng::loadRemoteConfigFile(kData + "/remote_config.json");
    ASSERT_TRUE(parsed.values) << parsed.error;
    const std::set<std::string> booleans = {"Rec_OnPause",
                                            "Rec_OnAchievements",
                                            "Rec_OnComplete",
                                            "Rec_OnFail",
                                            "Rec_OnSetting",
                                            "Rec_OnLoading",
                                            "Rec_OnExit",
                                            "Rec_OnObjective",
                                            "Rec_OnRateUs",
                                            "Int_Restart",
                                            "Int_Home",
                                            "Int_Next",
                                            "Int_Win",
                                            "Int_Lose",
                                            "Int_EnviSel",
                                            "Int_WeatherSelection",
                                            "Int_DinoThemeSelection",
                                            "Int_Pause",
                                            "Int_Exit",
                                            "Int_MainMenu_GamePlay",
                                            "Int_MainMenu",
                                            "Int_GunSkinPanel",
                                            "Int_CharacterSelPanel",
                                            "Int_ModeSelection",
                                            "Int_LevelsSelection",
                                            "Int_PlayerSelection",
                                            "Int_Setting",
                                            "Int_Complete",
                                            "Banner_MainMenu",
                                            "Banner_Gameplay",
                                            "Banner_Splash",
                                            "AppOpen"};
    // A set drops duplicates, so a name listed twice above would leave 31 entries and fail here.
    ASSERT_EQ(booleans.size(), 32u);
    std::set<std::string> got;
    for (const auto& [key, value] : parsed.values->booleans) {
        got.insert(key);
    }
    // Comparing whole sets catches a missing key as well as an extra one. The boolean values
    // themselves are left open, so switching one in the file does not break the test.
    EXPECT_EQ(got, booleans);
    std::set<std::string> integers;
    for (const auto& [key, value] : parsed.values->integers) {
        integers.insert(key);
        // Zero is accepted; only a negative number fails.
        EXPECT_GE(value, 0) << key;
    }
    EXPECT_EQ(integers, (std::set<std::string>{"AnimalModeVideos", "SafariModeVideos", "DroneModeVideos"}));
}

TEST(ShippedData, TheAdsSettingsNameAUnitOfTheRightKindForEveryTier) {
    const auto parsed = eng::loadAdsSettings(kData + "/ads_sim.json");
    ASSERT_TRUE(parsed.settings) << parsed.error;
    using K = eng::AdUnitKind;
    const std::pair<const char*, K> expected[] = {
        {"AppOpenID", K::AppOpen},
        {"BannerID", K::Banner},
        {"MediumBannerID", K::Banner},
        {"HighBannerID", K::Banner},
        {"BannerRectangleID", K::Banner},
        {"InterstitialID", K::Interstitial},
        {"HighInterstitialID", K::Interstitial},
        {"MediumInterstitialID", K::Interstitial},
        {"RewardedID", K::Rewarded},
        {"MediumRewardedID", K::Rewarded},
        {"HighRewardedID", K::Rewarded},
        {"RewardedInterstitialID", K::RewardedInterstitial},
    };
    // Ties this table to the game's list of unit names: a name added there needs a row here. Only
    // the counts are compared, not the names.
    ASSERT_EQ(std::size(expected), std::size(game::kAdUnitNames));
    std::set<std::string> units;
    for (const auto& [name, kind] : expected) {
        // Two lookups follow each other, from the tier name to its unit and from that unit to its
        // kind. A missing entry in either throws and fails the test.
        const std::string& unit = parsed.settings->adUnits.at(name);
        units.insert(unit);
        EXPECT_EQ(parsed.settings->units.at(unit).kind, kind) << name;
    }
    // Two tiers sharing one unit would leave 11 entries in the set.
    EXPECT_EQ(units.size(), 12u) << "every tier has a unit of its own";
}

} // namespace

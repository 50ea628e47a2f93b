// The notification schedule through the game's start-up with the real local client: the report of
// what came due while the game was away, the focus changes written to the data directory, the
// --notifications description, and the direct ad manager created beside the others.
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "monetization/ads_manager_admob.h"
#include "monetization/monetization_install.h"
#include "monetization/notification_handler.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <fstream>

namespace {

const std::string kData = ZK_DATA_DIR;

// The scratch directory is an earlier base than the engine, so it is constructed first and
// destroyed last, and the engine is gone before the directory that holds the schedule is.
class NotificationInstall : public ::testing::Test,
                            protected test_support::WithScratchDir<>,
                            protected test_support::TestEngine<> {
protected:
    // Kept out of the constructor because installing already reports the overdue notifications. A
    // test that needs an earlier run's schedule has to write the file before calling this.
    void install() {
        game::MonetizationConfig c;
        c.dataDir = dir.path();
        c.remoteConfigPath = kData + "/remote_config.json";
        c.adsSettingsPath = kData + "/ads_sim.json";
        game::installMonetization(std::move(c));
    }

    // Serves both as the file a test prepares and as the prefix expected in descriptions.
    const std::string schedule = dir.file("notifications.json");
};

TEST_F(NotificationInstall, StartReportsTheAwayNotificationsAndFocusChangesReachTheFile) {
    // Left by an earlier run: one reminder long due, one far in the future.
    std::ofstream(schedule) << R"({"nextId":3,"notifications":[
        {"id":1,"title":"Unleash Your Inner Hunter!","text":"Come back","fireTime":1000,"repeatInterval":0},
        {"id":2,"title":"Far","text":"Later","fireTime":253402300000,"repeatInterval":0}]})";
    engine.device().setInternetReachableOverride(false);
    // The scene adds nothing itself, so the ad manager and the handler found after loading it come
    // from the installation.
    engine.scenes().registerScene("Splash", [](eng::Scene&, std::any&) {});
    install();
    // Fire time 1000 is 16 minutes and 40 seconds after the epoch, hence 00:16:40.
    EXPECT_TRUE(log.has(eng::log::Level::Info,
                        "Notification delivered while away: \"Unleash Your Inner Hunter!\" - "
                        "\"Come back\" at 1970-01-01T00:16:40Z"));
    std::string described = game::describeNotificationSchedule(dir.path());
    // A search from the end limited to position 0 is a prefix check. Reminder 1 has left the
    // schedule and only the far one is listed.
    EXPECT_EQ(described.rfind(schedule + ": 1 notification scheduled\n  #2  9999-12-31T", 0), 0u)
        << described;

    engine.scenes().loadScene("Splash");
    engine.runFrame();
    ASSERT_TRUE(game::Ads_Manager_Admob::instance);
    EXPECT_EQ(game::Ads_Manager_Admob::instance->RewardedID, "sim/rewarded-low") << "falls back to the units";
    EXPECT_EQ(game::Ads_Manager_Admob::instance->RectangleBannerID, "sim/rectangle");
    EXPECT_EQ(game::Ads_Manager_Admob::instance->RewardedInterstitialID_All, "sim/rewarded-interstitial");
    ASSERT_NE(eng::findObjectOfType<game::NotificationHandler>(), nullptr);

    engine.setApplicationFocus(false);
    described = game::describeNotificationSchedule(dir.path());
    // The far notification from the earlier run plus the reminder that losing focus has just
    // added.
    EXPECT_NE(described.find("2 notifications scheduled"), std::string::npos) << described;
    EXPECT_NE(described.find("  \"Unleash Your Inner Hunter!\"  \"Prehistoric Predators Await in "
                             "Zembrak. Click to Join the Adventure Now!\"  channel zembrak_reminders  data "
                             "\"From Notification\""),
              std::string::npos)
        << described;
    engine.setApplicationFocus(true);
    // Regaining focus cancels everything, including the far notification that this run did not
    // schedule.
    EXPECT_EQ(game::describeNotificationSchedule(dir.path()), schedule + ": 0 notifications scheduled\n");
}

TEST_F(NotificationInstall, DescribingAMalformedScheduleNamesTheFileAndChangesNothing) {
    std::ofstream(schedule) << R"({"nextId":"two","notifications":[]})";
    EXPECT_EQ(game::describeNotificationSchedule(dir.path()),
              schedule + ": \"nextId\" must be an integer from 1 to 9223372036854775807\n");
    EXPECT_TRUE(std::filesystem::exists(schedule));
    // A directory without a schedule file counts as an empty schedule, not as an error.
    EXPECT_EQ(game::describeNotificationSchedule(dir.path() + "/missing"),
              dir.path() + "/missing/notifications.json: 0 notifications scheduled\n");
}

} // namespace

// Analytics events: the start count taken 2 s after start, the names built from it (irregular ones
// exactly), the events with a parameter, and the client start-up.
#include "monetization/firebase_initializer.h"

#include "engine/prefs/prefs.h"
#include "monetization_fixture.h"

#include <gtest/gtest.h>

#include <any>
#include <functional>

namespace {

using eng::log::Level;
using game::FirebaseInitializer;

// Drives one FirebaseInitializer component on a test engine and compares what reaches the fake
// analytics service with literal expectations. Counting cases run engine time until SessionCount
// is stored, while naming cases write that number themselves. Events that carry the number read it
// when they are called, so it has to be in place before the event is sent. Results are read back
// from the recorded events, the saved progress and the log capture.
class AnalyticsEvents : public ::testing::Test, public monetization_test::MonetizationFixture {
protected:
    FirebaseInitializer& make() {
        FirebaseInitializer* fi =
            eng::GameObject::create("FirebaseInitializer")->addComponent<FirebaseInitializer>();
        // One frame lets the new component start, so the two-second wait is already running when
        // make() returns. A test that runs no further time never reaches the count.
        engine.runFrame();
        return *fi;
    }
};

TEST_F(AnalyticsEvents, TheFirstStartIsCountedTwoSecondsAfterStartAndEarlierEventsCarryZero) {
    FirebaseInitializer& fi = make();
    EXPECT_EQ(FirebaseInitializer::instance.get(), &fi);
    fi.Splash_Loading();
    // 1.9 s stops short of the mark and the next 0.2 s brings the total to 2.1 s, so the pair
    // brackets the moment of the count. The absent key shows that nothing was written early, even
    // though Splash_Loading already read the missing number as 0.
    engine.runFor(1.9);
    EXPECT_FALSE(eng::Prefs::hasKey("SessionCount"));
    engine.runFor(0.2);
    fi.MainMenu();
    EXPECT_EQ(analytics.names(),
              (std::vector<std::string>{"Session_0_Splash_Loading", "Session_1", "Session_1_Main_Menu"}));
    EXPECT_EQ(eng::Prefs::getInt("SessionCount"), 1);
    // About 7.1 s have now passed, so a count repeating every two seconds would have added events
    // at 4 s and 6 s.
    engine.runFor(5.0);
    EXPECT_EQ(analytics.names().size(), 3u) << "counted once per run";
}

TEST_F(AnalyticsEvents, ALaterStartCountsOnFromTheStoredNumber) {
    // Stored before make() so that the start finds 4 and counts 4 + 1 = 5.
    prefs.setInt("SessionCount", 4);
    make();
    engine.runFor(2.1);
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"Session_5"});
    EXPECT_EQ(prefs.getInt("SessionCount"), 5);
}

TEST_F(AnalyticsEvents, NamesAreBuiltExactlyAsTheGameSendsThem) {
    FirebaseInitializer& fi = make();
    using Op = std::function<void(FirebaseInitializer&)>;
    // Each row gives the stored number, the call and the whole expected name, written out rather
    // than assembled, so a changed separator fails. The last two rows store 10 yet expect names
    // without any number.
    const struct {
        int run;
        Op send;
        const char* name;
    } cases[] = {
        {3, [](auto& f) { f.MainMenu(); }, "Session_3_Main_Menu"},
        {5, [](auto& f) { f.Mode_Level_Started("Dino_Mode", 0); }, "Session_5_Started_Dino_Mode_0"},
        {2, [](auto& f) { f.Mode_Panel(); }, "Session_2Mode_Panel"},
        {2, [](auto& f) { f.Started_Level("Animal", 4); }, "Session_2_Animal_Started_Level_4"},
        {2, [](auto& f) { f.Achivement_Wall(); }, "Session_2_Achivement_Wall_"},
        {2, [](auto& f) { f.Mode_Level_Fail("Drone", 3); }, "Session_2_FailDrone_3"},
        {2, [](auto& f) { f.Mode_Level_Complete("Safari", 9); }, "Session_2_CompleteSafari_9"},
        {2, [](auto& f) { f.Mode_Selected("Dino"); }, "Session_2_Dino"},
        {7, [](auto& f) { f.Game_Loading(12); }, "Session_7_Game_Loading_12"},
        {7, [](auto& f) { f.Game_Loading_Tap_To_Play(); }, "Session_7_Game_Loading_Tap_To_Play"},
        {7, [](auto& f) { f.Splash_Loading(); }, "Session_7_Splash_Loading"},
        {7, [](auto& f) { f.Splash_Tap_To_Play(); }, "Session_7_Splash_Tap_To_Play"},
        {7, [](auto& f) { f.Gun_Selection(); }, "Session_7_Gun_Selection"},
        {7, [](auto& f) { f.Gun_Skin_Selection(); }, "Session_7_Gun_Skin_Selection"},
        {7, [](auto& f) { f.Mission_Panel(1); }, "Session_7_Mission_Panel_1"},
        {7, [](auto& f) { f.Level_Complete(2); }, "Session_7_Level_Complete_2"},
        {7, [](auto& f) { f.Dino_Detail_Panel(3); }, "Session_7_Dino_Detail_Panel_3"},
        {7, [](auto& f) { f.Double_Reward_Panel(4); }, "Session_7_Double_Reward_Panel_4"},
        {7, [](auto& f) { f.Win_Panel(); }, "Session_7_Win_Panel"},
        {7, [](auto& f) { f.Loading_Next_Level_(5); }, "Session_7_Loading_Next_Level_5"},
        {7, [](auto& f) { f.Ad_Impression("Banner", "Top"); }, "Session_7_Ad_Impression_Banner_Top"},
        {10, [](auto& f) { f.Splash(); }, "Okay_I_am_In"},
        {10, [](auto& f) { f.SimpleEventLog(); }, "Simple_Event_in"},
    };
    for (const auto& c : cases) {
        // No frame runs inside the loop, so the two-second count cannot add an event or change
        // this number. Clearing the events leaves just the current row's event at index 0.
        prefs.setInt("SessionCount", c.run);
        analytics.events.clear();
        c.send(fi);
        ASSERT_EQ(analytics.names().size(), 1u) << c.name;
        EXPECT_EQ(analytics.names()[0], c.name);
        EXPECT_TRUE(analytics.events[0].parameters.empty()) << c.name;
    }
    // The log is not cleared between rows, so the Ad_Impression entry is still there after the
    // loop.
    EXPECT_TRUE(log.has(Level::Error, "Session_7_Ad_Impression_Banner_Top"));
}

TEST_F(AnalyticsEvents, ParameterEventsSendTheirTextAsNameAndValue) {
    FirebaseInitializer& fi = make();
    prefs.setInt("SessionCount", 2);
    fi.Analytics_Events_Watch_Video("Rewarded", 3);
    fi.Analytics_Events_Cross_Promotion_Click("https://example.org/p", "com.example.game");
    ASSERT_EQ(analytics.events.size(), 2u);
    // An ASSERT inside the lambda leaves only the lambda, so the second event is still checked
    // when the first one fails.
    const auto check = [](const eng::FakeAnalytics::Event& e, const std::string& name,
                          const std::string& parameter) {
        EXPECT_EQ(e.name, name);
        ASSERT_EQ(e.parameters.size(), 1u);
        EXPECT_EQ(e.parameters[0].name, parameter);
        EXPECT_EQ(std::get<std::string>(e.parameters[0].value), parameter);
    };
    check(analytics.events[0], "Session_2_Rewarded_3", "Rewarded_3");
    // The name puts the second argument, the package, ahead of the link. Only the event name has
    // the Session_2_ prefix; the parameter omits it.
    check(analytics.events[1], "Session_2_User_Click_CP_com.example.game_https://example.org/p",
          "User_Click_CP_com.example.game_https://example.org/p");
    EXPECT_TRUE(log.has(Level::Error, "Session_2_Rewarded_3  Rewarded_3  Rewarded_3"));
}

TEST_F(AnalyticsEvents, TheClientStartsWhenItsDependencyCheckAnswersWhateverTheAnswer) {
    make();
    EXPECT_EQ(analytics.dependencyChecks(), 1);
    EXPECT_EQ(analytics.appRequests(), 0);
    // An unfavourable answer is used on purpose: the app request count must still go from 0 to 1.
    analytics.completeDependencyCheck(eng::AnalyticsDependencyStatus::UnavailableMissing);
    EXPECT_EQ(analytics.appRequests(), 1);

    engine.scenes().registerScene("Next", [](eng::Scene&, std::any&) {});
    engine.scenes().loadScene("Next");
    engine.runFrame();
    EXPECT_TRUE(FirebaseInitializer::instance) << "kept across scene loads";
}

} // namespace

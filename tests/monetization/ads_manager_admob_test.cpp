// Ads_Manager_Admob against the scripted SDK and analytics: the real-time start-up routine, which views
// it creates, the rewarded interstitial and rewarded ad with their reward numbers, the app-open state,
// and the "paid_ad_impression" events.
#include "monetization/ads_manager_admob.h"

#include "monetization_fixture.h"

#include <gtest/gtest.h>

namespace {

using eng::log::Level;
using game::Ads_Manager_Admob;
using monetization_test::Calls;

// Parameters as "name=value" lines, integers marked with '#', for whole-list comparison.
std::vector<std::string> lines(const std::vector<eng::AnalyticsParameter>& parameters) {
    std::vector<std::string> out;
    for (const auto& p : parameters) {
        // The '#' keeps an integer apart from text with the same digits, so "precision=#2" does
        // not match a value sent as a string. Values are read as integer or string only; std::get
        // throws on another type, which fails the test.
        out.push_back(std::holds_alternative<std::int64_t>(p.value)
                          ? p.name + "=#" + std::to_string(std::get<std::int64_t>(p.value))
                          : p.name + "=" + std::get<std::string>(p.value));
    }
    return out;
}

// Some of the manager's state is static and outlives a test, such as the countdown lookup and
// OneTimeAppOpen, so it has to be put back. The two makers differ in how far they go: makeManager
// stops before the first frame, while startedManager runs on until start-up is over and both its
// ads are loaded.
class AdsManagerAdmobTest : public ::testing::Test, public monetization_test::MonetizationFixture {
protected:
    // The lookup is static, while the panel it returns belongs to this test's engine. This body
    // runs before the base fixture is destroyed, so the lookup is gone before the engine is.
    ~AdsManagerAdmobTest() override { Ads_Manager_Admob::setCountdownPanelLookup({}); }

    // A manager with the test units, not yet started.
    Ads_Manager_Admob& makeManager() {
        // The unit names can be filled in after creation because the start-up routine does not run
        // until the first frame. DevMode is different: it takes effect at creation, as the last
        // test shows.
        Ads_Manager_Admob* m =
            eng::GameObject::create("Ads_Manager_Admob")->addComponent<Ads_Manager_Admob>();
        m->AppOpenID = "admob-app-open";
        m->BannerID = "admob-banner";
        m->RectangleBannerID = "admob-rect";
        m->IntersititialID = "admob-inter";
        m->RewardedID = "admob-rewarded";
        m->RewardedInterstitialID_All = "admob-ri";
        return *m;
    }
    // A manager that has run its whole start-up, with its two loads filled.
    Ads_Manager_Admob& startedManager() {
        Ads_Manager_Admob& m = makeManager();
        // The waits add up to 2.0 s and each of the six may end one frame late, at most 0.1 s
        // together, so after 2.1 s both loads are pending. Run for less, and the fills below could
        // have no request to answer.
        engine.runFor(2.1);
        ads.fill("admob-ri");
        ads.fill("admob-rewarded");
        ads.clearCalls();
        return m;
    }
};

TEST_F(AdsManagerAdmobTest, StartUpTakesTwoSecondsOfRealTimeWhateverTheTimeScale) {
    Ads_Manager_Admob& manager = makeManager();
    manager.bannerType = Ads_Manager_Admob::BannerType::AdaptiveBanner;
    manager.bannerPosition = Ads_Manager_Admob::BannerPosition::Bottom;
    EXPECT_EQ(Ads_Manager_Admob::instance.get(), &manager);
    // At a quarter speed the 2.5 s below are only 0.625 s of scaled time, so a routine waiting on
    // scaled time would not get past its second wait.
    engine.clock().setTimeScale(0.25);

    // Real time at which each call (or the subscription) first appeared.
    std::vector<std::pair<std::string, double>> seen;
    std::size_t known = 0;
    bool subscribed = false;
    while (engine.clock().realtimeSinceStartup() < 2.5) {
        engine.runFrame();
        const double t = engine.clock().realtimeSinceStartup();
        // known counts the calls already noted, so a new call gets the time of the frame that made
        // it. The subscription does not appear in the call list, so it is found by the subscriber
        // count and noted once.
        for (; known < ads.calls().size(); ++known) {
            seen.emplace_back(ads.calls()[known], t);
        }
        if (!subscribed && ads.appStateSubscribers() == 1) {
            subscribed = true;
            seen.emplace_back("subscribe", t);
        }
    }
    // Each step follows the one before by the real-time waits between them; a wait ends in the first
    // frame at or after its end, so each wait may come up to one frame late, never early.
    struct Step {
        // span is the shortest time since the step before, and waits is how many waits make it up,
        // which sets how late the step may be. With 0.9 s in 3 waits the load may come 0.9 to 0.95
        // s later; a span of 0 with no waits means the same frame.
        const char* call;
        double span;
        int waits;
    };
    const std::vector<Step> expected{
        {"init", 0.0, 0},
        {"banner create admob-banner bottom adaptive", 0.5, 1},
        {"banner create admob-rect bottom-left rectangle", 0.3, 1},
        {"subscribe", 0.3, 1},
        {"load rewarded_interstitial admob-ri", 0.9, 3},
        {"load rewarded admob-rewarded", 0.0, 0},
    };
    // Fatal, because the loop below indexes seen by the length of expected.
    ASSERT_EQ(seen.size(), expected.size());
    const double frame = 1.0 / 60.0;
    EXPECT_NEAR(seen[0].second, frame, 1e-9) << "the routine starts in the first frame";
    for (std::size_t i = 1; i < expected.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].call);
        const double span = seen[i].second - seen[i - 1].second;
        EXPECT_GE(span, expected[i].span - 1e-9) << seen[i].first;
        EXPECT_LE(span, expected[i].span + expected[i].waits * frame + 1e-9) << seen[i].first;
    }
    const double total = seen.back().second - seen.front().second;
    EXPECT_GE(total, 2.0 - 1e-9);
    EXPECT_LE(total, 2.0 + 6 * frame) << "2.0 s of real time, though scaled time ran at a quarter";
    EXPECT_TRUE(log.has(Level::Info, "Loading the rewarded interstitial ad."));
    EXPECT_EQ(ads.banner("admob-banner")->loads(), 0) << "views are created, never loaded";

    ads.setAppState(eng::AppState::Foreground);
    EXPECT_TRUE(log.has(Level::Info, "App State is Foreground"));
}

// Which banner view RequestBanner creates for a type and position.
struct BannerCase {
    Ads_Manager_Admob::BannerType type;
    Ads_Manager_Admob::BannerPosition position;
    const char* created; // the create call, or "" for none
};

// The base is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in Test a second time.
class BannerChoice : public AdsManagerAdmobTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(BannerChoice, CreatesOnlyAdaptiveTopOrBottomBanners) {
    Ads_Manager_Admob& manager = makeManager();
    manager.bannerType = GetParam().type;
    manager.bannerPosition = GetParam().position;
    manager.RequestBanner();
    const std::string created = GetParam().created;
    EXPECT_EQ(ads.calls(), created.empty() ? Calls{} : Calls{created});
    EXPECT_EQ(manager.bannerView != nullptr, !created.empty());
}

using BT = Ads_Manager_Admob::BannerType;
using BP = Ads_Manager_Admob::BannerPosition;
// Type and position must both fit. Top and Bottom are not enough for the other types, and the
// adaptive type is not enough at TopLeft. A refused pair makes no call and leaves bannerView null.
INSTANTIATE_TEST_SUITE_P(
    AdsManagerAdmob, BannerChoice,
    ::testing::Values(BannerCase{BT::None, BP::Top, ""}, BannerCase{BT::SimpleBanner, BP::Top, ""},
                      BannerCase{BT::SmartBanner, BP::Bottom, ""},
                      BannerCase{BT::AdaptiveBanner, BP::Top, "banner create admob-banner top adaptive"},
                      BannerCase{BT::AdaptiveBanner, BP::Bottom,
                                 "banner create admob-banner bottom adaptive"},
                      BannerCase{BT::AdaptiveBanner, BP::TopLeft, ""}));

TEST_F(AdsManagerAdmobTest, RectangleGoesToItsCorner) {
    Ads_Manager_Admob& manager = makeManager();
    using RP = Ads_Manager_Admob::RectangleBannerPosition;
    const std::pair<RP, const char*> corners[] = {{RP::TopLeft, "top-left"},
                                                  {RP::TopRight, "top-right"},
                                                  {RP::BottomLeft, "bottom-left"},
                                                  {RP::BottomRight, "bottom-right"}};
    for (const auto& [corner, name] : corners) {
        // Must be read before the clear: the list is empty only in the first round, since later
        // rounds still hold the calls of the one before. From the second round on a view exists
        // and is destroyed before the new one is made, which leaves one live view after four
        // corners.
        const bool first = ads.calls().empty();
        ads.clearCalls();
        manager.rectangleBannerPosition = corner;
        manager.RequestRectangleBanner();
        Calls expected{std::string("banner create admob-rect ") + name + " rectangle"};
        if (!first) {
            expected.insert(expected.begin(), "banner destroy admob-rect"); // the old view goes first
        }
        EXPECT_EQ(ads.calls(), expected);
    }
    EXPECT_EQ(ads.liveBanners(), 1);
}

TEST_F(AdsManagerAdmobTest, CountdownRewardGoesThroughTheRewardedInterstitialNumber) {
    Ads_Manager_Admob& manager = startedManager();
    eng::GameObject* panel = eng::GameObject::create("CountdownPanel");
    Ads_Manager_Admob::setCountdownPanelLookup(
        [ref = eng::Ref<eng::GameObject>(panel)] { return ref.get(); });

    manager.ShowRewardedInterstitialAd(3);
    EXPECT_EQ(game::RewardedInterstitialData::RewardedInterstitialIndex, 3);
    EXPECT_EQ(ads.calls(), (Calls{"show admob-ri"}));
    // The grant uses 3, the number stored by the show, and not the ad's own amount of 1. Earning
    // the reward is enough to replace the ad; no close event is raised here.
    ads.ad("admob-ri")->earnReward({"coins", 1});
    EXPECT_EQ(interstitialGrants, (std::vector<int>{3}));
    EXPECT_FALSE(panel->activeSelf()) << "the countdown panel is hidden before the dispatch";
    EXPECT_EQ(ads.calls(),
              (Calls{"show admob-ri", "destroy admob-ri", "load rewarded_interstitial admob-ri"}));
    EXPECT_TRUE(log.has(Level::Info, "Loading the rewarded interstitial ad."));

    // Until the reload fills there is nothing to show: the number is kept, nothing is granted.
    panel->setActive(true);
    // The panel was switched on again just before, so its staying on shows that a request with no
    // ad leaves it alone, even though the number 5 is stored.
    manager.ShowRewardedInterstitialAd(5);
    EXPECT_EQ(game::RewardedInterstitialData::RewardedInterstitialIndex, 5);
    EXPECT_EQ(interstitialGrants.size(), 1u);
    EXPECT_TRUE(panel->activeSelf());

    // An ad closed before it paid is replaced too.
    ads.fill("admob-ri");
    manager.ShowRewardedInterstitialAd(5);
    ads.clearCalls();
    ads.ad("admob-ri")->raiseClosed();
    EXPECT_EQ(ads.calls(), (Calls{"destroy admob-ri", "load rewarded_interstitial admob-ri"}));
    EXPECT_EQ(interstitialGrants.size(), 1u);
}

TEST_F(AdsManagerAdmobTest, TimedChestVideoPaysRewardedVideoTenAndReloads) {
    Ads_Manager_Admob& manager = startedManager();
    manager.ShowRewardedAd(10);
    EXPECT_EQ(game::RewardedData::RewardedIndex, 10);
    ads.ad("admob-rewarded")->earnReward({"coins", 1});
    EXPECT_EQ(videoGrants, (std::vector<int>{10}));
    EXPECT_TRUE(log.has(Level::Info, "HandleRewardedAdRewarded event received for 1 coins"));
    ads.ad("admob-rewarded")->raiseClosed();
    // The calls are read after both events, so they show that reward and close together replace
    // the ad once, not twice.
    EXPECT_EQ(ads.calls(),
              (Calls{"show admob-rewarded", "destroy admob-rewarded", "load rewarded admob-rewarded"}));

    // With the reload failed the manager holds no ad, so the next show cannot lead to a reward and
    // the grant count stays at 1.
    ads.failLoad("admob-rewarded", "No fill.", true);
    EXPECT_TRUE(log.has(Level::Info, "Rewarded ad failed to load an ad with error : No fill."));
    manager.ShowRewardedAd(10);
    EXPECT_EQ(videoGrants.size(), 1u) << "no ad, no grant";
}

TEST_F(AdsManagerAdmobTest, AppOpenShowsOncePerRunAndNeverTwiceAtATime) {
    Ads_Manager_Admob& manager = makeManager();
    Ads_Manager_Admob::OneTimeAppOpen = false;
    manager.ShowAppOpenOnStart();
    EXPECT_TRUE(Ads_Manager_Admob::OneTimeAppOpen) << "tried even without an ad";

    Ads_Manager_Admob::OneTimeAppOpen = false;
    // Start-up requests no app-open ad, so the test loads one itself and hands its ownership to
    // the manager. The lambda captures by reference, which holds because the fill below runs it
    // while the locals are alive.
    eng::AdsSdk::current()->load(eng::AdFormat::AppOpen, "admob-app-open", {},
                                 [&](std::unique_ptr<eng::FullScreenAd> loaded, std::optional<eng::AdError>) {
                                     manager.ad = std::move(loaded);
                                 });
    ads.fill("admob-app-open");
    ads.clearCalls();
    EXPECT_TRUE(manager.IsAdAvailable());
    manager.ShowAppOpenOnStart();
    manager.ShowAppOpenOnStart();
    EXPECT_EQ(ads.calls(), (Calls{"show admob-app-open"}));

    // The presented and dismissed handlers are called by hand, in the order of a real showing.
    // Between them a return to the foreground must not show the ad again; after the dismissal the
    // ad no longer counts as available.
    manager.HandleAdDidPresentFullScreenContent();
    EXPECT_TRUE(manager.isShowingAd);
    manager.OnAppStateChanged(eng::AppState::Foreground);
    EXPECT_EQ(ads.calls().size(), 1u) << "already showing";
    manager.HandleAdDidDismissFullScreenContent();
    EXPECT_FALSE(manager.isShowingAd);
    EXPECT_FALSE(manager.IsAdAvailable());
    EXPECT_TRUE(log.has(Level::Info, "Displayed app open ad"));
    EXPECT_TRUE(log.has(Level::Info, "Closed app open ad"));
    Ads_Manager_Admob::OneTimeAppOpen = false;
}

TEST_F(AdsManagerAdmobTest, PaidEventsSendTheirParametersInOrder) {
    Ads_Manager_Admob& manager = startedManager();
    eng::AdsSdk& sdk = *eng::AdsSdk::current();
    manager.bannerView = sdk.createBannerView("admob-banner", eng::BannerSize::AnchoredAdaptiveFullWidth,
                                              eng::BannerPosition::Top);
    // The network name is taken from the adapter class in the view's response. A response that is
    // not JSON, like the rectangle's below, gives an empty network, and the event is still sent.
    ads.banner("admob-banner")->response = R"({"MediationAdapterClassName":"BannerAdapter"})";
    manager.RectanglebannerView =
        sdk.createBannerView("admob-rect", eng::BannerSize::MediumRectangle, eng::BannerPosition::BottomLeft);
    ads.banner("admob-rect")->response = "not json";
    ads.ad("admob-rewarded")->adapter = "RewardedAdapter";

    const eng::AdValue value{1500, "USD", 2};
    // The rows fix the order of the parameters as well as their values. HandlePaidEvent sends no
    // adunitid, and the interstitial row has a unit but an empty network, since start-up loads no
    // interstitial.
    const std::vector<std::pair<void (Ads_Manager_Admob::*)(const eng::AdValue&), Calls>> cases{
        {&Ads_Manager_Admob::HandlePaidEvent,
         {"valuemicros=#1500", "currency=USD", "precision=#2", "network="}},
        {&Ads_Manager_Admob::HandleAdPaidEventBanner,
         {"valuemicros=#1500", "currency=USD", "precision=#2", "adunitid=admob-banner",
          "network=BannerAdapter"}},
        {&Ads_Manager_Admob::HandleAdPaidEventRectanglebanner,
         {"valuemicros=#1500", "currency=USD", "precision=#2", "adunitid=admob-rect", "network="}},
        {&Ads_Manager_Admob::HandleAdPaidEventInterstitial,
         {"valuemicros=#1500", "currency=USD", "precision=#2", "adunitid=admob-inter", "network="}},
        {&Ads_Manager_Admob::HandleAdPaidEvent,
         {"valuemicros=#1500", "currency=USD", "precision=#2", "adunitid=admob-rewarded",
          "network=RewardedAdapter"}},
    };
    for (const auto& [handler, expected] : cases) {
        analytics.events.clear();
        (manager.*handler)(value);
        ASSERT_EQ(analytics.events.size(), 1u);
        EXPECT_EQ(analytics.events[0].name, "paid_ad_impression");
        EXPECT_EQ(lines(analytics.events[0].parameters), expected);
    }
    EXPECT_TRUE(log.has(Level::Info, "Received paid event. (currency: USD, value: 1500"));

    // The loaded rewarded ad's own paid event goes the same way.
    analytics.events.clear();
    ads.ad("admob-rewarded")->raisePaid(value);
    ASSERT_EQ(analytics.events.size(), 1u);
    // The rewarded row must stay last in the table, because cases.back() is what the event raised
    // by the ad itself is compared with.
    EXPECT_EQ(lines(analytics.events[0].parameters), cases.back().second);
}

TEST_F(AdsManagerAdmobTest, DevModeSwapsInTheTestUnitsAtCreation) {
    eng::GameObject* go = eng::GameObject::create("Admob");
    // On an inactive object the creation code does not run yet, so DevMode and the units can be
    // set first; activating the object then applies the swap. On an active object DevMode would be
    // set too late.
    go->setActive(false);
    Ads_Manager_Admob* manager = go->addComponent<Ads_Manager_Admob>();
    manager->DevMode = true;
    manager->RewardedInterstitialID_All = "kept";
    manager->BannerID = "replaced";
    go->setActive(true);
    EXPECT_EQ(manager->AppID, Ads_Manager_Admob::kTestAppID);
    EXPECT_EQ(manager->AppOpenID, Ads_Manager_Admob::kTestAppOpenID);
    EXPECT_EQ(manager->BannerID, Ads_Manager_Admob::kTestBannerID);
    EXPECT_EQ(manager->RectangleBannerID, Ads_Manager_Admob::kTestBannerID);
    EXPECT_EQ(manager->IntersititialID, Ads_Manager_Admob::kTestInterstitialID);
    EXPECT_EQ(manager->RewardedID, Ads_Manager_Admob::kTestRewardedID);
    // This unit has no part in the swap and keeps what was set, while banner and rectangle both
    // receive the one banner test unit.
    EXPECT_EQ(manager->RewardedInterstitialID_All, "kept");
}

} // namespace

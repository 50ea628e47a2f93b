// Adsmanager against the scripted SDK: start-up requests, which tier a request shows and what it
// requests again, rewards, the messages of loads and events, banner tiers, and the app-open lifetime.
#include "monetization/adsmanager.h"

#include "engine/core/device.h"
#include "monetization_fixture.h"

#include <gtest/gtest.h>

namespace {

using eng::log::Level;
using game::Adsmanager;
using monetization_test::Calls;

// The first test builds its manager by hand to watch the start-up. The others take one from
// makeAdsManager, whose start-up requests are already out and stay pending until fill or failLoad
// answers them. The fixture keeps SDK calls as text in the order they were made, so tests can
// compare whole call lists.
class AdsmanagerTest : public ::testing::Test, public monetization_test::MonetizationFixture {};

TEST_F(AdsmanagerTest, StartUpInitialisesAndRequestsEveryAdButTheHigherBanners) {
    eng::GameObject* go = eng::GameObject::create("Adsmanager");
    Adsmanager* manager = go->addComponent<Adsmanager>();
    // The units are set between creation and the first frame, because start-up passes them to the
    // SDK in that frame.
    monetization_test::assignUnits(*manager);
    EXPECT_TRUE(ads.calls().empty()) << "start-up waits for the first active frame";
    engine.runFrame();
    // Order counts, because the lists are compared whole. Of the top banners just the low tier is
    // created here; high and medium wait for the first BannerShow. The requests go out although
    // the SDK has not yet reported its initialisation finished.
    EXPECT_EQ(ads.calls(), (Calls{
                               "init",
                               "load app_open app-open",
                               "banner create banner-low top adaptive",
                               "banner load banner-low",
                               "banner create rectangle bottom-right rectangle",
                               "banner load rectangle",
                               "load interstitial interstitial-low",
                               "load interstitial interstitial-high",
                               "load interstitial interstitial-medium",
                               "load rewarded rewarded-high",
                               "load rewarded rewarded-medium",
                               "load rewarded rewarded-low",
                               "load rewarded_interstitial rewarded-inter [hunting-game]",
                           }));
    EXPECT_TRUE(log.has(Level::Info, "Loading the app open ad."));
    EXPECT_TRUE(log.has(Level::Info, "Loading the rewarded interstitial ad."));
    EXPECT_EQ(Adsmanager::instance.get(), manager);
    EXPECT_TRUE(manager->isInvoking("AppOpenDelay"));
    engine.runFor(4.6);
    EXPECT_FALSE(manager->isInvoking("AppOpenDelay")) << "ran 4.5 s after start-up";

    // Still none after 4.6 s, because the subscription depends on the completion callback and not
    // on time.
    EXPECT_EQ(ads.appStateSubscribers(), 0) << "subscribed by the initialisation's completion";
    ads.finishInitialize();
    EXPECT_EQ(ads.appStateSubscribers(), 1);
    ads.setAppState(eng::AppState::Background);
    EXPECT_TRUE(log.has(Level::Info, "App State changed to : Background"));

    // The second manager gets no frame, so it has not subscribed, and the count of 0 after the
    // destroy comes from the first one letting go. instance then becomes null and does not pass to
    // the second.
    Adsmanager* second = eng::GameObject::create("Adsmanager 2")->addComponent<Adsmanager>();
    EXPECT_EQ(Adsmanager::instance.get(), manager) << "a live manager stays registered";
    eng::destroyImmediate(&manager->gameObject());
    EXPECT_EQ(ads.appStateSubscribers(), 0) << "unsubscribed when destroyed";
    EXPECT_FALSE(Adsmanager::instance);
    (void)second;
}

// Which tier a request shows. Units are named "<kind>-<tier>"; `filled` tiers hold a showable ad,
// `unshowable` ones an ad the SDK will not show.
struct TierCase {
    const char* name;
    std::vector<std::string> filled;
    std::vector<std::string> unshowable;
    // When this is not empty, its last entry must be the show, because the rewarded test takes the
    // shown ad's tier from back(). An empty list means no call at all.
    std::vector<std::pair<std::string, std::string>> expected; // (action, tier)
};

// gtest finds this by argument-dependent lookup and uses it in failure texts; without it the
// struct would be printed as raw bytes.
void PrintTo(const TierCase& c, std::ostream* os) {
    *os << c.name;
}

class TierChoice : public ::testing::TestWithParam<TierCase>, public monetization_test::MonetizationFixture {
protected:
    // The calls a request makes for the kind ("interstitial" or "rewarded").
    Calls expectedFor(const std::string& kind) const {
        Calls out;
        for (const auto& [action, tier] : GetParam().expected) {
            // A recorded load names format and unit, as in "load rewarded rewarded-high", while
            // show and destroy name the unit alone, as in "show rewarded-high". Building the text
            // here lets one table serve both kinds.
            out.push_back(action == "load" ? "load " + kind + " " + kind + "-" + tier
                                           : action + " " + kind + "-" + tier);
        }
        return out;
    }
    // Tiers in neither list keep their start-up request unanswered, so the manager holds no ad for
    // them. The clears at the end leave only what the show itself does.
    void prepare(Adsmanager&, const std::string& kind) {
        for (const std::string& tier : GetParam().filled) {
            ads.fill(kind + "-" + tier);
        }
        for (const std::string& tier : GetParam().unshowable) {
            ads.fill(kind + "-" + tier)->canShow = false;
        }
        ads.clearCalls();
        log.clear();
    }
};

TEST_P(TierChoice, InterstitialShowsTheHighestReadyTierAndRequestsTheHigherOnes) {
    Adsmanager& manager = makeAdsManager();
    prepare(manager, "interstitial");
    manager.ShowAdmobIntersititial();
    EXPECT_EQ(ads.calls(), expectedFor("interstitial"));
    if (GetParam().expected.empty()) {
        EXPECT_TRUE(log.lines().empty()) << "nothing to show logs nothing";
    }
}

TEST_P(TierChoice, RewardedStoresTheNumberFirstAndGrantsOnlyThroughTheReward) {
    Adsmanager& manager = makeAdsManager();
    prepare(manager, "rewarded");
    // 99 differs from the number asked for, so finding 7 afterwards proves the store, even in the
    // case with no ad loaded.
    game::RewardedData::RewardedIndex = 99;
    manager.ShowRewardedAd(7);
    EXPECT_EQ(game::RewardedData::RewardedIndex, 7) << "stored even when nothing can be shown";
    EXPECT_EQ(ads.calls(), expectedFor("rewarded"));
    EXPECT_TRUE(videoGrants.empty());
    if (GetParam().expected.empty()) {
        return;
    }
    eng::FakeFullScreenAd* shown = ads.ad("rewarded-" + GetParam().expected.back().second);
    ASSERT_TRUE(shown && shown->hasRewardCallback());
    // The ad's own amount of 2.5 reaches only the log; the grant is made with 7, the stored
    // number.
    shown->earnReward({"coins", 2.5});
    EXPECT_EQ(videoGrants, (std::vector<int>{7}));
    EXPECT_TRUE(log.has(Level::Info, "Rewarded ad rewarded the user. Type: coins, amount: 2.5."));
}

// The highest showable tier wins, and the tiers above it are requested before it is shown. In
// HighHeldButNotShowable the held ad is destroyed ahead of its new request, while medium, holding
// nothing, is just requested. With nothing loaded, no request is made either.
INSTANTIATE_TEST_SUITE_P(
    Tiers, TierChoice,
    ::testing::Values(TierCase{"AllLoaded", {"low", "medium", "high"}, {}, {{"show", "high"}}},
                      TierCase{"MediumAndLow", {"low", "medium"}, {}, {{"load", "high"}, {"show", "medium"}}},
                      TierCase{
                          "OnlyLow", {"low"}, {}, {{"load", "high"}, {"load", "medium"}, {"show", "low"}}},
                      TierCase{"HighHeldButNotShowable",
                               {"low"},
                               {"high"},
                               {{"destroy", "high"}, {"load", "high"}, {"load", "medium"}, {"show", "low"}}},
                      TierCase{"NoneLoaded", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsmanagerTest, AShownTierIsRequestedAgainOnlyAfterItClosesOrFailsToOpen) {
    Adsmanager& manager = makeAdsManager();
    fill({"interstitial-low", "interstitial-medium", "interstitial-high", "rewarded-high"});
    ads.clearCalls();
    manager.ShowAdmobIntersititial();
    EXPECT_EQ(ads.calls(), (Calls{"show interstitial-high"}));
    // A tier is replaced when its showing ends, not when it starts: up to this event the list
    // holds the show alone. The loaded low and medium ads are left as they are.
    ads.ad("interstitial-high")->raiseClosed();
    EXPECT_EQ(ads.calls(), (Calls{"show interstitial-high", "destroy interstitial-high",
                                  "load interstitial interstitial-high"}));

    ads.clearCalls();
    manager.ShowRewardedAd(4);
    // Failing to open ends a showing as closing does: the ad is destroyed and its tier requested
    // again, and the stored number 4 leads to no grant.
    ads.ad("rewarded-high")->raiseFailedToOpen("Timeout");
    EXPECT_EQ(ads.calls(),
              (Calls{"show rewarded-high", "destroy rewarded-high", "load rewarded rewarded-high"}));
    EXPECT_TRUE(log.has(Level::Error, "Rewarded ad failed to open full screen content with error : Timeout"));
    EXPECT_TRUE(videoGrants.empty()) << "closed or failed before the reward: nothing granted";
}

// A second show while a video plays used to pick a lower tier and request the higher ones again, which
// destroyed the video on screen with its reward; an interstitial asked for meanwhile was refused by the
// SDK and its loaded ad thrown away. Now nothing happens until the ad on screen has closed.
TEST_F(AdsmanagerTest, WhileAFullScreenAdIsOnScreenEveryShowDoesNothing) {
    Adsmanager& manager = makeAdsManager();
    // The high video stays unfilled, so the first show picks medium. One ad of each other format
    // is ready, which means that the silence below comes from the video on screen and not from a
    // lack of ads.
    fill({"rewarded-low", "rewarded-medium", "interstitial-low", "rewarded-inter", "app-open"});
    manager.ShowRewardedAd(6);
    EXPECT_TRUE(manager.fullScreenAdShowing());
    ads.clearCalls();
    manager.ShowRewardedAd(2);
    manager.ShowAdmobIntersititial();
    manager.ShowRewardedInterstitialAd(4);
    manager.ShowAppOpenAd();
    EXPECT_TRUE(ads.calls().empty()) << "no show, no new request, nothing destroyed";
    // Here the number must not be stored. A show with no ad loaded does store it, but with a video
    // on screen, writing 2 would make that video's later reward pay 2 in place of 6.
    EXPECT_EQ(game::RewardedData::RewardedIndex, 6) << "the video on screen keeps its reward number";

    ads.ad("rewarded-medium")->earnReward({"coins", 1});
    EXPECT_EQ(videoGrants, (std::vector<int>{6}));
    ads.ad("rewarded-medium")->raiseClosed();
    EXPECT_FALSE(manager.fullScreenAdShowing());
    ads.clearCalls();
    manager.ShowAdmobIntersititial();
    EXPECT_EQ(ads.calls(), (Calls{"load interstitial interstitial-high",
                                  "load interstitial interstitial-medium", "show interstitial-low"}));
    // No close event follows a failed opening here, so the failure itself has to release the
    // screen; otherwise later shows would stay blocked.
    ads.ad("interstitial-low")->raiseFailedToOpen("Timeout");
    EXPECT_FALSE(manager.fullScreenAdShowing()) << "a failed show leaves the screen free";
}

TEST_F(AdsmanagerTest, LoadsWriteTheirFormatsMessagesAndFailuresAreRetriedAfterAWait) {
    makeAdsManager();
    const struct {
        const char* unit;
        const char* loaded;
        const char* failed;
    } cases[] = {
        {"app-open", "App open ad loaded with response : ", "app open ad failed to load an ad with error : "},
        {"interstitial-medium",
         "Interstitial ad loaded with response : ", "interstitial ad failed to load an ad with error : "},
        {"rewarded-low",
         "Rewarded ad loaded with response : ", "Rewarded ad failed to load an ad with error : "},
        {"rewarded-inter", "Rewarded interstitial ad loaded with response : ",
         "rewarded interstitial ad failed to load an ad with error : "},
    };
    for (const auto& c : cases) {
        eng::FakeFullScreenAd* ad = ads.fill(c.unit);
        ASSERT_TRUE(ad);
        EXPECT_TRUE(log.has(Level::Info, std::string(c.loaded) + ad->response)) << c.unit;
        // Closing the ad makes the manager request the unit again, which gives failLoad a pending
        // request to answer.
        ad->raiseClosed(); // requests the tier again
        // The last argument marks the failure as no fill, which is logged as Info; the second
        // round leaves it out and gets an Error. No time passes in this loop, so the four retry
        // waits start together.
        ads.failLoad(c.unit, "No fill.", true);
        EXPECT_TRUE(log.has(Level::Info, std::string(c.failed) + "No fill.")) << c.unit;
        EXPECT_EQ(log.count(Level::Error), 0) << c.unit << ": no fill is a normal outcome, not an error";
        EXPECT_EQ(ads.pendingLoads(c.unit), 0) << c.unit << " is not requested again at once";
        EXPECT_EQ(ads.ad(c.unit), nullptr) << c.unit << " stays empty meanwhile";
    }
    // Each is asked again after the first wait, and after a second failure only after twice as long.
    engine.runFor(game::Adsmanager::kFullScreenRetryFirstSeconds + 0.1);
    for (const auto& c : cases) {
        EXPECT_EQ(ads.pendingLoads(c.unit), 1) << c.unit;
        ads.failLoad(c.unit, "Network error.");
        EXPECT_TRUE(log.has(Level::Error, std::string(c.failed) + "Network error.")) << c.unit;
    }
    // The second wait is twice the first, so after the first wait + 0.1 s nothing is pending yet.
    // The next run brings the total to twice the first + 0.1 s, just past the end.
    engine.runFor(game::Adsmanager::kFullScreenRetryFirstSeconds + 0.1);
    EXPECT_EQ(ads.pendingLoads("rewarded-low"), 0) << "the second wait is longer";
    engine.runFor(game::Adsmanager::kFullScreenRetryFirstSeconds);
    EXPECT_EQ(ads.pendingLoads("rewarded-low"), 1);
    EXPECT_TRUE(ads.fill("rewarded-low"));
}

TEST_F(AdsmanagerTest, FullScreenEventsWriteTheNounOfTheirAd) {
    makeAdsManager();
    const struct {
        const char* unit;
        const char* noun;
    } ads_[] = {{"app-open", "App open ad"},
                {"interstitial-high", "Interstitial ad"},
                {"rewarded-medium", "Rewarded ad"},
                {"rewarded-inter", "Rewarded interstitial ad"}};
    for (const auto& a : ads_) {
        eng::FakeFullScreenAd* ad = ads.fill(a.unit);
        ASSERT_TRUE(ad);
        // Cleared after the fill, whose own loaded message would otherwise be counted with the
        // four event lines.
        log.clear();
        ad->raisePaid({1800, "USD", 1});
        ad->raiseImpression();
        ad->raiseClicked();
        ad->raiseOpened();
        const std::string n = a.noun;
        EXPECT_EQ(log.lines().size(), 4u);
        EXPECT_TRUE(log.has(Level::Info, n + " paid 1800 USD.")) << n;
        EXPECT_TRUE(log.has(Level::Info, n + " recorded an impression.")) << n;
        EXPECT_TRUE(log.has(Level::Info, n + " was clicked.")) << n;
        EXPECT_TRUE(log.has(Level::Info, n + " full screen content opened.")) << n;
        ads.clearCalls();
        ad->raiseClosed();
        EXPECT_TRUE(log.has(Level::Info, n + " full screen content closed.")) << n;
        // rfind with position 0 can match at the start only, so this asks whether the last call
        // begins with "load ".
        EXPECT_EQ(ads.calls().back().rfind("load ", 0), 0u) << n << " is reloaded after it closes";
        EXPECT_EQ(ads.pendingLoads(a.unit), 1);
    }
}

TEST_F(AdsmanagerTest, TheRewardedInterstitialStoresItsNumberAndPaysItsOwnDispatch) {
    Adsmanager& manager = makeAdsManager();
    // The request from start-up is still unanswered, so there is no ad to show. The show below
    // stores 5 regardless and makes no request of its own.
    EXPECT_FALSE(manager.rewardedInterstitialReady());
    manager.ShowRewardedInterstitialAd(5);
    EXPECT_EQ(game::RewardedInterstitialData::RewardedInterstitialIndex, 5);
    EXPECT_TRUE(ads.calls().empty());

    ads.fill("rewarded-inter");
    EXPECT_TRUE(manager.rewardedInterstitialReady());
    log.clear();
    manager.ShowRewardedInterstitialAd(4);
    EXPECT_EQ(ads.calls(), (Calls{"show rewarded-inter"}));
    ads.ad("rewarded-inter")->earnReward({"coins", 1});
    EXPECT_EQ(interstitialGrants, (std::vector<int>{4}));
    EXPECT_TRUE(videoGrants.empty());
    EXPECT_TRUE(log.lines().empty()) << "the rewarded interstitial's reward logs nothing";
}

TEST_F(AdsmanagerTest, BannerShowPicksTheViewByExistenceAndHideHidesTheHighestView) {
    Adsmanager& manager = makeAdsManager();
    // After start-up only the low view exists, so it is shown and the two higher views are created
    // for later. From then on high exists and is picked, loaded or not. Hiding works on the
    // highest view alone, so the low banner shown earlier remains visible.
    manager.BannerShow();
    EXPECT_EQ(ads.calls(), (Calls{"banner show banner-low", "banner create banner-high top adaptive",
                                  "banner load banner-high", "banner create banner-medium top adaptive",
                                  "banner load banner-medium"}));
    ads.clearCalls();
    manager.BannerShow();
    EXPECT_EQ(ads.calls(), (Calls{"banner show banner-high"})) << "shown although its ad has not loaded";
    ads.clearCalls();
    manager.BannerHide();
    EXPECT_EQ(ads.calls(), (Calls{"banner hide banner-high"}));
    EXPECT_TRUE(ads.banner("banner-low")->visible()) << "the low banner shown first stays up";

    ads.clearCalls();
    manager.RectangleBannerShow();
    manager.RectangleBannerHide();
    EXPECT_EQ(ads.calls(), (Calls{"banner show rectangle", "banner hide rectangle"}));
}

TEST_F(AdsmanagerTest, AFailedTopBannerIsAskedAgainAfterAWaitThatDoublesButTheRectangleIsNot) {
    makeAdsManager();
    const Calls again{"banner destroy banner-low", "banner create banner-low top adaptive",
                      "banner load banner-low"};
    float wait = game::Adsmanager::kBannerRetryFirstSeconds;
    // With a first wait of w the rounds wait w, 2w and 4w. Each is checked 0.1 s before and 0.1 s
    // after its end, and the next failure is raised only then, so the surplus does not add up.
    for (int attempt = 0; attempt < 3; ++attempt, wait *= 2.0f) {
        ads.clearCalls();
        // A fault first, then two times no fill: each is asked again the same way.
        ads.banner("banner-low")->raiseLoadFailed(attempt == 0 ? "Network error." : "No fill.", attempt > 0);
        EXPECT_TRUE(ads.calls().empty()) << "not at once, attempt " << attempt;
        engine.runFor(wait - 0.1);
        EXPECT_TRUE(ads.calls().empty()) << "not before " << wait << " s";
        engine.runFor(0.2);
        EXPECT_EQ(ads.calls(), again) << "after " << wait << " s";
    }
    EXPECT_EQ(log.count(Level::Error), 1) << "the fault; no fill is a normal outcome";
    EXPECT_TRUE(log.has(Level::Error, "Banner view failed to load an ad with error : Network error."));
    EXPECT_TRUE(log.has(Level::Info, "Banner view failed to load an ad with error : No fill."));

    // A load puts the wait back to the first.
    ads.banner("banner-low")->raiseLoaded();
    ads.clearCalls();
    // The no-fill argument is left out, so this is logged as an Error: the flag decides, not the
    // text. The rectangle's failure below counts the same way, which makes three errors with the
    // network fault. Had the load not reset the wait, it would be longer than the first and the
    // list would still be empty.
    ads.banner("banner-low")->raiseLoadFailed("No fill.");
    engine.runFor(game::Adsmanager::kBannerRetryFirstSeconds + 0.1);
    EXPECT_EQ(ads.calls(), again);

    ads.clearCalls();
    ads.banner("rectangle")->raiseLoadFailed("No fill.");
    // Waiting past the longest retry wait shows that no retry is pending for the rectangle at all.
    engine.runFor(game::Adsmanager::kBannerRetryMaxSeconds + 1.0);
    EXPECT_TRUE(ads.calls().empty());
    EXPECT_EQ(log.count(Level::Error), 3);

    log.clear();
    // Fetched anew, because each retry destroyed the earlier view and created another.
    eng::FakeBannerView* low = ads.banner("banner-low");
    low->response = "{\"ResponseId\":\"b1\"}";
    low->raiseLoaded();
    low->raisePaid({120, "USD", 1});
    EXPECT_TRUE(log.has(Level::Info, "Banner view loaded an ad with response : {\"ResponseId\":\"b1\"}"));
    EXPECT_TRUE(log.has(Level::Info, "Banner view paid 120 USD."));
    ads.clearCalls();
    ads.banner("rectangle")->raiseClosed();
    EXPECT_TRUE(ads.calls().empty()) << "the rectangle is not requested again after closing";
    ads.banner("banner-low")->raiseClosed();
    EXPECT_EQ(ads.calls().size(), 3u) << "a top banner is";
    // The four are the load, the payment and the two closings. The low banner's three calls,
    // destroy, create and load, come at once after its close, without the wait that follows a
    // failure.
    EXPECT_EQ(log.count(Level::Info), 4);
}

TEST_F(AdsmanagerTest, TheAppOpenAdStopsCountingAsAvailableFourHoursAfterItLoaded) {
    Adsmanager& manager = makeAdsManager();
    const std::int64_t loadedAt = eng::Device::ticksFromCivil(2025, 3, 1, 21, 30, 0);
    // Set before the fill, because the ad's age is counted from the device clock at the moment it
    // loads.
    engine.device().setClockOverride(loadedAt);
    EXPECT_FALSE(manager.IsAdAvailable()) << "none held";
    eng::FakeFullScreenAd* ad = ads.fill("app-open");
    // The limit itself is excluded: one tick less than the lifetime is still available, exactly
    // the lifetime is not.
    const struct {
        std::int64_t after;
        bool available;
    } cases[] = {{0, true},
                 {Adsmanager::kAppOpenLifetimeTicks - 1, true},
                 {Adsmanager::kAppOpenLifetimeTicks, false},
                 {Adsmanager::kAppOpenLifetimeTicks * 10, false}};
    for (const auto& c : cases) {
        engine.device().setClockOverride(loadedAt + c.after);
        EXPECT_EQ(manager.IsAdAvailable(), c.available) << c.after;
    }
    // Back at the load time the age is 0, so only canShow can make the answer false.
    engine.device().setClockOverride(loadedAt);
    ad->canShow = false;
    EXPECT_FALSE(manager.IsAdAvailable()) << "the SDK must also say it can be shown";
    EXPECT_EQ(ads.calls(), Calls{}) << "availability requests nothing";
}

} // namespace

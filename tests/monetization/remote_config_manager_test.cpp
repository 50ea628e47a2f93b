// The placement switchboard: each placement reads its own key at the moment of the call and makes one
// request; the start routine's order and its early ends.
#include "monetization/remote_config_manager.h"

#include "monetization_fixture.h"

#include <gtest/gtest.h>

#include <any>

namespace {

using eng::log::Level;
using game::RemoteConfigManager;
using monetization_test::Calls;

// The kind of ad request a placement must lead to; it selects the expected call list in requestOf.
enum class Ask { Rectangle, Interstitial, TopBanner };

// One row of the placement table. The member pointer lets a single loop call any placement on the
// same switchboard.
struct Placement {
    void (RemoteConfigManager::*operation)();
    const char* key;
    Ask ask;
};

// The table is both the list of placements to try and the list of bystanders that must stay
// silent, so a new placement needs a row here to be covered in either role. Each key has to be
// distinct, or two rows would answer to the same setting.
const Placement kPlacements[] = {
    {&RemoteConfigManager::ShowRectangle_Pause, "Rec_OnPause", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_Achievements, "Rec_OnAchievements", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_Complete, "Rec_OnComplete", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_Fail, "Rec_OnFail", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_Setting, "Rec_OnSetting", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_Loading, "Rec_OnLoading", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_Exit, "Rec_OnExit", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_ObjectivePanel, "Rec_OnObjective", Ask::Rectangle},
    {&RemoteConfigManager::ShowRectangle_RateUs, "Rec_OnRateUs", Ask::Rectangle},
    {&RemoteConfigManager::Show_Admob_Interstitial_Restart, "Int_Restart", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Home, "Int_Home", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Next, "Int_Next", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Win, "Int_Win", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Lose, "Int_Lose", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_EnvironmentSelection, "Int_EnviSel", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_WeatherSelection, "Int_WeatherSelection",
     Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_DinoThemeSelection, "Int_DinoThemeSelection",
     Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Pause, "Int_Pause", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Exit, "Int_Exit", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_MainMenu_GamePlay, "Int_MainMenu_GamePlay",
     Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_MainMenu, "Int_MainMenu", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_GunSkinSelection, "Int_GunSkinPanel", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_CharacterSelection, "Int_CharacterSelPanel",
     Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_ModeSelection, "Int_ModeSelection", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_LevelSelection, "Int_LevelsSelection", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_PlayerSelection, "Int_PlayerSelection", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Setting, "Int_Setting", Ask::Interstitial},
    {&RemoteConfigManager::Show_Admob_Interstitial_Complete, "Int_Complete", Ask::Interstitial},
    {&RemoteConfigManager::ShowTopBanner_Menu, "Banner_MainMenu", Ask::TopBanner},
    {&RemoteConfigManager::ShowTopBanner_GamePlay, "Banner_Gameplay", Ask::TopBanner},
    {&RemoteConfigManager::ShowTopBanner_Splash, "Banner_Splash", Ask::TopBanner},
};

class SwitchboardTest : public ::testing::Test, public monetization_test::MonetizationFixture {
protected:
    // A switchboard whose start routine has run, beside an Adsmanager holding a showable high
    // interstitial, a low banner and the rectangle; the call list starts clean.
    RemoteConfigManager& makeSwitchboard() {
        // The ads side is ready before the switchboard exists, so a placement that asks for an ad
        // finds one to show.
        makeAdsManager();
        ads.fill("interstitial-high");
        RemoteConfigManager* rc =
            eng::GameObject::create("RemoteConfigManager")->addComponent<RemoteConfigManager>();
        engine.runFrames(5); // the start routine waits a frame for each service step
        // Shows that the start routine got as far as subscribing within those frames, and
        // subscribed once. Without it, a routine that stopped early would surface only as puzzling
        // results later.
        EXPECT_EQ(config.subscribers(), 1);
        // Setting up makes calls of its own; the tests compare whole call lists, so these must go.
        ads.clearCalls();
        config.calls.clear();
        return *rc;
    }

    // Puts back a showable high interstitial after one was shown.
    void rearmInterstitial() {
        eng::FakeFullScreenAd* high = ads.ad("interstitial-high");
        // An interstitial that is still showable is left alone, which is the case after a
        // rectangle, a banner or a placement whose key was false. Only the list is cleared then.
        if (high && !high->canShowAd()) {
            high->raiseClosed();
            ads.fill("interstitial-high");
        }
        // Cleared last, so that calls caused by closing and refilling do not count towards the
        // next case.
        ads.clearCalls();
    }

    // The exact call list for a rectangle or an interstitial. A top banner gets an empty list,
    // because its caller checks only the start of the first call and does not use this result.
    static Calls requestOf(Ask ask) {
        switch (ask) {
            case Ask::Rectangle:
                return {"banner show rectangle"};
            case Ask::Interstitial:
                return {"show interstitial-high"};
            case Ask::TopBanner:
                break;
        }
        return {};
    }
};

// Works through every pairing of key and placement. With 31 rows, each round sets one key, calls
// the 30 other placements, expects silence, and then calls the one that owns the key. A placement
// that reads a neighbour's key fails in that neighbour's round.
TEST_F(SwitchboardTest, EveryPlacementAsksOnlyWhenItsOwnKeyIsTrue) {
    RemoteConfigManager& rc = makeSwitchboard();
    for (const Placement& p : kPlacements) {
        (rc.*p.operation)();
    }
    EXPECT_TRUE(ads.calls().empty()) << "every key reads false without a configuration";

    for (const Placement& p : kPlacements) {
        // The whole map is replaced, so the key of the previous round does not stay true.
        config.values.booleans = {{p.key, true}};
        for (const Placement& other : kPlacements) {
            if (&other != &p) {
                (rc.*other.operation)();
            }
        }
        // Checked before the owner is called, otherwise a stray request could not be told from the
        // owner's.
        EXPECT_TRUE(ads.calls().empty()) << "only " << p.key << " is true";
        (rc.*p.operation)();
        // For a banner only the first call is fixed, and only up to its prefix: which banner unit
        // is shown, and what calls follow, is left open.
        if (p.ask == Ask::TopBanner) {
            ASSERT_FALSE(ads.calls().empty()) << p.key;
            EXPECT_EQ(ads.calls().front().rfind("banner show banner-", 0), 0u) << p.key;
        } else {
            EXPECT_EQ(ads.calls(), requestOf(p.ask)) << p.key;
        }
        rearmInterstitial();
    }
}

// No key is set here, so every show operation would be silent, yet both hides reach the ads
// client. The banner that is hidden is the low one the fixture loaded.
TEST_F(SwitchboardTest, HideOperationsForwardWithoutAnyKey) {
    RemoteConfigManager& rc = makeSwitchboard();
    rc.HideRectangle();
    rc.HideTopBanner();
    EXPECT_EQ(ads.calls(), (Calls{"banner hide rectangle", "banner hide banner-low"}));
}

TEST_F(SwitchboardTest, AConfigurationFetchedMidRunTakesEffectAtTheNextCall) {
    RemoteConfigManager& rc = makeSwitchboard();
    rc.Show_Admob_Interstitial_Pause();
    EXPECT_TRUE(ads.calls().empty());
    // Cleared so that the "Sub" looked for below can come only from the fetch completed here.
    log.clear();
    // The first list holds the booleans and the second the integers. No frame runs between this
    // and the next call, so the new value has to be read when the placement is called.
    config.completeFetch({{{"Int_Pause", true}}, {}});
    EXPECT_TRUE(log.has(Level::Info, "Sub"));
    rc.Show_Admob_Interstitial_Pause();
    EXPECT_EQ(ads.calls(), (Calls{"show interstitial-high"}));
}

// The test makes the two calls itself, in the order used for pausing. The four combinations show
// that neither key influences the other placement: with only Int_Pause true, the list is the
// interstitial alone.
TEST_F(SwitchboardTest, PausingAsksForTheInterstitialFirstThenTheRectangle) {
    RemoteConfigManager& rc = makeSwitchboard();
    const struct {
        bool interstitial;
        bool rectangle;
        Calls calls;
    } cases[] = {
        {true, true, {"show interstitial-high", "banner show rectangle"}},
        {true, false, {"show interstitial-high"}},
        {false, true, {"banner show rectangle"}},
        {false, false, {}},
    };
    for (const auto& c : cases) {
        config.values.booleans = {{"Int_Pause", c.interstitial}, {"Rec_OnPause", c.rectangle}};
        rc.Show_Admob_Interstitial_Pause();
        rc.ShowRectangle_Pause();
        // The two flags are printed side by side on failure, so "10" means the interstitial was on
        // and the rectangle off.
        EXPECT_EQ(ads.calls(), c.calls) << c.interstitial << c.rectangle;
        rearmInterstitial();
    }
}

// Notes how many ad requests had been made when a given line was written.
class RequestsAtLine final : public eng::log::Sink {
public:
    // Registers itself with the log for exactly its own lifetime. The destructor must take it out
    // again, since the log would otherwise be left with a pointer to a dead object.
    RequestsAtLine(const eng::FakeAdsSdk& ads, std::string line) : m_ads(ads), m_line(std::move(line)) {
        eng::log::addSink(this);
    }
    ~RequestsAtLine() override { eng::log::removeSink(this); }
    void write(Level level, std::string_view text) override {
        // Both level and text must match, so the same words written as Info would leave the list
        // empty and fail the test.
        if (level == Level::Error && text == m_line) {
            seenAfter.push_back(static_cast<int>(m_ads.calls().size()));
        }
    }
    // One entry per matching line. A single 0 therefore says two things: the line was written
    // once, and no ad request had been made by then.
    std::vector<int> seenAfter;

private:
    // Held by reference, because the count must be read when the line arrives, not when the sink
    // is created.
    const eng::FakeAdsSdk& m_ads;
    std::string m_line;
};

TEST_F(SwitchboardTest, ExitAndSplashWriteTheirLineBeforeTheRequestOnlyWhenTheirKeyIsTrue) {
    RemoteConfigManager& rc = makeSwitchboard();
    const struct {
        void (RemoteConfigManager::*operation)();
        const char* key;
        const char* line;
    } cases[] = {
        {&RemoteConfigManager::Show_Admob_Interstitial_Exit, "Int_Exit", "Inter Exit"},
        {&RemoteConfigManager::ShowTopBanner_Splash, "Banner_Splash", "Banner Called Splash"},
    };
    for (const auto& c : cases) {
        for (const bool on : {false, true}) {
            // Created inside the loop, so every run starts with an empty list and the previous
            // sink is already unregistered.
            RequestsAtLine watch(ads, c.line);
            config.values.booleans = {{c.key, on}};
            (rc.*c.operation)();
            if (on) {
                EXPECT_EQ(watch.seenAfter, std::vector<int>{0}) << c.line << " comes before the request";
                EXPECT_FALSE(ads.calls().empty());
            } else {
                EXPECT_TRUE(watch.seenAfter.empty()) << c.line;
                EXPECT_TRUE(ads.calls().empty());
            }
            rearmInterstitial();
        }
    }
}

// The first four flags set up the services before the routine starts; the call list and
// keptAcrossLoads are what must come out.
struct StartCase {
    const char* name;
    bool online;
    bool signedIn;
    bool initOk;
    bool signInOk;
    Calls calls;
    bool keptAcrossLoads;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartRoutine : public ::testing::TestWithParam<StartCase>,
                     public monetization_test::MonetizationFixture {};

// Runs the start routine once per case, with every completion held back so that it advances one
// service step at a time.
TEST_P(StartRoutine, FetchesTwiceAndStopsAtAFailedStep) {
    const StartCase& c = GetParam();
    // Everything the services will answer is set before the object is created, because creation
    // itself already fetches and reads the video counts.
    engine.device().setInternetReachableOverride(c.online);
    config.signedIn = c.signedIn;
    config.initializeResult = {c.initOk, c.initOk ? "" : "services unavailable"};
    config.signInResult = {c.signInOk, c.signInOk ? "" : "sign-in refused"};
    config.values.integers = {{"AnimalModeVideos", 2}, {"SafariModeVideos", 3}, {"DroneModeVideos", 4}};
    config.holdCompletions = true;
    engine.scenes().registerScene("Next", [](eng::Scene&, std::any&) {});

    RemoteConfigManager* rc =
        eng::GameObject::create("RemoteConfigManager")->addComponent<RemoteConfigManager>();
    // From here to the loop no frame has run, so the instance, the first fetch and the three
    // counts must all be in place as soon as the component is added.
    EXPECT_EQ(RemoteConfigManager::instance.get(), rc);
    EXPECT_EQ(config.calls, Calls{"fetch"}) << "a fetch at creation";
    EXPECT_EQ(rc->AnimalModeVideos, 2);
    EXPECT_EQ(rc->SafariModeVideos, 3);
    EXPECT_EQ(rc->DroneModeVideos, 4);
    // Each round lets the routine reach its next wait and then releases it. Four rounds are enough
    // for the longest case, which has to get through initialisation, sign-in and the second fetch.
    for (int i = 0; i < 4; ++i) {
        engine.runFrames(5);
        config.releaseCompletions(); // each service step waits for its completion
    }
    engine.runFrames(2);
    EXPECT_EQ(config.calls, c.calls);
    EXPECT_TRUE(config.lastUserAttributes().empty() && config.lastAppAttributes().empty());
    // Matters for the offline case: the routine looked at the connection once and does not take up
    // the skipped steps later.
    engine.device().setInternetReachableOverride(true);
    engine.runFrames(10);
    EXPECT_EQ(config.calls, c.calls) << "coming online later asks for nothing more in this run";

    engine.scenes().loadScene("Next");
    engine.runFrame();
    // The loaded scene is empty, so the instance can be set only if the object outlived the old
    // scene. The cases expect that exactly where the routine got to its second fetch.
    EXPECT_EQ(static_cast<bool>(RemoteConfigManager::instance), c.keptAcrossLoads);
}

// Being offline is not a failure: initialisation and sign-in are skipped, but subscribing and the
// second fetch still happen. A failed initialisation or sign-in ends the routine before it
// subscribes. An existing sign-in leaves out the signIn call alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartRoutine,
    ::testing::Values(
        StartCase{
            "Online", true, false, true, true, {"fetch", "initialize", "signIn", "subscribe", "fetch"}, true},
        StartCase{
            "AlreadySignedIn", true, true, true, true, {"fetch", "initialize", "subscribe", "fetch"}, true},
        StartCase{"Offline", false, false, true, true, {"fetch", "subscribe", "fetch"}, true},
        StartCase{"InitialisationFails", true, false, false, true, {"fetch", "initialize"}, false},
        StartCase{"SignInFails", true, false, true, false, {"fetch", "initialize", "signIn"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Hands the handler a failed response directly. The outcome makes no difference to it: exactly one
// line appears, at Info level.
TEST_F(SwitchboardTest, TheFetchHandlerOnlyWritesSub) {
    RemoteConfigManager& rc = makeSwitchboard();
    log.clear();
    rc.Intialize_Ads(
        {eng::RemoteConfigResponse::Origin::Remote, eng::RemoteConfigResponse::Status::Failed, "", {}});
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "Sub");
    EXPECT_EQ(log.lines()[0].level, Level::Info);
}

} // namespace

// The simulated ad network: latency, seeded fill, refusals, the countdown that a reward depends on,
// banners on the overlay, and application-state relays — all delivered at a later frame.
#include "platform/ads_sim/ads_sim.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using eng::AdFormat;
using eng::AdsSim;

// Records what the simulation asks the overlay to draw.
class RecordingOverlay final : public eng::AdOverlay {
public:
    // Kept apart from the overlay because the simulation takes ownership of the overlay. The test
    // holds the state and can still read it after the simulation has gone.
    struct State {
        eng::AdOverlayInput* input = nullptr;
        bool card = false;
        int countdown = -1;
        bool rewardEarned = false;
        std::map<std::uint64_t, eng::BannerPosition> banners;
    };
    explicit RecordingOverlay(State& state) : m_state(state) {}
    // Keeps the simulation's input so that a test can press close as the player would. The pointer
    // is good only while that simulation exists.
    void attach(eng::AdOverlayInput& input) override { m_state.input = &input; }
    void showFullScreen(const eng::AdCard&) override { m_state.card = true; }
    void setCountdown(int secondsLeft, bool rewardEarned) override {
        m_state.countdown = secondsLeft;
        m_state.rewardEarned = rewardEarned;
    }
    // Clears the reward mark along with the card but leaves the last countdown. The reward test
    // relies on this: after closing, rewardEarned must read false.
    void hideFullScreen() override {
        m_state.card = false;
        m_state.rewardEarned = false;
    }
    void showBanner(std::uint64_t id, eng::BannerSize, eng::BannerPosition position,
                    const std::string&) override {
        // Keyed by banner id, so showing the same banner again replaces its entry instead of
        // adding a second one.
        m_state.banners[id] = position;
    }
    void hideBanner(std::uint64_t id) override { m_state.banners.erase(id); }

private:
    State& m_state;
};

eng::AdUnitSettings unit(double fillRate, double latency,
                         std::optional<eng::AdUnitKind> kind = std::nullopt) {
    eng::AdUnitSettings u;
    u.fillRate = fillRate;
    u.latencySeconds = latency;
    u.adapter = "Test.Adapter";
    u.kind = kind;
    // The reward cases are built around this length: watching for 1.0 s is too short, 2.2 s and
    // 3.0 s are enough.
    u.lengthSeconds = 2.0;
    u.valueMicros = 1800;
    u.rewardType = "coins";
    u.rewardAmount = 3;
    return u;
}

class AdsSimTest : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // The frame length must agree with the 0.05 that step counts in, or the seconds passed to step
    // would not be the seconds that elapse.
    AdsSimTest() : TestEngine(0.05) {}

    // Belongs to the fixture, so it outlives the simulations, which are local to the tests and
    // write to it through their overlay.
    RecordingOverlay::State overlay;

    // A simulation that the test pumps itself (see step), so each case can choose how ads close.
    std::unique_ptr<AdsSim> makeSim(bool closeWhenDone = true, std::uint64_t seed = 7) {
        eng::AdsSimOptions options;
        // The units differ in what the tests need: "video" and "banner" have a latency, "half" and
        // "never" have a limited fill rate and no kind, so they accept any format.
        options.settings.units = {
            {"video", unit(1.0, 0.5, eng::AdUnitKind::Rewarded)},
            {"inter", unit(1.0, 0.0, eng::AdUnitKind::Interstitial)},
            {"half", unit(0.5, 0.0)},
            {"never", unit(0.0, 0.0)},
            {"banner", unit(1.0, 0.3, eng::AdUnitKind::Banner)},
        };
        options.closeWhenDone = closeWhenDone;
        options.overlay = std::make_unique<RecordingOverlay>(overlay);
        options.seed = seed;
        return std::make_unique<AdsSim>(std::move(options));
    }

    // Runs frames for `seconds` of real time, the simulation taking its turn at the start of each.
    void step(AdsSim& s, double seconds) {
        // The small margin absorbs rounding in the running sum. step(0.45) must run nine frames; a
        // sum that came out a hair below 0.45 would otherwise add a tenth.
        for (double t = 0; t < seconds - 1e-9; t += 0.05) {
            // The engine's clock moves first, then the simulation looks at it. This simulation is
            // not registered with the engine, so without the second call nothing would ever
            // complete.
            engine.runFrame();
            s.frameBegin();
        }
    }

    // Loads one ad and runs frames until the load completes.
    std::unique_ptr<eng::FullScreenAd> loadNow(AdsSim& s, AdFormat format, const std::string& id,
                                               std::string* error = nullptr, bool* noFill = nullptr) {
        // Stays null when the load is refused, which is how callers recognise a failure.
        std::unique_ptr<eng::FullScreenAd> out;
        bool done = false;
        s.load(format, id, {}, [&](std::unique_ptr<eng::FullScreenAd> ad, std::optional<eng::AdError> e) {
            out = std::move(ad);
            // The outputs are written only on an error, so a caller's starting value survives a
            // successful load.
            if (error && e) {
                *error = e->message;
            }
            if (noFill && e) {
                *noFill = e->noFill;
            }
            done = true;
        });
        // Gives up after 100 frames, or 5 seconds, so a load that never completes fails the test
        // instead of hanging it.
        for (int i = 0; i < 100 && !done; ++i) {
            step(s, 0.05);
        }
        return out;
    }

    // Handlers that append the event names to `events`.
    eng::FullScreenAdEvents recorder() {
        // The handlers write to the fixture's list, so the order across different events can be
        // compared as one sequence.
        eng::FullScreenAdEvents e;
        e.paid = [this](const eng::AdValue& v) { events.push_back("paid " + std::to_string(v.valueMicros)); };
        e.impressionRecorded = [this] { events.push_back("impression"); };
        e.fullScreenContentOpened = [this] { events.push_back("opened"); };
        e.fullScreenContentClosed = [this] { events.push_back("closed"); };
        e.fullScreenContentFailed = [this](const eng::AdError& err) {
            events.push_back("failed: " + err.message);
        };
        return e;
    }
    // The reward arrives through the callback given to show, not through the event handlers.
    // Writing to the same list shows where it falls among them. The amount is cut to a whole
    // number, so 3 reads "reward coins 3".
    std::function<void(const eng::AdReward&)> rewardRecorder() {
        return [this](const eng::AdReward& r) {
            events.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
    }

    std::vector<std::string> events;
};

TEST_F(AdsSimTest, ALoadCompletesAfterTheUnitsLatencyAndNeverInsideTheCall) {
    auto s = makeSim();
    bool done = false;
    std::unique_ptr<eng::FullScreenAd> ad;
    s->load(AdFormat::Rewarded, "video", {},
            [&](std::unique_ptr<eng::FullScreenAd> a, std::optional<eng::AdError>) {
                ad = std::move(a);
                done = true;
            });
    EXPECT_FALSE(done);
    // Nine frames make 0.45 s, just short of the 0.5 s latency; the two frames after that bring it
    // to 0.55 s.
    step(*s, 0.45);
    EXPECT_FALSE(done) << "0.5 s latency";
    step(*s, 0.1);
    ASSERT_TRUE(done);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->canShowAd());
    EXPECT_EQ(ad->adUnitId(), "video");
    EXPECT_EQ(ad->mediationAdapterClassName(), "Test.Adapter");
    EXPECT_NE(ad->responseInfo().find("\"MediationAdapterClassName\":\"Test.Adapter\""), std::string::npos);
}

TEST_F(AdsSimTest, FillFollowsTheRateAndRepeatsForTheSameSeed) {
    const auto fills = [this](std::uint64_t seed) {
        // A new simulation each time, so that its random sequence starts again from the seed.
        auto s = makeSim(true, seed);
        std::string pattern;
        for (int i = 0; i < 64; ++i) {
            s->load(AdFormat::Interstitial, "half", {},
                    [&](std::unique_ptr<eng::FullScreenAd> ad, std::optional<eng::AdError>) {
                        pattern += ad ? '1' : '0';
                    });
        }
        // The unit has no latency, so one frame delivers all 64 answers.
        step(*s, 0.05);
        return pattern;
    };
    const std::string a = fills(11);
    ASSERT_EQ(a.size(), 64u);
    const auto filled = std::count(a.begin(), a.end(), '1');
    // About 32 fills are expected. The bounds of a quarter and three quarters leave ample room for
    // chance while still catching a rate that is ignored or always met.
    EXPECT_GT(filled, 16);
    EXPECT_LT(filled, 48);
    EXPECT_EQ(fills(11), a) << "same seed, same answers";
    EXPECT_NE(fills(12), a);
}

// Separates faults in the request, which are an unknown unit or the wrong format, from an ordinary
// lack of fill. Only the latter sets noFill.
TEST_F(AdsSimTest, LoadsThatCannotFillSayWhy) {
    auto s = makeSim();
    const struct {
        AdFormat format;
        const char* unit;
        const char* error;
        bool noFill; // a normal outcome rather than a fault
    } cases[] = {
        {AdFormat::Interstitial, "nope", "Ad unit \"nope\" is not configured.", false},
        {AdFormat::Interstitial, "banner", "Ad unit \"banner\" serves banner ads, not interstitial ads.",
         false},
        {AdFormat::AppOpen, "video", "Ad unit \"video\" serves rewarded ads, not app open ads.", false},
        {AdFormat::Rewarded, "never", "No fill.", true},
    };
    for (const auto& c : cases) {
        std::string error;
        // Starts as the opposite of the expected value, so the check passes only if the callback
        // really set it.
        bool noFill = !c.noFill;
        EXPECT_FALSE(loadNow(*s, c.format, c.unit, &error, &noFill)) << c.unit;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(noFill, c.noFill) << c.unit;
    }
}

// The unit's countdown is 2 seconds. Closing after 1.0 s still gives the impression and its
// payment but no reward; after 3.0 s the reward comes, whether or not the card has been closed.
TEST_F(AdsSimTest, ARewardedAdPaysOnlyWhenItsCountdownHasRunOut) {
    const struct {
        bool closeWhenDone;
        double watch;      // seconds of real time before the player acts
        bool playerCloses; // then presses close
        std::vector<std::string> events;
    } cases[] = {
        {true, 2.2, false, {"opened", "impression", "paid 1800", "reward coins 3", "closed"}},
        {false, 1.0, true, {"opened", "impression", "paid 1800", "closed"}},
        {false, 3.0, false, {"opened", "impression", "paid 1800", "reward coins 3"}},
        {false, 3.0, true, {"opened", "impression", "paid 1800", "reward coins 3", "closed"}},
    };
    for (const auto& c : cases) {
        events.clear();
        auto s = makeSim(c.closeWhenDone);
        std::unique_ptr<eng::FullScreenAd> ad = loadNow(*s, AdFormat::Rewarded, "video");
        ASSERT_TRUE(ad);
        // Set before showing so that the first event, "opened", is not missed.
        ad->setEventHandlers(recorder());
        ad->show(rewardRecorder());
        EXPECT_TRUE(events.empty()) << "never inside the call";
        EXPECT_TRUE(overlay.card);
        EXPECT_FALSE(ad->canShowAd()) << "an ad is shown once";
        step(*s, c.watch);
        if (c.playerCloses) {
            // A press makes sense only while a card is up, so the case stops here if the ad has
            // already closed itself.
            ASSERT_TRUE(s->fullScreenAdShowing());
            overlay.input->closePressed();
        }
        // The press only asks for closing; the resulting events are delivered at a later frame.
        step(*s, 0.1);
        EXPECT_EQ(events, c.events) << "watched " << c.watch << " s";
        EXPECT_EQ(overlay.card, s->fullScreenAdShowing());
        // True only in the third case, where 3.0 s were watched and the card is still up. In the
        // others the ad was closed, and hiding the card resets the mark.
        EXPECT_EQ(overlay.rewardEarned, c.watch > 2.0 && s->fullScreenAdShowing());
    }
}

TEST_F(AdsSimTest, AnAdThatCannotOpenReportsWhy) {
    // Cards stay up until closed, so the first ad is still showing when the second one tries.
    auto s = makeSim(false);
    std::unique_ptr<eng::FullScreenAd> first = loadNow(*s, AdFormat::Interstitial, "inter");
    std::unique_ptr<eng::FullScreenAd> second = loadNow(*s, AdFormat::Interstitial, "inter");
    ASSERT_TRUE(first && second);
    first->show();
    // Only the second ad reports at this point, which keeps the first ad's own opening events out
    // of the list.
    second->setEventHandlers(recorder());
    second->show();
    step(*s, 0.05);
    EXPECT_EQ(events, (std::vector<std::string>{"failed: Another full screen ad is already showing."}));

    events.clear();
    first->setEventHandlers(recorder());
    // The first ad's card is still on screen, yet the answer is that it has already been shown:
    // that reason takes precedence over another ad showing.
    first->show();
    step(*s, 0.05);
    EXPECT_EQ(events, (std::vector<std::string>{"failed: The ad has already been shown."}));
}

TEST_F(AdsSimTest, ADestroyedAdReportsNothingMore) {
    auto s = makeSim();
    std::unique_ptr<eng::FullScreenAd> ad = loadNow(*s, AdFormat::Rewarded, "video");
    ASSERT_TRUE(ad);
    ad->setEventHandlers(recorder());
    ad->show(rewardRecorder());
    // Destroyed before any frame has run, so even the events already due from show must be
    // dropped.
    ad.reset();
    step(*s, 3.0);
    EXPECT_TRUE(events.empty());
    // Three seconds have passed against a 2 second countdown, so the simulation closed the card
    // without its ad object.
    EXPECT_FALSE(s->fullScreenAdShowing()) << "the card still runs out and closes";
}

TEST_F(AdsSimTest, ABannerIsOnScreenWhileShownAndHoldingAnAd) {
    auto s = makeSim();
    std::unique_ptr<eng::BannerView> view =
        s->createBannerView("banner", eng::BannerSize::MediumRectangle, eng::BannerPosition::BottomRight);
    std::vector<std::string> seen;
    eng::BannerViewEvents e;
    e.loaded = [&] { seen.push_back("loaded"); };
    e.impressionRecorded = [&] { seen.push_back("impression"); };
    e.paid = [&](const eng::AdValue& v) { seen.push_back("paid " + v.currencyCode); };
    view->setEventHandlers(e);
    // Showing comes before loading on purpose: the request to be visible is remembered and takes
    // effect once an ad arrives.
    view->show();
    view->loadAd({});
    EXPECT_EQ(s->bannersOnScreen(), 0) << "shown, but no ad yet";
    EXPECT_TRUE(view->responseInfo().empty());
    // Longer than the unit's latency of 0.3 s.
    step(*s, 0.4);
    EXPECT_EQ(s->bannersOnScreen(), 1);
    ASSERT_EQ(overlay.banners.size(), 1u);
    EXPECT_EQ(overlay.banners.begin()->second, eng::BannerPosition::BottomRight);
    EXPECT_FALSE(view->responseInfo().empty());
    // Hiding and showing again keeps the same ad, so neither a second impression nor a second
    // payment may follow.
    view->hide();
    view->show();
    step(*s, 0.1);
    // The settings name no currency, so USD is the default.
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "impression", "paid USD"}))
        << "one impression per ad";
    // Destroying the view takes the banner off the overlay at once, with no frame in between.
    view.reset();
    EXPECT_TRUE(overlay.banners.empty());
    EXPECT_EQ(s->bannersOnScreen(), 0);
}

TEST_F(AdsSimTest, ApplicationPauseReachesSubscribersAtTheNextFrame) {
    eng::AdsSimOptions options;
    // Registered with the engine, unlike the simulations from makeSim, because the engine has to
    // pass on the pause and run its frames. The engine owns it, and the test keeps only a
    // reference.
    AdsSim& s = engine.addSystem(std::make_unique<AdsSim>(std::move(options)));
    std::vector<eng::AppState> states;
    const eng::AdSubscription sub =
        s.subscribeAppStateChanged([&](eng::AppState st) { states.push_back(st); });
    engine.runFrame();
    engine.setApplicationPaused(true);
    // The change has been noted but not delivered; subscribers hear of it during the next frame.
    EXPECT_TRUE(states.empty());
    engine.runFrame();
    engine.setApplicationPaused(false);
    engine.runFrame();
    EXPECT_EQ(states, (std::vector<eng::AppState>{eng::AppState::Background, eng::AppState::Foreground}));
    s.unsubscribeAppStateChanged(sub);
    engine.setApplicationPaused(true);
    engine.runFrame();
    // The pause after unsubscribing adds nothing to the two states already received.
    EXPECT_EQ(states.size(), 2u);
}

TEST(BannerRect, PlacesEachSizeInItsPlace) {
    using eng::BannerPosition;
    using eng::BannerSize;
    // Rectangles are x, y, width and height, with y growing downwards. Bottom right on 1280 by 720
    // gives 1280 - 300 = 980 and 720 - 250 = 470; the centred one starts at (1280 - 300) / 2 =
    // 490. A full-width banner takes its height from the canvas: 90 on the large one and 50 on the
    // small one, where it starts at 300 - 50 = 250.
    const struct {
        BannerSize size;
        BannerPosition position;
        glm::vec2 canvas;
        glm::vec4 rect;
    } cases[] = {
        {BannerSize::AnchoredAdaptiveFullWidth, BannerPosition::Top, {1280, 720}, {0, 0, 1280, 90}},
        {BannerSize::AnchoredAdaptiveFullWidth, BannerPosition::Bottom, {400, 300}, {0, 250, 400, 50}},
        {BannerSize::MediumRectangle, BannerPosition::BottomRight, {1280, 720}, {980, 470, 300, 250}},
        {BannerSize::MediumRectangle, BannerPosition::TopLeft, {1280, 720}, {0, 0, 300, 250}},
        {BannerSize::MediumRectangle, BannerPosition::Top, {1280, 720}, {490, 0, 300, 250}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::bannerRect(c.size, c.position, c.canvas), c.rect);
    }
}

} // namespace

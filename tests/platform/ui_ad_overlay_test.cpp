// The simulated ads on the UI: the card's countdown and close control through real hit-testing, the
// backdrop that keeps touches from the game, banners at their places, and survival across scene loads.
#include "platform/ads_sim/ui_ad_overlay.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "platform/ads_sim/ads_sim.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <any>

namespace {

// Runs the ad simulator with its real overlay and a real UI system, so clicks in these tests pass
// through the same hit-testing as a player's.
class UiAdOverlayTest : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    UiAdOverlayTest() : TestEngine(0.05) {
        eng::AdsSimOptions options;
        eng::AdUnitSettings video;
        video.fillRate = 1.0;
        video.adapter = "Test.Adapter";
        video.kind = eng::AdUnitKind::Rewarded;
        video.lengthSeconds = 2.0;
        // Copied from the video unit, so the banner shares its other settings and differs in kind
        // alone.
        eng::AdUnitSettings banner = video;
        banner.kind = eng::AdUnitKind::Banner;
        options.settings.units = {{"video", video}, {"banner", banner}};
        options.closeWhenDone = false;
        auto overlay = std::make_unique<eng::UiAdOverlay>();
        // The pointer has to be taken before the move, which leaves the local unique_ptr empty. It
        // does not own the overlay; ownership goes on to the simulator with the options.
        ui = overlay.get();
        options.overlay = std::move(overlay);
        sim = &engine.addSystem(std::make_unique<eng::AdsSim>(std::move(options)));
        uiSystem = &engine.addSystem(std::make_unique<eng::UiSystem>());
    }

    glm::vec2 centre(eng::GameObject& go) {
        // Brings the layout up to date first, since the rectangle of something just created could
        // otherwise be stale.
        uiSystem->refresh();
        return go.getComponent<eng::UiRect>()->rect().center();
    }

    // Loads the rewarded video and shows it, its events recorded in `events`; null if it did not load.
    std::unique_ptr<eng::FullScreenAd> showVideo() {
        std::unique_ptr<eng::FullScreenAd> ad;
        sim->load(
            eng::AdFormat::Rewarded, "video", {},
            [&](std::unique_ptr<eng::FullScreenAd> a, std::optional<eng::AdError>) { ad = std::move(a); });
        // The callback hands the ad over through the captured local, so a frame has to pass before
        // the result is checked.
        engine.runFrame();
        if (!ad) {
            return nullptr;
        }
        eng::FullScreenAdEvents handlers;
        handlers.fullScreenContentClosed = [this] { events.push_back("closed"); };
        handlers.clicked = [this] { events.push_back("clicked"); };
        // Set before the ad is shown, so that nothing it reports can be missed.
        ad->setEventHandlers(handlers);
        ad->show([this](const eng::AdReward&) { events.push_back("reward"); });
        engine.runFrame();
        return ad;
    }

    // These three pointers do not own what they point to; the engine holds the two systems, and
    // they are set in the constructor.
    eng::AdsSim* sim = nullptr;
    eng::UiSystem* uiSystem = nullptr;
    eng::UiAdOverlay* ui = nullptr;
    std::vector<std::string> events;
};

TEST_F(UiAdOverlayTest, TheCardCountsDownAndItsCloseControlClosesTheAd) {
    const std::unique_ptr<eng::FullScreenAd> ad = showVideo();
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ui->closeButton());
    EXPECT_EQ(ui->countdownText(), "Reward in 2 s - closing now forfeits it");

    // The click returns false because no control took it, yet the next check finds the pointer
    // over the UI: that is how the backdrop keeps a touch from the game without acting on it.
    EXPECT_FALSE(uiSystem->clickAt({8.0f, 8.0f})) << "the backdrop takes the touch and does nothing";
    EXPECT_TRUE(uiSystem->isPointerOverUi({8.0f, 8.0f}));
    EXPECT_TRUE(uiSystem->clickAt({640.0f, 400.0f})) << "the card itself";
    engine.runFrame();
    // A single entry, so the click on the backdrop left no event behind.
    EXPECT_EQ(events, std::vector<std::string>{"clicked"});
    EXPECT_TRUE(sim->fullScreenAdShowing());

    EXPECT_TRUE(uiSystem->clickAt(centre(ui->closeButton()->gameObject())));
    engine.runFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "closed"})) << "closed early: no reward";
    EXPECT_FALSE(sim->fullScreenAdShowing());
    EXPECT_EQ(ui->closeButton(), nullptr);
    // The same corner as before the ad was closed, so the backdrop must have gone with the card.
    EXPECT_FALSE(uiSystem->isPointerOverUi({8.0f, 8.0f})) << "the game gets its touches back";
}

TEST_F(UiAdOverlayTest, BannersSitAtTheirPlacesAndSurviveSceneLoads) {
    std::vector<std::unique_ptr<eng::BannerView>> views;
    views.push_back(sim->createBannerView("banner", eng::BannerSize::AnchoredAdaptiveFullWidth,
                                          eng::BannerPosition::Top));
    views.push_back(
        sim->createBannerView("banner", eng::BannerSize::MediumRectangle, eng::BannerPosition::BottomRight));
    for (auto& v : views) {
        v->show();
        v->loadAd({});
    }
    // The scene builds nothing, so any banner found after the load has been carried over from
    // before it.
    engine.scenes().registerScene("Next", [](eng::Scene&, std::any&) {});
    engine.scenes().loadScene("Next");
    engine.runFrames(2);
    ASSERT_TRUE(ui->root());
    std::vector<eng::Image*> images;
    ui->root()->getComponentsInChildren(images);
    std::vector<eng::CanvasRect> rects;
    uiSystem->refresh();
    for (eng::Image* image : images) {
        // The search returns all images under the overlay's root, so the banners are picked out by
        // object name.
        if (image->gameObject().name() == "Banner") {
            rects.push_back(image->rect());
        }
    }
    ASSERT_EQ(rects.size(), 2u);
    // The order follows creation: the top banner was made first. It spans the full canvas width of
    // 1280.
    EXPECT_EQ(rects[0], (eng::CanvasRect{0.0f, 0.0f, 1280.0f, 90.0f}));
    // The bottom right place on a 1280 x 720 canvas: 1280 - 300 = 980 and 720 - 250 = 470.
    EXPECT_EQ(rects[1], (eng::CanvasRect{980.0f, 470.0f, 300.0f, 250.0f}));

    std::vector<std::string> seen;
    eng::BannerViewEvents handlers;
    handlers.clicked = [&] { seen.push_back("clicked"); };
    handlers.fullScreenContentClosed = [&] { seen.push_back("closed"); };
    views[1]->setEventHandlers(handlers);
    // This point lies inside the second banner, which covers x from 980 to 1280 and y from 470 to
    // 720.
    EXPECT_TRUE(uiSystem->clickAt({1100.0f, 600.0f}));
    engine.runFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"clicked", "closed"}));

    // Two ways to take a banner off the screen: hiding a view that lives on, and destroying the
    // view.
    views[0]->hide();
    views[1].reset();
    engine.runFrame();
    EXPECT_EQ(sim->bannersOnScreen(), 0);
    // The point lies in the strip of 90 the top banner occupied, so a hidden banner no longer
    // takes touches.
    EXPECT_FALSE(uiSystem->isPointerOverUi({640.0f, 20.0f}));
}

} // namespace

namespace {

TEST_F(UiAdOverlayTest, TheKeysReachTheCloseControlAndNeverTheAdsOwnClickAreas) {
    std::unique_ptr<eng::BannerView> banner =
        sim->createBannerView("banner", eng::BannerSize::AnchoredAdaptiveFullWidth, eng::BannerPosition::Top);
    banner->show();
    banner->loadAd({});
    engine.runFrames(2);
    // A banner can be clicked by touch but is no stop for the focus, so with nothing else on
    // screen the move fails.
    EXPECT_FALSE(uiSystem->moveFocus(eng::FocusMove::Next)) << "a banner alone gives the focus nothing";

    const std::unique_ptr<eng::FullScreenAd> ad = showVideo();
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ui->closeButton());
    // The test has not moved the focus since the ad appeared; showing the ad put it on the close
    // control.
    EXPECT_EQ(uiSystem->focusedControl(), ui->closeButton());
    for (eng::FocusMove move : {eng::FocusMove::Next, eng::FocusMove::Down, eng::FocusMove::Left}) {
        uiSystem->moveFocus(move);
        EXPECT_EQ(uiSystem->focusedControl(), ui->closeButton()) << "the only control of the ad";
    }
    EXPECT_TRUE(uiSystem->activateFocus());
    engine.runFrame();
    // Neither a click nor a reward is recorded: the keys closed the ad directly, and before its
    // countdown had ended.
    EXPECT_EQ(events, std::vector<std::string>{"closed"});
    EXPECT_FALSE(sim->fullScreenAdShowing());
}

} // namespace

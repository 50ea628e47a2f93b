// The splash (logo, then the timed bar while the menu loads held back) and the boot card's delayed load.
#include "game/load_main_menu.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/loading.h"
#include "game/loading_bar.h"
#include "monetization/firebase_initializer.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

// The analytics fake comes before the engine among the bases, so it is still there while the
// engine is torn down.
class SplashTest : public ::testing::Test,
                   protected test_support::FakeAnalyticsService,
                   protected test_support::TestEngine<> {
protected:
    SplashTest() {
        engine.scenes().setDeterministic(true);
        engine.scenes().registerScene("Splash", [this](eng::Scene&, std::any&) { buildSplash(); });
    }
    // The time scale is global, so it is put back even when a test stops early, and cannot slow
    // down the next one.
    ~SplashTest() override { eng::Time::setTimeScale(1.0f); }

    void buildSplash() {
        eng::GameObject::create("FirebaseInitializer")->addComponent<game::FirebaseInitializer>();
        game::LoadMainMenu* s = eng::GameObject::create("LoadMainMenu")->addComponent<game::LoadMainMenu>();
        s->companyLogoDelayTime = 2.0f;
        s->compnayLogo = eng::GameObject::create("Logo");
        eng::GameObject* loading = eng::GameObject::create("Loading");
        s->gameLoading = loading;
        // Text, bar and TapToPlay are children of the loading object, so switching that one object
        // shows or hides the whole screen.
        s->LoadingText = eng::GameObject::create("LoadingText", &loading->transform())
                             ->addComponent<eng::Text>("Loading 0");
        s->LoadingBar =
            eng::GameObject::create("LoadingBar", &loading->transform())->addComponent<eng::Image>();
        s->LoadingBar->setFillMethod(eng::FillMethod::Horizontal);
        s->LoadingBar->setFillAmount(0.0f);
        // Shown at first, so that hiding it is seen.
        s->TapToPlay = eng::GameObject::create("TapToPlay", &loading->transform());
        // Hiding the parent leaves the children's own flags alone: TapToPlay still reports itself
        // active until the splash hides it.
        loading->setActive(false);
        splash = s;
    }

    // Kept out of the constructor so that a test can run the splash with no menu scene registered.
    void registerMenu() {
        engine.scenes().registerScene("MainMenu",
                                      [](eng::Scene&, std::any&) { eng::GameObject::create("MenuMarker"); });
    }

    std::string scene() { return engine.world().activeScene().name(); }
    int splashLoadingEvents() const {
        int n = 0;
        for (const std::string& name : analytics.names()) {
            // Only the ending is compared, because the event names carry a prefix in front of it.
            n += name.ends_with("_Splash_Loading") ? 1 : 0;
        }
        return n;
    }
    // Converts seconds to frames at 60 per second; the added half rounds to the nearest frame, so
    // 2.0 gives 120.
    int seconds(double s) { return static_cast<int>(s * 60.0 + 0.5); }

    eng::Ref<game::LoadMainMenu> splash;
};

TEST_F(SplashTest, LogoThenABarThatRisesFromZeroAndLetsTheMenuInOnlyWhenFull) {
    registerMenu();
    // A slowed clock is left behind on purpose: the splash has to set the scale back to 1 in its
    // first frame.
    eng::Time::setTimeScale(0.25f);
    engine.scenes().loadScene("Splash");
    engine.runFrame();
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);

    // With the frame above this makes 119, one short of the logo's 120, so the logo must still be
    // showing.
    engine.runFrames(seconds(2.0) - 2);
    EXPECT_TRUE(splash->compnayLogo->activeSelf());
    EXPECT_FALSE(splash->gameLoading->activeSelf());
    EXPECT_FALSE(splash->operation) << "nothing loads while the logo shows";
    // The switch may come a frame or so later, so the loop waits for it, but gives up at 2.2
    // seconds.
    while (!splash->gameLoading->activeSelf()) {
        engine.runFrame();
        ASSERT_LT(engine.clock().time(), 2.2);
    }
    EXPECT_FALSE(splash->compnayLogo->activeSelf());
    ASSERT_TRUE(splash->operation);
    // The load has begun but is held back, so the menu cannot appear before the bar is full.
    EXPECT_FALSE(splash->operation->allowSceneActivation);
    EXPECT_EQ(splashLoadingEvents(), 1);

    std::vector<std::string> labels;
    float lastFill = -1.0f;
    // This copy keeps the load alive for the checks below after the splash has let go of its own
    // pointer.
    const std::shared_ptr<eng::AsyncLoad> load = splash->operation;
    while (scene() == "Splash") {
        engine.runFrame();
        ASSERT_LT(engine.clock().time(), 10.0);
        // The reference turns empty when the menu replaces the scene, which can happen within the
        // frame just run.
        if (!splash) {
            break;
        }
        // A set operation means the bar is still filling. Once the splash has dropped it, the time
        // must be up and activation allowed.
        if (splash->operation) {
            EXPECT_FALSE(load->allowSceneActivation) << "at " << splash->elapsedTime << " s";
            EXPECT_LT(splash->elapsedTime, splash->loadingTime);
            EXPECT_FALSE(splash->TapToPlay->activeSelf());
            // The fill must grow on every frame. Starting lastFill at -1 lets the first frame's
            // zero pass.
            EXPECT_GT(splash->LoadingBar->fillAmount(), lastFill);
            lastFill = splash->LoadingBar->fillAmount();
            EXPECT_FLOAT_EQ(lastFill, splash->elapsedTime / splash->loadingTime);
            labels.push_back(splash->LoadingText->text());
        } else {
            EXPECT_GE(splash->elapsedTime, splash->loadingTime);
            EXPECT_TRUE(load->allowSceneActivation);
        }
    }
    // Five seconds give about 300 frames with one label each. The bound also guards the indexing
    // that follows.
    ASSERT_GT(labels.size(), 200u);
    EXPECT_EQ(labels.front(), "Loading 0") << "the bar's first frame";
    EXPECT_EQ(labels[labels.size() / 2], "Loading 50");
    for (std::size_t i = 1; i < labels.size(); ++i) {
        // The prefix "Loading " has eight characters, so the number begins at position 8.
        EXPECT_GE(std::stoi(labels[i].substr(8)), std::stoi(labels[i - 1].substr(8)));
    }
    engine.runFrame();
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_NE(eng::GameObject::find("MenuMarker"), nullptr);
    EXPECT_NEAR(engine.clock().time(), 7.0, 0.1) << "logo 2 s, then the bar's 5 s";
}

TEST_F(SplashTest, WithoutAMenuSceneTheSplashSaysSoAndStays) {
    engine.scenes().loadScene("Splash");
    // Eight seconds lie past the seven that a full splash takes, so the menu would have appeared
    // by now.
    engine.runFrames(seconds(8.0));
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(splash->gameLoading->activeSelf());
    EXPECT_EQ(splash->LoadingText->text(), "Loading 0");
    EXPECT_TRUE(log.has(eng::log::Level::Error, "LoadMainMenu: the scene \"MainMenu\" is not registered; the "
                                                "splash stays on its loading screen"));
    EXPECT_EQ(splashLoadingEvents(), 1);
}

class Loading : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(Loading, LoadsBuildIndexOneTwoSecondsAfterItStarts) {
    // "Boot" is registered first and "Second" after it, which puts "Second" at index one.
    engine.scenes().registerScene("Boot", [](eng::Scene&, std::any&) {
        eng::GameObject::create("Loading")->addComponent<game::Loading>();
    });
    engine.scenes().registerScene("Second", [](eng::Scene&, std::any&) {});
    engine.scenes().loadScene("Boot");
    // 118 frames are about 1.97 seconds, just before the delay ends; six more reach about 2.07,
    // just after it.
    engine.runFrames(118);
    EXPECT_EQ(engine.world().activeScene().name(), "Boot");
    engine.runFrames(6);
    EXPECT_EQ(engine.world().activeScene().name(), "Second");
}

} // namespace

// The boot scenes as registered: their build order, and the whole road from the title card through the
// consent step and the splash into the main menu, with the shipped consent settings.
#include "content/menu/boot_scenes.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/gdpr_script.h"
#include "game/load_main_menu.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

namespace {

class BootScenesTest : public ::testing::Test,
                       protected test_support::FakeConsentService,
                       protected test_support::TestEngine<> {
protected:
    BootScenesTest() {
        engine.scenes().setDeterministic(true);
        engine.device().setInternetReachableOverride(true);
        game::registerBootScenes(engine.scenes(), ZK_DATA_DIR);
    }

    std::string scene() { return engine.world().activeScene().name(); }

    // Runs frames, answering the consent service, until the scene is `name` (or `seconds` have passed).
    void runUntil(const std::string& name, double seconds) {
        const double end = engine.clock().time() + seconds;
        while (scene() != name && engine.clock().time() < end) {
            consent.deliver();
            engine.runFrame();
        }
    }
};

TEST_F(BootScenesTest, RegisteredInBuildOrder) {
    EXPECT_EQ(engine.scenes().sceneNames(), (std::vector<std::string>{"Boot", "Consent", "Splash"}));
    EXPECT_EQ(log.count(eng::log::Level::Error), 0) << "the shipped consent settings are valid";
}

TEST_F(BootScenesTest, FromTheTitleCardThroughConsentAndSplashIntoTheMenu) {
    engine.scenes().registerScene("MainMenu",
                                  [](eng::Scene&, std::any&) { eng::GameObject::create("MenuMarker"); });
    engine.scenes().loadScene(0);
    engine.runFrames(60);
    EXPECT_EQ(scene(), "Boot");
    EXPECT_NE(eng::GameObject::find("Title"), nullptr);

    runUntil("Consent", 1.5);
    EXPECT_NEAR(engine.clock().time(), 2.0, 0.05);
    // The form is shown and answered (the fake stands in for the player), then "Splash".
    runUntil("Splash", 1.0);
    ASSERT_EQ(scene(), "Splash");
    EXPECT_EQ(consent.calls(),
              (std::vector<std::string>{"update underAge=0 geography=EEA devices=ZK-SIM-5A1D3C7E",
                                        "available", "load", "status", "show", "load", "status"}));

    engine.runFrame();
    auto* splash = eng::findObjectOfType<game::LoadMainMenu>();
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(splash->compnayLogo && splash->gameLoading && splash->LoadingText && splash->LoadingBar &&
                splash->TapToPlay);
    EXPECT_TRUE(splash->compnayLogo->activeInHierarchy());
    EXPECT_FALSE(splash->gameLoading->activeInHierarchy());
    EXPECT_EQ(splash->LoadingText->text(), "Loading 0");
    EXPECT_EQ(splash->LoadingBar->fillMethod(), eng::FillMethod::Horizontal);
    EXPECT_FLOAT_EQ(splash->LoadingBar->fillAmount(), 0.0f);
    EXPECT_FALSE(splash->TapToPlay->activeSelf());

    engine.runFrames(180);
    EXPECT_FALSE(splash->compnayLogo->activeInHierarchy());
    EXPECT_TRUE(splash->gameLoading->activeInHierarchy());
    EXPECT_NE(splash->LoadingText->text(), "Loading 0");
    runUntil("MainMenu", 5.0);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

// Painted ahead on other threads, the title card's and the consent step's backdrops are there, whole,
// when their screens are built; each screen shows its own.
TEST_F(BootScenesTest, BackdropsPaintedAheadAreTheOnesTheScreensShow) {
    game::paintBootPicturesAhead();
    const auto backdrop = [] {
        const eng::GameObject* go = eng::GameObject::find("Backdrop");
        return go ? go->getComponent<eng::Image>()->sprite() : nullptr;
    };
    engine.scenes().loadScene("Boot");
    engine.runFrame();
    const auto title = backdrop();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rgba.size(), static_cast<std::size_t>(title->width * title->height * 4));
    EXPECT_GT(title->width, 0);
    engine.scenes().loadScene("Consent");
    engine.runFrame();
    const auto consentBackdrop = backdrop();
    ASSERT_NE(consentBackdrop, nullptr);
    EXPECT_NE(consentBackdrop, title);
    EXPECT_NE(consentBackdrop->rgba, title->rgba);
    engine.scenes().loadScene("Boot");
    engine.runFrame();
    EXPECT_EQ(backdrop(), title) << "painted once a run";
}

} // namespace

/*
 * Runs the splash in two stages: a timed logo, then a loading bar driven by a clock and not by the
 * real load. gameLoadingDelay creates operation, update advances the bar while operation is set,
 * and AllowSceneActivation releases the scene.
 */
#include "game/load_main_menu.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/loading_bar.h"
#include "monetization/firebase_initializer.h"

namespace game {

void LoadMainMenu::start() {
    eng::Time::setTimeScale(1.0f);
    invoke("gameLoadingDelay", companyLogoDelayTime, &LoadMainMenu::gameLoadingDelay);
}

void LoadMainMenu::gameLoadingDelay() {
    if (compnayLogo) {
        compnayLogo->setActive(false);
    }
    if (gameLoading) {
        gameLoading->setActive(true);
    }
    operation = eng::Engine::current().scenes().loadSceneAsync(kMenuScene);
    if (operation) {
        // Held back at once, so that a quick load cannot swap the scene while the bar is still
        // running.
        operation->allowSceneActivation = false;
    } else {
        eng::log::error(eng::cat("LoadMainMenu: the scene \"", kMenuScene,
                                 "\" is not registered; the splash stays on its loading screen"));
    }
    if (FirebaseInitializer* analytics = FirebaseInitializer::instance.get()) {
        analytics->Splash_Loading();
    }
}

void LoadMainMenu::AllowSceneActivation() {
    if (operation) {
        operation->allowSceneActivation = true;
    }
}

void LoadMainMenu::update() {
    if (!operation || operation->isDone()) {
        return;
    }
    elapsedTime += eng::Time::deltaTime();
    const float progress = loadingProgress(elapsedTime, loadingTime);
    // With loadingTime 5, an elapsedTime of 2.5 gives progress 0.5 and "Loading 50"; at 5 the
    // scene is released. Dropping operation makes later frames return at the top, so the release
    // happens once.
    if (progress >= 1.0f) {
        AllowSceneActivation();
        operation.reset();
        return;
    }
    if (LoadingText) {
        LoadingText->setText(loadingLabel(progress));
    }
    if (LoadingBar) {
        LoadingBar->setFillAmount(progress);
    }
    if (TapToPlay) {
        TapToPlay->setActive(false);
    }
}

} // namespace game

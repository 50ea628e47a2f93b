// LoadMainMenu: the splash. It shows the maker's logo for companyLogoDelayTime seconds, then the loading
// screen, whose bar runs for loadingTime seconds while "MainMenu" loads in the background with its
// activation held back; the menu replaces the splash once the bar is full and the load is ready.
//
// At start the time scale is set to 1 and gameLoadingDelay is called after companyLogoDelayTime
// (scaled). gameLoadingDelay hides compnayLogo, shows gameLoading, starts the background load and
// reports Splash_Loading to FirebaseInitializer::instance (when there is one). Every frame while the
// load is pending and not done: elapsedTime grows by the frame time, and with progress =
// loadingProgress(elapsedTime, loadingTime) the bar either lets the load activate and forgets it
// (progress >= 1) or writes LoadingText = loadingLabel(progress), LoadingBar's fill = progress and hides
// TapToPlay. When "MainMenu" is not registered the load cannot start: that is logged and the splash
// stays on its loading screen. Unset fields are skipped. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>

namespace eng {
class AsyncLoad;
class GameObject;
class Image;
class Text;
} // namespace eng

namespace game {

class LoadMainMenu : public eng::Component {
public:
    static constexpr const char* kMenuScene = "MainMenu";

    eng::Ref<eng::GameObject> compnayLogo; // logo screen
    eng::Ref<eng::GameObject> gameLoading; // loading screen
    float companyLogoDelayTime = 2.0f;     // seconds the logo stays
    float loadingTime = 5.0f;              // seconds the bar runs
    float elapsedTime = 0.0f;              // seconds since the bar started
    std::shared_ptr<eng::AsyncLoad> operation;
    eng::Ref<eng::Text> LoadingText;
    eng::Ref<eng::Image> LoadingBar; // Horizontal fill
    eng::Ref<eng::GameObject> TapToPlay;

    void gameLoadingDelay();
    // Lets the loaded main menu replace the splash (nothing while no load is pending).
    void AllowSceneActivation();

protected:
    void start() override;
    void update() override;
};

} // namespace game

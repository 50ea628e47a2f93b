// RemoteConfigManager: the placement switchboard. Every ad the game shows at a named moment of play or
// of the menus passes through one of its operations, which reads one boolean key of the remote
// configuration at the moment of the call and, only when it is true, asks Adsmanager for a rectangle, an
// interstitial or the top banner. Every key reads false when the configuration lacks it, so a device
// that never received a configuration shows no placement ad. There is no cap or cooldown: a placement
// whose key is true asks every time.
//
// At creation it registers as `instance` and asks for a configuration fetch; when it first becomes
// active a start routine initialises the platform services and signs in anonymously (when the device is
// online), subscribes Intialize_Ads to completed fetches, fetches again and keeps its object alive across
// scene loads. A failed initialisation or sign-in ends the routine there; the placements keep working.
//
// Reaches the remote-configuration client through RemoteConfigClient::current() and the ad manager
// through Adsmanager::instance; without either a call does nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/remote_config.h"

#include <cstdint>
#include <string_view>

namespace game {

class RemoteConfigManager : public eng::Component {
public:
    // Attributes passed with every fetch; the game sends none.
    struct userAttributes {};
    struct appAttributes {};

    // The registered switchboard; a later one overwrites it.
    static inline eng::Ref<RemoteConfigManager> instance;

    // Values of the integer keys of the same names, read at creation. Nothing reads them.
    std::int32_t AnimalModeVideos = 0;
    std::int32_t SafariModeVideos = 0;
    std::int32_t DroneModeVideos = 0;

    // Rectangle placements.
    void ShowRectangle_Pause();
    void ShowRectangle_Achievements();
    void ShowRectangle_Complete();
    void ShowRectangle_Fail();
    void ShowRectangle_Setting();
    void ShowRectangle_Loading();
    void ShowRectangle_Exit();
    void ShowRectangle_ObjectivePanel();
    void ShowRectangle_RateUs();
    // Always asks Adsmanager to hide the rectangle.
    void HideRectangle();

    // Interstitial placements.
    void Show_Admob_Interstitial_Restart();
    void Show_Admob_Interstitial_Home();
    void Show_Admob_Interstitial_Next();
    void Show_Admob_Interstitial_Win();
    void Show_Admob_Interstitial_Lose();
    void Show_Admob_Interstitial_EnvironmentSelection();
    void Show_Admob_Interstitial_WeatherSelection();
    void Show_Admob_Interstitial_DinoThemeSelection();
    void Show_Admob_Interstitial_Pause();
    // Writes the error-level line "Inter Exit" before asking, when its key is true.
    void Show_Admob_Interstitial_Exit();
    void Show_Admob_Interstitial_MainMenu_GamePlay();
    void Show_Admob_Interstitial_MainMenu();
    void Show_Admob_Interstitial_GunSkinSelection();
    void Show_Admob_Interstitial_CharacterSelection();
    void Show_Admob_Interstitial_ModeSelection();
    void Show_Admob_Interstitial_LevelSelection();
    void Show_Admob_Interstitial_PlayerSelection();
    void Show_Admob_Interstitial_Setting();
    void Show_Admob_Interstitial_Complete();

    // Top banner and app-open.
    void ShowTopBanner_Menu();
    void ShowTopBanner_GamePlay();
    // Writes the error-level line "Banner Called Splash" before asking, when its key is true.
    void ShowTopBanner_Splash();
    // Always asks Adsmanager to hide the top banner.
    void HideTopBanner();
    // Reads "AppOpen" and acts on nothing: the game never shows its app-open ad.
    void AppOpenShow();
    // The hook Adsmanager calls for app-open moments; does nothing (see AppOpenShow).
    void ShowApp_Open();
    void Initialize_Smart_Banner();
    void Initialize_Rec_Banner();

    // Fetch-completed handler: writes "Sub". The response is not inspected.
    void Intialize_Ads(const eng::RemoteConfigResponse& response);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    enum class Ask { Rectangle, Interstitial, TopBanner };
    // Reads key (default false) and, when true, makes the one request of its kind.
    void placement(std::string_view key, Ask ask);
    void fetch();
    eng::Routine runStart();

    eng::ConfigSubscription m_subscription = 0;
};

} // namespace game

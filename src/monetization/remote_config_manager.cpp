/*
 * Gates ad requests on remote configuration and brings the configuration service up. The placement
 * methods each hand placement() a fixed key and a kind of request; it passes the request to
 * Adsmanager when the key is true, while the two hide methods skip the key. Start-up has two
 * stages: awake registers the instance, fetches and reads three counts, then start launches a
 * routine that waits for the service and sign-in before subscribing and fetching again.
 */
#include "monetization/remote_config_manager.h"

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "monetization/adsmanager.h"

#include <memory>
#include <optional>

namespace game {
namespace {

eng::RemoteConfigAttributes toAttributes(RemoteConfigManager::userAttributes) {
    return {};
}
eng::RemoteConfigAttributes toAttributes(RemoteConfigManager::appAttributes) {
    return {};
}

// Waits on the main thread for a service completion and hands back its result.
struct Completion {
    // Shared, because the service may call back after the waiting routine and its Completion are
    // gone; the callback's own copy keeps the slot valid. An empty optional means no answer yet.
    std::shared_ptr<std::optional<eng::ServiceResult>> result =
        std::make_shared<std::optional<eng::ServiceResult>>();
    std::function<void(const eng::ServiceResult&)> callback() const {
        return [r = result](const eng::ServiceResult& value) { *r = value; };
    }
    eng::WaitAwaiter wait() const {
        // Tests stored state, so an answer that arrives before the wait begins still ends it.
        return eng::waitUntil([r = result] { return r->has_value(); });
    }
    // False both before an answer and after a failed one, so ask only once wait() has finished.
    bool ok() const { return result->has_value() && (*result)->ok; }
};

} // namespace

void RemoteConfigManager::awake() {
    instance = this;
    fetch();
    if (eng::RemoteConfigClient* client = eng::RemoteConfigClient::current()) {
        // Reads what the client holds right now, with 0 for a missing key. Intialize_Ads does not
        // refresh these fields, so values brought by a later fetch do not reach them.
        AnimalModeVideos = client->getInt("AnimalModeVideos", 0);
        SafariModeVideos = client->getInt("SafariModeVideos", 0);
        DroneModeVideos = client->getInt("DroneModeVideos", 0);
    }
}

void RemoteConfigManager::start() {
    startRoutine(runStart());
}

void RemoteConfigManager::onDestroy() {
    eng::RemoteConfigClient* client = eng::RemoteConfigClient::current();
    // The handle is still 0 when the routine ended early or has not yet subscribed, and then there
    // is nothing to remove.
    if (client && m_subscription != 0) {
        client->unsubscribeFetchCompleted(m_subscription);
    }
    m_subscription = 0;
}

eng::Routine RemoteConfigManager::runStart() {
    eng::RemoteConfigClient* client = eng::RemoteConfigClient::current();
    if (!client) {
        co_return;
    }
    // Offline, initialisation and sign-in are skipped but the routine still subscribes and
    // fetches. Online, a failure of either returns before those steps and before the object is
    // marked to survive scene loads.
    if (eng::Device::current().internetReachable()) {
        const Completion initialized;
        client->initializeServices(initialized.callback());
        co_await initialized.wait();
        if (!initialized.ok()) {
            co_return;
        }
        // The client may have been replaced while we waited.
        client = eng::RemoteConfigClient::current();
        if (!client) {
            co_return;
        }
        if (!client->isSignedIn()) {
            const Completion signedIn;
            client->signInAnonymously(signedIn.callback());
            co_await signedIn.wait();
            // Looked up again because the pointer from before the wait may be stale; the check
            // below covers both a failed sign-in and a client that has gone.
            client = eng::RemoteConfigClient::current();
            if (!signedIn.ok() || !client) {
                co_return;
            }
        }
    }
    // Subscribing comes before the fetch below so that its completion reaches the handler; the
    // fetch made in awake may already have finished unheard.
    m_subscription =
        client->subscribeFetchCompleted(eng::whileAlive(this, &RemoteConfigManager::Intialize_Ads));
    fetch();
    eng::dontDestroyOnLoad(&gameObject());
}

void RemoteConfigManager::fetch() {
    if (eng::RemoteConfigClient* client = eng::RemoteConfigClient::current()) {
        client->fetchConfigs(toAttributes(userAttributes{}), toAttributes(appAttributes{}));
    }
}

void RemoteConfigManager::Intialize_Ads(const eng::RemoteConfigResponse& /*response*/) {
    eng::log::info("Sub");
}

void RemoteConfigManager::placement(std::string_view key, Ask ask) {
    const eng::RemoteConfigClient* client = eng::RemoteConfigClient::current();
    // A missing client, a missing key and a false value all end here, before any log line or ad
    // request.
    if (!client || !client->getBool(key, false)) {
        return;
    }
    // Logged before Adsmanager is looked up, so the line appears even with no ad manager present.
    // For example, ShowTopBanner_Splash with "Banner_Splash" true logs first, then reaches
    // BannerShow.
    if (key == "Int_Exit") {
        eng::log::error("Inter Exit");
    } else if (key == "Banner_Splash") {
        eng::log::error("Banner Called Splash");
    }
    Adsmanager* ads = Adsmanager::instance.get();
    if (!ads) {
        return;
    }
    switch (ask) {
        case Ask::Rectangle:
            ads->RectangleBannerShow();
            break;
        case Ask::Interstitial:
            ads->ShowAdmobIntersititial();
            break;
        case Ask::TopBanner:
            ads->BannerShow();
            break;
    }
}

void RemoteConfigManager::ShowRectangle_Pause() {
    placement("Rec_OnPause", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_Achievements() {
    placement("Rec_OnAchievements", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_Complete() {
    placement("Rec_OnComplete", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_Fail() {
    placement("Rec_OnFail", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_Setting() {
    placement("Rec_OnSetting", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_Loading() {
    placement("Rec_OnLoading", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_Exit() {
    placement("Rec_OnExit", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_ObjectivePanel() {
    placement("Rec_OnObjective", Ask::Rectangle);
}
void RemoteConfigManager::ShowRectangle_RateUs() {
    placement("Rec_OnRateUs", Ask::Rectangle);
}

// Key strings must match the configuration and do not always follow the method names:
// LevelSelection reads "Int_LevelsSelection" and EnvironmentSelection reads "Int_EnviSel". A
// misspelt key reads as false, so its placement would silently stop asking.
void RemoteConfigManager::Show_Admob_Interstitial_Restart() {
    placement("Int_Restart", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Home() {
    placement("Int_Home", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Next() {
    placement("Int_Next", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Win() {
    placement("Int_Win", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Lose() {
    placement("Int_Lose", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_EnvironmentSelection() {
    placement("Int_EnviSel", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_WeatherSelection() {
    placement("Int_WeatherSelection", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_DinoThemeSelection() {
    placement("Int_DinoThemeSelection", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Pause() {
    placement("Int_Pause", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Exit() {
    placement("Int_Exit", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_MainMenu_GamePlay() {
    placement("Int_MainMenu_GamePlay", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_MainMenu() {
    placement("Int_MainMenu", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_GunSkinSelection() {
    placement("Int_GunSkinPanel", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_CharacterSelection() {
    placement("Int_CharacterSelPanel", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_ModeSelection() {
    placement("Int_ModeSelection", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_LevelSelection() {
    placement("Int_LevelsSelection", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_PlayerSelection() {
    placement("Int_PlayerSelection", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Setting() {
    placement("Int_Setting", Ask::Interstitial);
}
void RemoteConfigManager::Show_Admob_Interstitial_Complete() {
    placement("Int_Complete", Ask::Interstitial);
}

void RemoteConfigManager::ShowTopBanner_Menu() {
    placement("Banner_MainMenu", Ask::TopBanner);
}
void RemoteConfigManager::ShowTopBanner_GamePlay() {
    placement("Banner_Gameplay", Ask::TopBanner);
}
void RemoteConfigManager::ShowTopBanner_Splash() {
    placement("Banner_Splash", Ask::TopBanner);
}

// No key is consulted, so a rectangle shown while its key was true can still be hidden after a
// fetch turns that key false.
void RemoteConfigManager::HideRectangle() {
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->RectangleBannerHide();
    }
}

void RemoteConfigManager::HideTopBanner() {
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->BannerHide();
    }
}

void RemoteConfigManager::AppOpenShow() {
    if (const eng::RemoteConfigClient* client = eng::RemoteConfigClient::current()) {
        [[maybe_unused]] const bool appOpen = client->getBool("AppOpen", false);
    }
}

void RemoteConfigManager::ShowApp_Open() {}
void RemoteConfigManager::Initialize_Smart_Banner() {}
void RemoteConfigManager::Initialize_Rec_Banner() {}

} // namespace game

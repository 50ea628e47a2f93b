// Monetization start-up: installs the local ads, consent, remote-configuration, analytics and notification
// services on the engine and creates the long-lived monetization objects in the first scene that loads.
//
// The program calls installMonetization once, after creating the Engine (best before running its first
// frame; loading the first scene may be requested before or after; if a scene is already active, the
// objects go into it at once). It adds five engine systems — the simulated ad network, the simulated
// consent service, the file-served remote configuration, the JSON-lines analytics client and the
// file-kept notification schedule — and makes them current. Creating the notification client reports (logs)
// the notifications that came due while the game was not running. When the first scene has been built it adds
// to it the objects "RemoteConfigManager", "Adsmanager", "FirebaseInitializer", "RewardedData",
// "RewardedInterstitialData", "Ads_Manager_Admob" and "NotificationHandler", each with its component; they
// are kept alive across later scene loads. The Adsmanager's twelve unit identifiers come from the "adUnits"
// names of the ads settings file; the direct manager's from the names of kAdmobUnitNames.
//
// Files: the ads settings (ads_settings.h), the consent settings (consent_settings.h) and the remote
// configuration (remote_config_file.h) are read from the given paths; the data directory receives
// "analytics.jsonl", "remote_config_cache.json", "notifications.json" and the consent answer
// "consent.json". A missing or malformed ads settings file is reported (naming the file and the
// problem) and the game runs without ads; a bad consent settings file is reported and the consent
// service runs on its defaults (not in the EEA, so no form unless a request's debug settings say so); remote
// configuration errors are handled by its client (the last good one stays in use); a malformed schedule is
// reported and replaced by an empty one.
#pragma once

#include "platform/ads_sim/ad_overlay.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {
class AdsSim;
class ConsentSim;
class LocalRemoteConfig;
class LocalAnalytics;
class LocalNotifications;
} // namespace eng

namespace game {

struct MonetizationConfig {
    std::string dataDir;                                      // must exist
    std::string cacheDir;                                     // the remote configuration's cache; "": dataDir
    std::string remoteConfigPath = "data/remote_config.json"; // --remote-config
    std::string adsSettingsPath = "data/ads_sim.json";        // --ads
    // Empty: "consent_sim.json" in the folder of adsSettingsPath.
    std::string consentSettingsPath;
    // Headless: a shown ad closes itself when its countdown ends. Windowed: the player closes it.
    bool headless = true;
    // Draws the ads in a window; null draws nothing (headless).
    std::unique_ptr<eng::AdOverlay> overlay;
    // Seeds the ad network's random source instead of the settings' seed (e.g. from --seed).
    std::optional<std::uint64_t> seed;
};

// The installed services, owned by the engine; for the built-in player and diagnostics.
struct MonetizationServices {
    eng::AdsSim* ads = nullptr;
    eng::ConsentSim* consent = nullptr;
    eng::LocalRemoteConfig* remoteConfig = nullptr;
    eng::LocalAnalytics* analytics = nullptr;
    eng::LocalNotifications* notifications = nullptr;
};

// Needs a current Engine. Call once per Engine.
MonetizationServices installMonetization(MonetizationConfig config);

// The names under which the Adsmanager's unit identifiers are looked up in "adUnits".
inline constexpr const char* kAdUnitNames[] = {
    "AppOpenID",         "BannerID",         "MediumBannerID",     "HighBannerID",
    "BannerRectangleID", "InterstitialID",   "HighInterstitialID", "MediumInterstitialID",
    "RewardedID",        "MediumRewardedID", "HighRewardedID",     "RewardedInterstitialID",
};

// Ads_Manager_Admob's unit identifiers: each field is looked up in "adUnits" under its "Admob_" name and,
// when that is absent, under the name of the Adsmanager unit of the same kind (so by default both
// managers draw on the same units). Missing both, the field stays empty (not logged).
struct AdmobUnitName {
    const char* field;    // also the "Admob_" + field name
    const char* fallback; // an entry of kAdUnitNames
};
inline constexpr AdmobUnitName kAdmobUnitNames[] = {
    {"AppOpenID", "AppOpenID"},
    {"BannerID", "BannerID"},
    {"RectangleBannerID", "BannerRectangleID"},
    {"IntersititialID", "InterstitialID"},
    {"RewardedID", "RewardedID"},
    {"RewardedInterstitialID_All", "RewardedInterstitialID"},
};

// The notification schedule kept in dataDir, as lines for people (the program's --notifications
// option): what is pending and when it fires, or the problem with the file. Reads only; changes nothing.
std::string describeNotificationSchedule(const std::string& dataDir);

// Creates the long-lived monetization objects in the scene being built or the active scene, with the
// Adsmanager's identifiers taken from adUnits by the names above (a missing name leaves it empty and is
// logged). installMonetization calls this at the first scene load; tests may call it directly.
void createMonetizationObjects(const std::map<std::string, std::string, std::less<>>& adUnits);

} // namespace game

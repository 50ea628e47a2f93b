/*
 * Adds the ads, remote-config, consent, analytics and notification services to the engine,
 * publishes them as the current ones, and creates the game objects of the monetization components
 * once a scene exists. installMonetization() does the first part and ends by adding a bootstrap
 * system, whose first sceneLoaded() call runs createMonetizationObjects(). Ad unit identifiers
 * travel from the ads settings through a map held by the bootstrap into the string fields of the
 * two ad managers. Ads or consent settings that fail to load are logged and replaced by defaults,
 * so start-up goes on.
 */
#include "monetization/monetization_install.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "monetization/ads_manager_admob.h"
#include "monetization/adsmanager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/notification_handler.h"
#include "monetization/remote_config_manager.h"
#include "monetization/rewarded_data.h"
#include "platform/ads_sim/ads_sim.h"
#include "platform/analytics_local/local_analytics.h"
#include "platform/consent_sim/consent_sim.h"
#include "platform/notifications_local/local_notifications.h"
#include "platform/remote_config_local/local_remote_config.h"

#include <chrono>
#include <filesystem>

namespace game {
namespace {

// Maps a settings name to the matching field of ads, or null for an unknown name. The match is by
// position: fields[i] belongs to kAdUnitNames[i], so the two lists must keep the same order and
// length. The returned pointer points into ads and is valid only as long as that component lives.
std::string* unitField(Adsmanager& ads, std::string_view name) {
    std::string* const fields[] = {
        &ads.AppOpenID,         &ads.BannerID,         &ads.MediumBannerID,     &ads.HighBannerID,
        &ads.BannerRectangleID, &ads.InterstitialID,   &ads.HighInterstitialID, &ads.MediumInterstitialID,
        &ads.RewardedID,        &ads.MediumRewardedID, &ads.HighRewardedID,     &ads.RewardedInterstitialID,
    };
    for (std::size_t i = 0; i < std::size(kAdUnitNames); ++i) {
        if (name == kAdUnitNames[i]) {
            return fields[i];
        }
    }
    return nullptr;
}

// Works like unitField, with the order set by kAdmobUnitNames. The name is compared with the bare
// field name, without the "Admob_" prefix that the settings key carries.
std::string* admobUnitField(Ads_Manager_Admob& admob, std::string_view name) {
    std::string* const fields[] = {&admob.AppOpenID,         &admob.BannerID,
                                   &admob.RectangleBannerID, &admob.IntersititialID,
                                   &admob.RewardedID,        &admob.RewardedInterstitialID_All};
    for (std::size_t i = 0; i < std::size(kAdmobUnitNames); ++i) {
        if (name == kAdmobUnitNames[i].field) {
            return fields[i];
        }
    }
    return nullptr;
}

// Waits for the first scene, so that the objects belong to it like any other object of the scene.
class MonetizationBootstrap final : public eng::EngineSystem {
public:
    MonetizationBootstrap(std::map<std::string, std::string, std::less<>> adUnits, std::string settingsPath)
        : m_adUnits(std::move(adUnits)), m_settingsPath(std::move(settingsPath)) {}

    // Can be reached from the engine and directly from installMonetization(); m_done lets only the
    // first call create the objects.
    void sceneLoaded(eng::Scene& /*scene*/) override {
        if (m_done) {
            return;
        }
        // Set before anything is created, so a call arriving during creation would return at once.
        m_done = true;
        // This loop only reports; creation goes ahead with whatever is present. Absent "Admob_"
        // keys are not reported here, since those fields can fall back to another key.
        for (const char* name : kAdUnitNames) {
            if (!m_adUnits.contains(name)) {
                eng::log::error(eng::cat(m_settingsPath, ": \"adUnits\" has no \"", name,
                                         "\"; that ad unit stays empty"));
            }
        }
        createMonetizationObjects(m_adUnits);
    }

private:
    std::map<std::string, std::string, std::less<>> m_adUnits;
    std::string m_settingsPath;
    bool m_done = false;
};

} // namespace

void createMonetizationObjects(const std::map<std::string, std::string, std::less<>>& adUnits) {
    eng::GameObject::create("RemoteConfigManager")->addComponent<RemoteConfigManager>();
    eng::GameObject* adsObject = eng::GameObject::create("Adsmanager");
    Adsmanager* ads = adsObject->addComponent<Adsmanager>();
    // The fields are filled right after the component is added, ahead of its start(), which begins
    // loading ads with them.
    for (const auto& [name, unit] : adUnits) {
        // Keys that unitField does not know are skipped without a message; the map may also hold
        // the "Admob_" keys read further down.
        if (std::string* field = unitField(*ads, name)) {
            *field = unit;
        }
    }
    eng::GameObject::create("FirebaseInitializer")->addComponent<FirebaseInitializer>();
    eng::GameObject::create("RewardedData")->addComponent<RewardedData>();
    eng::GameObject::create("RewardedInterstitialData")->addComponent<RewardedInterstitialData>();

    // The identifiers are in place before awake, which may replace them with the test units.
    eng::GameObject* admobObject = eng::GameObject::create("Ads_Manager_Admob");
    admobObject->setActive(false);
    Ads_Manager_Admob* admob = admobObject->addComponent<Ads_Manager_Admob>();
    for (const AdmobUnitName& unit : kAdmobUnitNames) {
        // A field's own key, "Admob_" plus the field name, wins over the fallback key. If neither
        // is in the map, the field keeps the value it already had.
        auto it = adUnits.find(std::string("Admob_") + unit.field);
        if (it == adUnits.end()) {
            it = adUnits.find(unit.fallback);
        }
        // The result of admobUnitField can be dereferenced unchecked because the name comes from
        // the very table it searches.
        if (it != adUnits.end()) {
            *admobUnitField(*admob, unit.field) = it->second;
        }
    }
    admob->bannerType = Ads_Manager_Admob::BannerType::AdaptiveBanner;
    admob->bannerPosition = Ads_Manager_Admob::BannerPosition::Top;
    // Activation lets awake run, so the identifiers, banner type and position must all be set
    // above this line.
    admobObject->setActive(true);

    eng::GameObject* notificationObject = eng::GameObject::create("NotificationHandler");
    notificationObject->addComponent<NotificationHandler>();
    // The object is marked here by its creator, whereas FirebaseInitializer marks its own object
    // in start().
    eng::dontDestroyOnLoad(notificationObject);
}

namespace {

// The consent settings sit beside the ads settings unless the program names their file.
eng::ConsentSim& installConsent(const MonetizationConfig& config) {
    std::string path = config.consentSettingsPath;
    if (path.empty()) {
        // With ads settings at "data/ads.json" the result is "data/consent_sim.json". A bare
        // "ads.json" has an empty parent path, so the file is looked for in the working directory.
        const std::filesystem::path folder = std::filesystem::path(config.adsSettingsPath).parent_path();
        path = (folder / "consent_sim.json").string();
    }
    eng::ConsentSettingsResult settings = eng::loadConsentSettings(path);
    if (!settings.settings) {
        eng::log::error(eng::cat(settings.error, "; the consent service runs on its default settings"));
        // Fills the optional with defaults so that the dereference below is valid after a failed
        // load.
        settings.settings.emplace();
    }
    eng::ConsentSim& consent =
        eng::Engine::current().addSystem(std::make_unique<eng::ConsentSim>(eng::ConsentSimOptions{
            std::move(*settings.settings), config.dataDir + "/" + eng::kConsentAnswerFile}));
    eng::CurrentService<eng::ConsentInformation>::set(&consent);
    return consent;
}

} // namespace

// Reads the schedule file directly and needs no installed service. A load failure comes back as
// the error text with a line break, in place of the description.
std::string describeNotificationSchedule(const std::string& dataDir) {
    const std::string path = dataDir + "/" + eng::kNotificationScheduleFile;
    const eng::NotificationScheduleParse parse = eng::loadNotificationSchedule(path);
    if (!parse.schedule) {
        return eng::cat(parse.error, "\n");
    }
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return eng::cat(path, ": ", eng::describeSchedule(*parse.schedule, now));
}

// Keeps a fixed order: load settings, add the services, publish them, and only then add the
// bootstrap that creates their users. The engine owns the systems; the returned struct holds plain
// pointers to them.
MonetizationServices installMonetization(MonetizationConfig config) {
    eng::Engine& engine = eng::Engine::current();

    eng::AdsSettingsResult settings = eng::loadAdsSettings(config.adsSettingsPath);
    if (!settings.settings) {
        eng::log::error(eng::cat(settings.error, "; the game runs without ads"));
        settings.settings.emplace();
    }
    // Copied before the settings are moved into adsOptions below, because the bootstrap needs the
    // map as well.
    std::map<std::string, std::string, std::less<>> adUnits = settings.settings->adUnits;
    eng::AdsSimOptions adsOptions;
    adsOptions.settings = std::move(*settings.settings);
    adsOptions.closeWhenDone = config.headless;
    adsOptions.overlay = std::move(config.overlay);
    adsOptions.seed = config.seed;

    MonetizationServices services;
    services.ads = &engine.addSystem(std::make_unique<eng::AdsSim>(std::move(adsOptions)));
    // The cache file goes to cacheDir, or to dataDir when that is empty: an empty cacheDir with
    // dataDir "save" gives "save/remote_config_cache.json".
    services.remoteConfig =
        &engine.addSystem(std::make_unique<eng::LocalRemoteConfig>(eng::LocalRemoteConfigOptions{
            config.remoteConfigPath,
            (config.cacheDir.empty() ? config.dataDir : config.cacheDir) + "/remote_config_cache.json"}));
    services.analytics =
        &engine.addSystem(std::make_unique<eng::LocalAnalytics>(config.dataDir + "/analytics.jsonl"));
    eng::CurrentService<eng::AdsSdk>::set(services.ads);
    services.consent = &installConsent(config);
    eng::CurrentService<eng::RemoteConfigClient>::set(services.remoteConfig);
    eng::CurrentService<eng::AnalyticsClient>::set(services.analytics);
    services.notifications = &engine.addSystem(std::make_unique<eng::LocalNotifications>(
        eng::LocalNotificationsOptions{config.dataDir + "/" + eng::kNotificationScheduleFile, {}}));
    eng::CurrentService<eng::NotificationClient>::set(services.notifications);

    // Added after every service is published, so that components can already find them through
    // current() when they are created, which may happen a few lines below.
    auto& bootstrap =
        engine.addSystem(std::make_unique<MonetizationBootstrap>(std::move(adUnits), config.adsSettingsPath));
    // Installed after a scene was already built: that scene is the first one.
    if (engine.world().activeScene().buildIndex() >= 0) {
        // The direct call stands in for the notification of a scene that is already there; later
        // scene loads then find m_done set and create nothing.
        bootstrap.sceneLoaded(engine.world().activeScene());
    }
    return services;
}

} // namespace game

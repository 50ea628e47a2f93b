#include "monetization/monetization_install.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "monetization/adsmanager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"
#include "monetization/rewarded_data.h"
#include "platform/ads_sim/ads_sim.h"
#include "platform/analytics_local/local_analytics.h"
#include "platform/remote_config_local/local_remote_config.h"

namespace game {
namespace {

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

// Waits for the first scene, so that the objects belong to it like any other object of the scene.
class MonetizationBootstrap final : public eng::EngineSystem {
public:
    MonetizationBootstrap(std::map<std::string, std::string, std::less<>> adUnits, std::string settingsPath)
        : m_adUnits(std::move(adUnits)), m_settingsPath(std::move(settingsPath)) {}

    void sceneLoaded(eng::Scene& /*scene*/) override {
        if (m_done) {
            return;
        }
        m_done = true;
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
    for (const auto& [name, unit] : adUnits) {
        if (std::string* field = unitField(*ads, name)) {
            *field = unit;
        }
    }
    eng::GameObject::create("FirebaseInitializer")->addComponent<FirebaseInitializer>();
    eng::GameObject::create("RewardedData")->addComponent<RewardedData>();
    eng::GameObject::create("RewardedInterstitialData")->addComponent<RewardedInterstitialData>();
}

MonetizationServices installMonetization(MonetizationConfig config) {
    eng::Engine& engine = eng::Engine::current();

    eng::AdsSettingsResult settings = eng::loadAdsSettings(config.adsSettingsPath);
    if (!settings.settings) {
        eng::log::error(eng::cat(settings.error, "; the game runs without ads"));
        settings.settings.emplace();
    }
    std::map<std::string, std::string, std::less<>> adUnits = settings.settings->adUnits;
    eng::AdsSimOptions adsOptions;
    adsOptions.settings = std::move(*settings.settings);
    adsOptions.closeWhenDone = config.headless;
    adsOptions.overlay = std::move(config.overlay);
    adsOptions.seed = config.seed;

    MonetizationServices services;
    services.ads = &engine.addSystem(std::make_unique<eng::AdsSim>(std::move(adsOptions)));
    services.remoteConfig =
        &engine.addSystem(std::make_unique<eng::LocalRemoteConfig>(eng::LocalRemoteConfigOptions{
            config.remoteConfigPath, config.dataDir + "/remote_config_cache.json"}));
    services.analytics =
        &engine.addSystem(std::make_unique<eng::LocalAnalytics>(config.dataDir + "/analytics.jsonl"));
    eng::CurrentService<eng::AdsSdk>::set(services.ads);
    eng::CurrentService<eng::RemoteConfigClient>::set(services.remoteConfig);
    eng::CurrentService<eng::AnalyticsClient>::set(services.analytics);

    auto& bootstrap =
        engine.addSystem(std::make_unique<MonetizationBootstrap>(std::move(adUnits), config.adsSettingsPath));
    // Installed after a scene was already built: that scene is the first one.
    if (engine.world().activeScene().buildIndex() >= 0) {
        bootstrap.sceneLoaded(engine.world().activeScene());
    }
    return services;
}

} // namespace game

// Fixture for the monetization tests: an engine with saved progress in memory, the three platform
// services as fakes, a log capture, and recorders in place of the reward tables.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs.h"
#include "monetization/adsmanager.h"
#include "monetization/rewarded_data.h"
#include "platform/fakes/fake_ads_sdk.h"
#include "platform/fakes/fake_analytics.h"
#include "platform/fakes/fake_remote_config.h"
#include "support/fake_services.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace monetization_test {

// The unit identifiers the tests give the Adsmanager; tier names end in -low, -medium, -high.
inline void assignUnits(game::Adsmanager& ads) {
    ads.AppOpenID = "app-open";
    ads.BannerID = "banner-low";
    ads.MediumBannerID = "banner-medium";
    ads.HighBannerID = "banner-high";
    ads.BannerRectangleID = "rectangle";
    ads.InterstitialID = "interstitial-low";
    ads.MediumInterstitialID = "interstitial-medium";
    ads.HighInterstitialID = "interstitial-high";
    ads.RewardedID = "rewarded-low";
    ads.MediumRewardedID = "rewarded-medium";
    ads.HighRewardedID = "rewarded-high";
    ads.RewardedInterstitialID = "rewarded-inter";
}

class MonetizationFixture : protected test_support::FakeServices<>, protected test_support::TestEngine<> {
protected:
    MonetizationFixture() {
        engine.device().setInternetReachableOverride(true);
        game::RewardedData::RewardedIndex = 0;
        game::RewardedInterstitialData::RewardedInterstitialIndex = 0;
        game::RewardedData::setRewardTable(
            [this] { videoGrants.push_back(game::RewardedData::RewardedIndex); });
        game::RewardedInterstitialData::setRewardTable([this] {
            interstitialGrants.push_back(game::RewardedInterstitialData::RewardedInterstitialIndex);
        });
    }
    ~MonetizationFixture() {
        game::RewardedData::setRewardTable({});
        game::RewardedInterstitialData::setRewardTable({});
    }

    // An Adsmanager with the test units that has run its start-up, and a clean call list.
    game::Adsmanager& makeAdsManager() {
        eng::GameObject* go = eng::GameObject::create("Adsmanager");
        game::Adsmanager* manager = go->addComponent<game::Adsmanager>();
        assignUnits(*manager);
        engine.runFrame();
        ads.clearCalls();
        return *manager;
    }

    // Completes the pending loads of the given units, in order.
    void fill(std::initializer_list<const char*> units) {
        for (const char* unit : units) {
            ads.fill(unit);
        }
    }

    std::vector<int> videoGrants;        // RewardedIndex at each rewarded-video dispatch
    std::vector<int> interstitialGrants; // RewardedInterstitialIndex at each rewarded-interstitial dispatch
};

using Calls = std::vector<std::string>;

} // namespace monetization_test

#include "monetization/rewards/reward_tables.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "monetization/ads_manager_admob.h"
#include "monetization/rewarded_data.h"
#include "monetization/rewards/rewarded_interstitial_manager.h"

#include <string>

namespace game {
namespace {

GameManager* mission() {
    return GameManager::instance.get();
}

// Double coins by video: through the mission controller when one runs, else only the coins move.
void grantDoubleCoins() {
    if (GameManager* m = mission()) {
        m->CloseDoubleCoin();
    }
    const std::int32_t levelCoins = progress::read(progress::kLevelCoins);
    progress::write(progress::kLevelCoins, 0);
    const std::int32_t coins = progress::add(progress::kCoins, 2LL * levelCoins);
    eng::log::info("Coins After: " + std::to_string(coins));
    if (GameManager* m = mission()) {
        m->doubleCoinVideo_Bool = true;
        m->Win();
    }
}

void revive(const char* logText) {
    eng::log::info(logText);
    if (GameManager* m = mission()) {
        m->RespawnPlayer();
    }
}

// One more level of the mode whose level panel was opened last; another text raises nothing.
void skipLevel() {
    eng::log::info("Data Rewarded Result 3");
    const std::string mode = progress::read(progress::kMode);
    const progress::IntKey* unlocked = mode == "Animal"   ? &progress::kAnimalUnlockedLevel
                                       : mode == "Dino"   ? &progress::kDinoUnlockedLevel
                                       : mode == "Safari" ? &progress::kSafariUnlockedLevel
                                       : mode == "Drone"  ? &progress::kDroneUnlockedLevel
                                                          : nullptr;
    if (unlocked) {
        progress::add(*unlocked, 1);
    }
}

// The first video counts, the second opens the mode.
void unlockModeStep(const progress::IntKey& watched, const progress::IntKey& open) {
    eng::log::info("Data Rewarded Result 5");
    if (progress::read(watched) < 1) {
        progress::add(watched, 1);
    } else {
        progress::write(open, progress::kModeUnlockedValue);
    }
}

} // namespace

void grantRewardedVideo() {
    bool clear = true;
    switch (RewardedData::RewardedIndex) {
        case 1:
            eng::log::info("Data Rewarded Result 1");
            progress::add(progress::kCoins, 500);
            break;
        case 2:
            grantDoubleCoins();
            clear = false;
            break;
        case 3:
            skipLevel();
            break;
        case 4:
            revive("Data Rewarded Result 4");
            break;
        case 5:
            // The gun that a video counts toward is the one the menu's gun panel shows.
            eng::log::info("Data Rewarded Result 5");
            break;
        case 6:
            unlockModeStep(progress::kWatchVrmlAnimal, progress::kAnimalMode);
            break;
        case 7:
            unlockModeStep(progress::kWatchVrmlSafari, progress::kSafariMode);
            break;
        case 8:
            unlockModeStep(progress::kWatchVrmlDrone, progress::kDroneMode);
            break;
        case 9:
            eng::log::info("Data Rewarded Result 5");
            if (GameManager* m = mission()) {
                m->ChangeGun();
            }
            break;
        case 10:
            eng::log::info("Data Rewarded Result 1");
            progress::add(progress::kCoins, 1000);
            break;
        default:
            return;
    }
    if (clear) {
        RewardedData::RewardedIndex = 0;
    }
}

void grantRewardedInterstitial() {
    bool clear = true;
    switch (RewardedInterstitialData::RewardedInterstitialIndex) {
        case 1:
            // The skin and gun offers unlock what the menu's gun panel shows.
            eng::log::info("Data Rewarded Interstital Result 1");
            break;
        case 2:
            break;
        case 3:
            eng::log::info("Data Rewarded Result 3");
            break;
        case 4:
            grantDoubleCoins();
            clear = false;
            break;
        case 5:
            revive("Data Rewarded Result 4");
            break;
        default:
            return;
    }
    if (clear) {
        RewardedInterstitialData::RewardedInterstitialIndex = 0;
    }
}

void installRewardTables() {
    RewardedData::setRewardTable(grantRewardedVideo);
    RewardedInterstitialData::setRewardTable(grantRewardedInterstitial);
    // The direct ad manager hides the countdown panel when the interstitial it offered pays out.
    Ads_Manager_Admob::setCountdownPanelLookup([]() -> eng::GameObject* {
        RewardedInterstitialManager* panel = RewardedInterstitialManager::instance.get();
        return panel ? &panel->gameObject() : nullptr;
    });
}

} // namespace game

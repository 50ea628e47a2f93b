#include "rewards/reward_tables.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "menu/gun_description.h"
#include "menu/menu_manager.h"
#include "monetization/ads_manager_admob.h"
#include "monetization/rewarded_data.h"
#include "rewards/rewarded_interstitial_manager.h"

#include <string>

namespace game {
namespace {

GameManager* mission() {
    return GameManager::instance.get();
}

MenuManager* menu() {
    return MenuManager::instance.get();
}

void hidePopup() {
    if (MenuManager* m = menu()) {
        if (eng::GameObject* popup = m->PopupPanel.get()) {
            popup->setActive(false);
        }
    }
}

void setLabel(const eng::Ref<eng::Text>& label, std::string text) {
    if (eng::Text* t = label.get()) {
        t->setText(std::move(text));
    }
}

// Child `index` of the gun panel shown or hidden; a panel without it is left alone.
void showGunControl(const MenuManager& m, int index, bool shown) {
    eng::GameObject* panel = m.GunSelectionPanel.get();
    if (panel && index < panel->transform().childCount()) {
        panel->transform().child(index)->gameObject().setActive(shown);
    }
}

bool gunShown(const MenuManager& m, std::size_t i) {
    const eng::GameObject* gun = m.Guns[i].get();
    return gun && gun->activeSelf() && gun->getComponent<GunDescription>();
}

void markGunOwned(const GunDescription& gun) {
    progress::write(progress::IntKey{progress::purchasedGunKey(gun.GunID), 0}, 1);
}

// Double coins by video: through the mission controller when one runs, else only the coins move.
void grantDoubleCoins() {
    if (GameManager* m = mission()) {
        m->CloseDoubleCoin();
    }
    const std::int32_t coins = progress::bankLevelCoins(2);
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
    if (const ModeInfo* info = modeInfoByPrefix(progress::read(progress::kMode))) {
        progress::add(info->unlockKey, 1);
    }
    hidePopup();
    if (MenuManager* m = menu()) {
        m->UpdateLevelsUI();
    }
}

// A video toward the gun the gun panel shows: the n-th video of a gun that needs n unlocks it.
void unlockGunStep() {
    eng::log::info("Data Rewarded Result 5");
    MenuManager* m = menu();
    if (!m) {
        return;
    }
    for (std::size_t i = 0; i < m->Guns.size(); ++i) {
        if (!gunShown(*m, i)) {
            continue;
        }
        eng::GameObject& gun = *m->Guns[i];
        const std::string countKey = progress::watchVideosForGunKey(gunObjectText(gun));
        const progress::IntKey watched{countKey, 0}; // views countKey
        const std::int64_t count = progress::read(watched);
        const std::int64_t needed = i < m->GunsWVRGPCounter.size() ? m->GunsWVRGPCounter[i] : 0;
        if (count >= needed - 1) {
            markGunOwned(*gun.getComponent<GunDescription>());
            showGunControl(*m, 1, true);
            showGunControl(*m, 2, false);
            showGunControl(*m, 3, false);
            showGunControl(*m, 4, false);
        } else {
            const std::int32_t now = progress::add(watched, 1);
            setLabel(m->GunsRVConter, std::to_string(needed - now));
        }
    }
}

// The first video counts, the second opens the mode.
void unlockModeStep(const progress::IntKey& watched, eng::Ref<eng::Text> MenuManager::*label,
                    const progress::IntKey& open) {
    eng::log::info("Data Rewarded Result 5");
    if (progress::read(watched) < 1) {
        const std::int32_t now = progress::add(watched, 1);
        if (MenuManager* m = menu()) {
            setLabel(m->*label, std::to_string(2LL - now));
        }
    } else {
        progress::write(open, progress::kModeUnlockedValue);
        if (MenuManager* m = menu()) {
            m->ModeLockedChecker();
        }
    }
}

// The skin offer: the skin last tapped on the shown gun becomes owned.
void unlockSkin() {
    eng::log::info("Data Rewarded Interstital Result 1");
    MenuManager* m = menu();
    if (!m || m->c_Weapon < 0 || m->c_Weapon >= static_cast<int>(m->Guns.size())) {
        return;
    }
    const eng::GameObject* gun = m->Guns[static_cast<std::size_t>(m->c_Weapon)].get();
    const GunDescription* description = gun ? gun->getComponent<GunDescription>() : nullptr;
    if (!description) {
        return;
    }
    // A skin the gun does not have has no entry (an empty text would name the gun's own owned flag).
    const std::string skin = description->skinTextureText(m->SkinSelected);
    if (!skin.empty()) {
        progress::write(progress::IntKey{progress::purchasedSkinKey(description->GunID, skin), 0}, 1);
    }
    m->SkinUnlockCheck();
}

// The gun offer: the shown gun becomes owned.
void unlockShownGun() {
    MenuManager* m = menu();
    if (!m) {
        return;
    }
    for (std::size_t i = 0; i < m->Guns.size(); ++i) {
        if (gunShown(*m, i)) {
            markGunOwned(*m->Guns[i]->getComponent<GunDescription>());
        }
    }
    m->ReCheckGunsActivation();
}

} // namespace

void grantRewardedVideo() {
    // A grant that touches several entries (coins and a level, a count and an unlock) is saved whole.
    eng::PrefsWriteGroup grant;
    switch (RewardedData::RewardedIndex) {
        case 1:
            eng::log::info("Data Rewarded Result 1");
            progress::add(progress::kCoins, 500);
            hidePopup();
            break;
        case 2:
            grantDoubleCoins();
            break;
        case 3:
            skipLevel();
            break;
        case 4:
            revive("Data Rewarded Result 4");
            break;
        case 5:
            unlockGunStep();
            break;
        case 6:
            unlockModeStep(progress::kWatchVrmlAnimal, &MenuManager::AnimalM, progress::kAnimalMode);
            break;
        case 7:
            unlockModeStep(progress::kWatchVrmlSafari, &MenuManager::SafariM, progress::kSafariMode);
            break;
        case 8:
            unlockModeStep(progress::kWatchVrmlDrone, &MenuManager::DroneM, progress::kDroneMode);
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
    // One grant per shown ad: a callback repeated by the network finds nothing pending.
    RewardedData::RewardedIndex = 0;
}

void grantRewardedInterstitial() {
    eng::PrefsWriteGroup grant;
    switch (RewardedInterstitialData::RewardedInterstitialIndex) {
        case 1:
            unlockSkin();
            break;
        case 2:
            unlockShownGun();
            break;
        case 3:
            eng::log::info("Data Rewarded Result 3");
            break;
        case 4:
            grantDoubleCoins();
            break;
        case 5:
            revive("Data Rewarded Result 4");
            break;
        default:
            return;
    }
    RewardedInterstitialData::RewardedInterstitialIndex = 0;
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

// The gun panel and the skin panel of the main menu, and the gun stage's per-frame motion.
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/material.h"
#include "engine/ui/ui_image.h"
#include "game/saved_progress.h"
#include "menu/menu_manager.h"
#include "menu/menu_manager_internal.h"
#include "monetization/adsmanager.h"

#include <glm/glm.hpp>

namespace game {

using namespace menu_detail;

namespace {

// The step does not depend on elapsed time, so the speed follows the frame rate: at 60 frames per
// second the camera covers 6 units a second.
constexpr float kGunCameraStep = 0.1f; // units per frame
// A bar takes about 100 frames to go from empty to full.
constexpr float kBarStep = 0.01f;      // fill per frame

// Returned as a signed int so that the count minus one is -1 for an empty list instead of wrapping
// round to a huge number.
int gunCount(const MenuManager& menu) {
    return static_cast<int>(menu.Guns.size());
}

// Saved flags go by GunID, not by list position; the position stands in only when the gun has no
// description.
int gunIdOf(const MenuManager& menu, int k) {
    const GunDescription* gun = gunDescription(menu, k);
    return gun ? gun->GunID : k;
}

// A skin the gun does not have is never owned (its key would be the gun's own owned flag).
bool skinOwned(const GunDescription& gun, int skin) {
    const std::string text = gun.skinTextureText(skin);
    return !text.empty() &&
           progress::read(progress::IntKey{progress::purchasedSkinKey(gun.GunID, text), 0}) == 1;
}

// Adds one step while the fill is at or below the target, so a bar can end slightly above it: for
// a statistic of 50, a fill of exactly 0.5 still gets one more step, to 0.51. It cannot lower a
// bar, which is why the gun-changing methods call resetBars first.
void climb(const eng::Ref<eng::Image>& bar, float statistic) {
    if (eng::Image* fill = bar.get(); fill && fill->fillAmount() <= statistic / 100.0f) {
        fill->setFillAmount(fill->fillAmount() + kBarStep);
    }
}

// Returns null for an index outside the list, so callers can handle lists shorter than the button
// or gun list. The pointer leads into the vector and must not be kept past a change to it.
template <class T>
const T* entry(const std::vector<T>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(index)]
                                                               : nullptr;
}

// A missing picture leaves the sprite that the image already has.
void setSprite(eng::GameObject* object, const GunDescription::Texture* texture) {
    if (!object || !texture) {
        return;
    }
    if (eng::Image* image = object->getComponent<eng::Image>()) {
        image->setSprite(*texture);
    }
}

} // namespace

void MenuManager::updateGunStage() {
    eng::GameObject* gun = gunObject(*this, c_Weapon);
    if (!gun) {
        return;
    }
    if (eng::GameObject* camera = GunCamera.get()) {
        eng::Transform& cam = camera->transform();
        const glm::vec3 from = cam.position();
        // Only z differs from the camera's position, so the camera slides along that axis and
        // keeps its height and sideways offset.
        const glm::vec3 to{from.x, from.y, gun->transform().position().z};
        const glm::vec3 way = to - from;
        const float distance = glm::length(way);
        // Moves exactly one step, or lands on the target when it is no further than that: from
        // 0.25 away, the distance goes to 0.15, 0.05 and then 0. Landing also avoids dividing by a
        // zero distance once the camera has arrived.
        cam.setPosition(distance <= kGunCameraStep ? to : from + way * (kGunCameraStep / distance));
        // Aimed after the move, so the direction fits this frame's position.
        cam.lookAt(gun->transform());
    }
    if (const GunDescription* stats = gun->getComponent<GunDescription>()) {
        climb(rangeFill, stats->range);
        climb(damageFill, stats->damage);
        climb(reloadFill, stats->reload);
        climb(magazineFill, stats->magazine);
    }
}

// ---- Gun panel

void MenuManager::GunSelectionButton() {
    HideAllPanel();
    if (eng::GameObject* first = gunObject(*this, 0)) {
        if (eng::Transform* parent = first->transform().parent()) {
            parent->gameObject().setActive(true);
        }
    }
    setShown(GunSelectionPanel, true);
    resetBars(*this);
    // Button j belongs to the gun at position j. Child 0 is shown while the gun is not owned and
    // child 1 once it is.
    for (std::size_t j = 0; j < GunBtns.size(); ++j) {
        const bool owned = gunOwned(gunIdOf(*this, static_cast<int>(j)));
        setShown(childOf(GunBtns[j], 0), !owned);
        setShown(childOf(GunBtns[j], 1), owned);
    }
    // Reopens on the saved gun. GunSelect corrects the number if needed and fills in the rest of
    // the panel.
    GunSelect(progress::read(progress::kGunNo));
    ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_PlayerSelection(); });
    analytics([](FirebaseInitializer& fb) { fb.Gun_Selection(); });
}

// The argument is used as a position in Guns. With four guns, -1 selects gun 3 and 9 selects gun
// 0, and the corrected number is what gets saved.
void MenuManager::GunSelect(int GunID) {
    c_Weapon = GunID;
    resetBars(*this);
    setShown(RewardedIntGuns_Panel, false);
    if (c_Weapon < 0) {
        c_Weapon = gunCount(*this) - 1;
    } else if (c_Weapon >= gunCount(*this) && gunCount(*this) > 0) {
        // A hand-edited "GunNo" past the list shows the first gun rather than none.
        eng::log::error(eng::cat("MenuManager: gun ", c_Weapon, " is not in the gun list; showing gun 0"));
        c_Weapon = 0;
    }
    progress::write(progress::kGunNo, c_Weapon);
    ReCheckGunsActivation();
}

// Steps through the guns with wraparound: with four guns, 3 goes to 4 and then to 0. Unlike
// GunSelect, it does not write kGunNo, so browsing alone leaves the saved number as it was.
void MenuManager::NextGun() {
    ++c_Weapon;
    if (c_Weapon > gunCount(*this) - 1) {
        c_Weapon = 0;
    }
    resetBars(*this);
    ReCheckGunsActivation();
}

void MenuManager::PreviousGun() {
    --c_Weapon;
    if (c_Weapon < 0) {
        c_Weapon = gunCount(*this) - 1;
    }
    resetBars(*this);
    ReCheckGunsActivation();
}

// Leaves the gun at c_Weapon as the active one and sets the panel for owned or locked. Buy and
// Selected find the current gun by its active flag, so this must run after each change of
// c_Weapon.
void MenuManager::ReCheckGunsActivation() {
    for (int k = 0; k < gunCount(*this); ++k) {
        if (k != c_Weapon) {
            setShown(gunObject(*this, k), false);
        }
    }
    eng::GameObject* gun = gunObject(*this, c_Weapon);
    if (!gun) {
        return;
    }
    gun->setActive(true);
    const GunDescription* description = gun->getComponent<GunDescription>();
    if (!description) {
        return;
    }
    setText(GunName, description->GunName);
    // There may be fewer buttons than guns; the button is then null while the rest of the panel is
    // still set up.
    eng::GameObject* button = GunBtns.size() > static_cast<std::size_t>(c_Weapon)
                                  ? GunBtns[static_cast<std::size_t>(c_Weapon)].get()
                                  : nullptr;
    if (gunOwned(description->GunID)) {
        showEquipControlOnly(*this);
        setShown(childOf(button, 0), false);
        setShown(childOf(button, 1), true);
        setText(childOf(Price, 0), "");
        setShown(Price, false);
        setShown(RewardedIntGuns_Panel, false);
        return;
    }
    setShown(RewardedIntGuns_Panel, true);
    const int* needed = entry(GunsWVRGPCounter, c_Weapon);
    const std::int64_t watched =
        progress::read(progress::IntKey{progress::watchVideosForGunKey(gunObjectText(*gun)), 0});
    // Shows how many videos remain: with 5 needed and 2 watched, the text is 3. A gun without an
    // entry in the list counts as needing none.
    setText(GunsRVConter, eng::cat((needed ? *needed : 0) - watched));
    // The panel's children are chosen by position, here and in Selected, so reordering them in the
    // scene would show the wrong controls.
    setShown(childOf(GunSelectionPanel, 1), false);
    setShown(childOf(GunSelectionPanel, 3), false);
    setShown(childOf(GunSelectionPanel, 2), true);
    setShown(childOf(GunSelectionPanel, 4), true);
    setShown(childOf(button, 0), true);
    setShown(childOf(button, 1), false);
    // The coin beside the number says what it costs; no currency sign.
    setText(childOf(Price, 0), eng::cat(description->Price));
    setShown(Price, true);
}

void MenuManager::Buy() {
    for (int k = 0; k < gunCount(*this); ++k) {
        eng::GameObject* gun = gunObject(*this, k);
        GunDescription* description = gun ? gun->getComponent<GunDescription>() : nullptr;
        if (!description || !gun->activeSelf()) {
            continue;
        }
        const std::int32_t coins = progress::read(progress::kCoins);
        // Having exactly the price is enough: 500 coins buy a gun costing 500 and leave 0. The
        // early return comes before any change to coins or ownership.
        if (coins < description->Price) {
            setShown(LessCoinsPanel, true);
            return;
        }
        description->isPurchased = true;
        showEquipControlOnly(*this);
        setText(childOf(Price, 0), "");
        setShown(Price, false);
        // The price and the gun are saved together: a purchase is never half made.
        eng::PrefsWriteGroup purchase;
        // Both writes must stay within the lifetime of purchase, which ends with this pass of the
        // loop. The price is widened to 64 bits before it is negated.
        progress::add(progress::kCoins, -static_cast<std::int64_t>(description->Price));
        progress::write(progress::IntKey{progress::purchasedGunKey(description->GunID), 0}, 1);
    }
}

void MenuManager::WatchVideoToUnlockGuns() {
    // Without an Adsmanager instance the button does nothing. This call only asks for the ad and
    // changes no ownership itself.
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->ShowRewardedAd(5);
    }
}

void MenuManager::GunAd(int reward) {
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->ShowRewardedInterstitialAd(reward);
    }
}

void MenuManager::Selected() {
    for (int k = 0; k < gunCount(*this); ++k) {
        eng::GameObject* gun = gunObject(*this, k);
        const GunDescription* description = gun ? gun->getComponent<GunDescription>() : nullptr;
        if (!description || !gun->activeSelf()) {
            continue;
        }
        // Stores the gun's GunID, not its list position, which is what kGunNo holds.
        progress::write(progress::kActiveWeapon, description->GunID);
        setShown(childOf(GunSelectionPanel, 1), false);
        setShown(childOf(GunSelectionPanel, 2), false);
        setShown(childOf(GunSelectionPanel, 3), true);
    }
}

// Leaves the gun panel for the creature look, the first of the steps that set up the next mission.
void MenuManager::GunEquiped() {
    DinoThemeSelection();
}

// ---- Skin panel

void MenuManager::SkinSelection_Panel() {
    HideAllPanel();
    // The skins are tried on the rifle, so it stays in view from the panel's first frame.
    setShown(GunsParent, true);
    if (const GunDescription* gun = shownGun(*this)) {
        for (std::size_t j = 0; j < SkinBtns.size(); ++j) {
            // Child 0 carries the skin's picture and child 1 the darkened one, which
            // SkinUnlockCheck then shows or hides for each button.
            const int skin = static_cast<int>(j);
            setSprite(childOf(SkinBtns[j], 0), entry(gun->SkinBtnTexture, skin));
            setSprite(childOf(SkinBtns[j], 1), entry(gun->SkinBtnBlack, skin));
        }
    }
    setShown(SkinSelectionPanel, true);
    SkinUnlockCheck();
    analytics([](FirebaseInitializer& fb) { fb.Gun_Skin_Selection(); });
    ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_GunSkinSelection(); });
}

void MenuManager::SkinUnlockCheck() {
    const GunDescription* gun = shownGun(*this);
    if (!gun) {
        return;
    }
    for (std::size_t j = 0; j < SkinBtns.size(); ++j) {
        // Buttons beyond the gun's skin names stay covered, since skinOwned is false for them:
        // with three names and five buttons, buttons 3 and 4 look locked.
        setShown(childOf(SkinBtns[j], 1), !skinOwned(*gun, static_cast<int>(j)));
    }
}

void MenuManager::GunSkinSeletion(int skinNo) {
    // Recorded before the gun is looked up, so SkinSelected changes even when no gun is shown.
    SkinSelected = skinNo;
    setShown(RewardedInt_Panel, false);
    const GunDescription* gun = shownGun(*this);
    if (!gun) {
        return;
    }
    // Previewed whether owned or not: the offer below is how a locked one is bought.
    if (const GunDescription::Texture* texture = entry(gun->GunTexture, skinNo)) {
        for (const MaterialList* materials : {&gun->Body, &gun->Mag}) {
            for (const std::shared_ptr<eng::Material>& material : *materials) {
                if (material) {
                    material->setMainTexture(*texture);
                }
            }
        }
    }
    // Ownership decides between the two: an owned skin shows the next button, a locked one the
    // offer.
    const bool owned = skinOwned(*gun, skinNo);
    setShown(SkinpanelNextBtn, owned);
    setShown(RewardedInt_Panel, !owned);
    setShown(GunsParent, false);
    setShown(GunsParent, true);
}

} // namespace game

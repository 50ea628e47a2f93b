/*
 * Runs the main menu from control handlers that swap panels and from a per-frame update. A panel
 * handler first clears the screen through HideAllPanel, then shows its own panel and reports to
 * the ad and analytics services. Lock faces, level markers and coin text are worked out again from
 * saved progress, so the store is the shared truth and the objects only mirror it. Choosing a
 * level passes through openLevelPanel, which saves the mode, and startLevel, which saves the level
 * and begins a held-back load; update() then runs the bar until AllowSceneActivation releases the
 * scene.
 */
#include "menu/menu_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/render_settings.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_pointer_capture.h"
#include "game/loading_bar.h"
#include "game/modes.h"
#include "game/saved_progress.h"
#include "menu/menu_manager_internal.h"
#include "monetization/adsmanager.h"

#include <cstdint>
#include <string_view>

namespace game {

using namespace menu_detail;

namespace {

constexpr float kMenuSkyExposure = 1.36f;
constexpr int kUnlockedByLevels = 10; // a mode with this many wins is open without videos

// Either condition is enough: the saved marker, or the win count. Without the marker, 9 wins keep
// the mode locked and 10 open it.
bool modeOpen(const progress::IntKey& openMarker, const progress::IntKey& unlockedLevel) {
    return progress::read(openMarker) == progress::kModeUnlockedValue ||
           progress::read(unlockedLevel) >= kUnlockedByLevels;
}

void showModeFace(const eng::Ref<eng::GameObject>& button, bool open) {
    setShown(childOf(button, 0), open);
    setShown(childOf(button, 1), !open);
}

// With a stored value U, buttons up to index U are plain, U + 1 carries the marker and U + 2
// onwards are covered. For U = 3, indices 0 to 3 are plain, index 4 ("LEVEL 5") is marked and
// index 5 onwards is covered. Positions count even when a slot is empty, so a gap does not shift
// the later labels.
void updateLevelList(const MenuManager::ObjectList& buttons, const progress::IntKey& unlockedKey) {
    // 64-bit so that a hand-edited huge value cannot overflow U + 1.
    const std::int64_t unlocked = progress::read(unlockedKey);
    for (std::size_t j = 0; j < buttons.size(); ++j) {
        eng::GameObject* button = buttons[j].get();
        if (!button) {
            continue;
        }
        const auto level = static_cast<std::int64_t>(j);
        setShown(childOf(button, 1), level >= unlocked + 2);
        setShown(childOf(button, 2), level == unlocked + 1);
        setText(childOf(button, 3), eng::cat("LEVEL ", level + 1));
    }
}

// A mode needs two videos, so a stored count of 1 shows "1". The long long constant makes the
// subtraction 64-bit.
void videosStillNeeded(const eng::Ref<eng::Text>& label, const progress::IntKey& watched) {
    setText(label, eng::cat(2LL - progress::read(watched)));
}

void requestRewardedVideo(int reward) {
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->ShowRewardedAd(reward);
    }
}

void openStorePage(const std::string& url, std::string_view what) {
    if (url.rfind("https://", 0) != 0) {
        eng::log::error(
            eng::cat("MenuManager: the ", what, " address \"", url, "\" is not an https address"));
        return;
    }
    eng::Device::current().openUrl(url);
}

} // namespace

// ---- Shared steps

namespace menu_detail {

eng::GameObject* childOf(eng::GameObject* object, int index) {
    // Panels are laid out by hand, so a child position used in code may not exist; the range test
    // turns that into null, which setShown and setText accept.
    if (!object || index < 0 || index >= object->transform().childCount()) {
        return nullptr;
    }
    return &object->transform().child(index)->gameObject();
}

eng::Text* textOf(eng::GameObject* object) {
    if (!object) {
        return nullptr;
    }
    // A Text on the object itself wins over one below it, so a control with both has its own label
    // changed.
    if (eng::Text* own = object->getComponent<eng::Text>()) {
        return own;
    }
    return object->getComponentInChildren<eng::Text>(true);
}

void setText(eng::GameObject* object, std::string text) {
    if (eng::Text* t = textOf(object)) {
        t->setText(std::move(text));
    }
}

eng::GameObject* gunObject(const MenuManager& menu, int k) {
    // The sign is tested before the cast to size_t below, where a negative index would become a
    // huge one. Callers can therefore pass a saved index unchecked.
    if (k < 0 || k >= static_cast<int>(menu.Guns.size())) {
        return nullptr;
    }
    return menu.Guns[static_cast<std::size_t>(k)].get();
}

GunDescription* gunDescription(const MenuManager& menu, int k) {
    eng::GameObject* gun = gunObject(menu, k);
    return gun ? gun->getComponent<GunDescription>() : nullptr;
}

// Only the exact value 1 counts as owned, the same value start() writes for gun 0.
bool gunOwned(int gunId) {
    return progress::read(progress::IntKey{progress::purchasedGunKey(gunId), 0}) == 1;
}

void resetBars(MenuManager& menu) {
    for (eng::Image* bar :
         {menu.rangeFill.get(), menu.damageFill.get(), menu.reloadFill.get(), menu.magazineFill.get()}) {
        if (bar) {
            bar->setFillAmount(0.0f);
        }
    }
}

void showEquipControlOnly(MenuManager& menu) {
    setShown(childOf(menu.GunSelectionPanel, 1), true);
    setShown(childOf(menu.GunSelectionPanel, 2), false);
    setShown(childOf(menu.GunSelectionPanel, 3), false);
    setShown(childOf(menu.GunSelectionPanel, 4), false);
}

} // namespace menu_detail

// ---- Lifecycle

void MenuManager::awake() {
    // The first live menu keeps the registration; a second one runs without replacing it.
    if (!instance) {
        instance = this;
    }
}

void MenuManager::start() {
    {
        // The first gun and every gun's own skin are owned. Saved as one transaction, so that opening
        // the menu waits for one sync of the store rather than one for each gun.
        eng::PrefsWriteGroup ownedFromTheStart;
        // GunID, not the list position k, goes into the key, so ownership follows the gun's
        // identifier.
        for (std::size_t k = 0; k < Guns.size(); ++k) {
            const GunDescription* gun = gunDescription(*this, static_cast<int>(k));
            // A gun without skins has no skin entry to mark (an empty skin text would name the gun's own
            // flag).
            if (gun && !gun->skinTextureText(0).empty()) {
                progress::write(
                    progress::IntKey{progress::purchasedSkinKey(gun->GunID, gun->skinTextureText(0)), 0}, 1);
            }
        }
        // Written by identifier and outside the loop, so gun 0 is owned even when its slot in Guns
        // is empty. The write group ends with this block, before the rest of the menu is set up.
        progress::write(progress::IntKey{progress::purchasedGunKey(0), 0}, 1);
    }

    eng::PointerCapture::setAimWanted(false);
    eng::Time::setTimeScale(1.0f);
    // The skybox is optional. The value is set on the shared material itself, so whatever else
    // uses that material sees it too.
    if (const std::shared_ptr<eng::Material>& sky = eng::RenderSettings::active().skybox) {
        sky->setFloat("_Exposure", kMenuSkyExposure);
    }

    HideAllPanel();
    MainMenuButton();

    c_Weapon = progress::read(progress::kActiveWeapon);
    // Exactly one gun model at most stays active. A saved index outside the list matches none, and
    // all of them are switched off.
    for (std::size_t k = 0; k < Guns.size(); ++k) {
        setShown(Guns[k], static_cast<int>(k) == c_Weapon);
    }
    // The gun shown first is the saved active one, so its panel begins with the equipped marker
    // instead of the equip or buy control.
    setShown(childOf(GunSelectionPanel, 1), false);
    setShown(childOf(GunSelectionPanel, 2), false);
    setShown(childOf(GunSelectionPanel, 3), true);

    UpdateLevelsUI();

    ads([](RemoteConfigManager& rc) {
        rc.ShowTopBanner_Menu();
        rc.HideRectangle();
    });
    analytics([](FirebaseInitializer& fb) { fb.MainMenu(); });
}

void MenuManager::update() {
    updateGunStage();

    // Coins and music are read from the store each frame, so a change made anywhere shows up
    // without anyone notifying the menu.
    setText(Coins, eng::cat(progress::read(progress::kCoins)));
    eng::AudioListener::setVolume(progress::read(progress::kMusic) != 0 ? 50.0f : 0.0f);

    if (!operation || operation->isDone()) {
        return;
    }
    // The bar follows this clock and loadingTime, not the load's own progress. startLevel does not
    // reset the clock, so choosing a level again continues the same run.
    elapsedTime += eng::Time::deltaTime();
    const float loaded = loadingProgress(elapsedTime, loadingTime);
    // Once the timed run is over the prompt replaces the percentage. The early return matters,
    // because the last line of this method hides TapToPlay again.
    if (loaded >= 1.0f) {
        setText(LoadingText, "Tap To Play");
        setShown(TapToPlay, true);
        return;
    }
    setText(LoadingText, loadingLabel(loaded));
    if (eng::Image* bar = LoadingBar.get()) {
        bar->setFillAmount(loaded);
    }
    setShown(TapToPlay, false);
}

void MenuManager::onDestroy() {
    // The comparison keeps a second, unregistered menu from clearing the registration of the live
    // one when it is destroyed.
    if (instance.get() == this) {
        instance.reset();
    }
}

// ---- Panels

void MenuManager::HideAllPanel() {
    // The gun stage is found through the parent of the first gun, so Guns[0] must be filled for
    // the models to be hidden with the panels. loadingScreen is not in the list below, so
    // switching panels leaves it as it is.
    eng::GameObject* gunsParent = nullptr;
    if (eng::GameObject* first = gunObject(*this, 0)) {
        if (eng::Transform* parent = first->transform().parent()) {
            gunsParent = &parent->gameObject();
        }
    }
    for (eng::GameObject* panel :
         {DinoThemePanel.get(), MainMenuPanel.get(), DinoLevelSelectionPanel.get(),
          AnimalLevelSelectionPanel.get(), SafariLevelSelectionPanel.get(), ModeSelectionPanel.get(),
          GunSelectionPanel.get(), SettingsPanel.get(), ExitPanel.get(), EnvironmentPanel.get(),
          PopupPanel.get(), DroneLevelSelectionPanel.get(), gunsParent, WeatherPanel.get(),
          SkinSelectionPanel.get(), LessCoinsPanel.get(), CharacterSelection.get(), AchievmentsPanel.get(),
          Popup1st.get()}) {
        setShown(panel, false);
    }
}

void MenuManager::MainMenuButton() {
    HideAllPanel();
    setShown(MainMenuPanel, true);
    // The exit and achievements panels put up a rectangle ad; returning to the main menu takes it
    // down.
    ads([](RemoteConfigManager& rc) { rc.HideRectangle(); });
}

void MenuManager::ModeSelectionButton() {
    HideAllPanel();
    setShown(ModeSelectionPanel, true);
    // Counts and lock faces are refreshed on each opening, since videos or wins may have changed
    // them since the last one. The dinosaur mode has no count label.
    videosStillNeeded(AnimalM, progress::kWatchVrmlAnimal);
    videosStillNeeded(SafariM, progress::kWatchVrmlSafari);
    videosStillNeeded(DroneM, progress::kWatchVrmlDrone);
    ModeLockedChecker();
    ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_ModeSelection(); });
    analytics([](FirebaseInitializer& fb) { fb.Mode_Panel(); });
}

void MenuManager::ModeLockedChecker() {
    showModeFace(DinoModeBtn, modeOpen(progress::kDinoMode, progress::kDinoUnlockedLevel));
    showModeFace(AnimalModeBtn, modeOpen(progress::kAnimalMode, progress::kAnimalUnlockedLevel));
    showModeFace(SafaroModeBtn, modeOpen(progress::kSafariMode, progress::kSafariUnlockedLevel));
    showModeFace(DroneModeBtn, modeOpen(progress::kDroneMode, progress::kDroneUnlockedLevel));
}

void MenuManager::UpdateLevelsUI() {
    updateLevelList(Dino_Levels, progress::kDinoUnlockedLevel);
    updateLevelList(Animal_Levels, progress::kAnimalUnlockedLevel);
    updateLevelList(Drone_Levels, progress::kDroneUnlockedLevel);
    updateLevelList(Safari_Levels, progress::kSafariUnlockedLevel);
}

// ---- Modes and levels

void MenuManager::openLevelPanel(const eng::Ref<eng::GameObject>& panel, Mode mode) {
    const ModeInfo* info = modeInfo(mode);
    if (!info) {
        return;
    }
    // The mode is looked up before anything is hidden, so an unknown mode leaves the current panel
    // on screen instead of a blank menu.
    HideAllPanel();
    setShown(panel, true);
    progress::write(progress::kMode, info->prefix);
    if (info->levelPanelInterstitial) {
        ads([](RemoteConfigManager& rc) { rc.Show_Admob_Interstitial_LevelSelection(); });
    }
    // The event name is built here and moved into the lambda as its own copy, so it does not
    // depend on a temporary.
    analytics([event = eng::cat(info->sceneName, "_Selected")](FirebaseInitializer& fb) {
        fb.Mode_Selected(event);
    });
}

void MenuManager::DinoLevelSelectionButton() {
    openLevelPanel(DinoLevelSelectionPanel, Mode::Dino_Mode);
}
void MenuManager::AnimalLevelSelectionButton() {
    openLevelPanel(AnimalLevelSelectionPanel, Mode::Animal_Mode);
}
void MenuManager::SafariLevelSelectionButton() {
    openLevelPanel(SafariLevelSelectionPanel, Mode::Safari_Mode);
}
void MenuManager::DroneLevelSelectionButton() {
    openLevelPanel(DroneLevelSelectionPanel, Mode::Drone_Mode);
}

void MenuManager::startLevel(Mode mode, int i) {
    const ModeInfo* info = modeInfo(mode);
    if (!info) {
        return;
    }
    // Saved before the load is requested, so the value is already in the store when the mission
    // scene starts.
    progress::write(info->levelKey, i);
    setShown(loadingScreen, true);
    if (eng::Engine::exists()) {
        if (std::shared_ptr<eng::AsyncLoad> load =
                eng::Engine::current().scenes().loadSceneAsync(info->sceneName)) {
            // Holding activation back has to happen as soon as the load exists; otherwise the
            // scene could take over before the player taps.
            load->allowSceneActivation = false;
            operation = std::move(load);
        } else {
            eng::log::error(eng::cat("MenuManager: no scene named \"", info->sceneName, "\" to load"));
        }
    }
    analytics([info, i](FirebaseInitializer& fb) {
        fb.Mode_Level_Started(info->sceneName, i);
        fb.Game_Loading(i);
    });
    ads([](RemoteConfigManager& rc) { rc.ShowRectangle_Loading(); });
}

void MenuManager::SelectDinoLevel(int i) {
    startLevel(Mode::Dino_Mode, i);
}
void MenuManager::SelectAnimalLevel(int i) {
    startLevel(Mode::Animal_Mode, i);
}
void MenuManager::SelectSafariLevel(int i) {
    startLevel(Mode::Safari_Mode, i);
}
void MenuManager::SelectDroneLevel(int i) {
    startLevel(Mode::Drone_Mode, i);
}

void MenuManager::AllowSceneActivation() {
    // A tap with no load under way has nothing to release and is ignored.
    if (operation) {
        operation->allowSceneActivation = true;
    }
}

// The numbers 6, 7 and 8 here, like 1 and 3 in WatchVideMethod, are what the reward dispatch
// grants by, so changing one means changing it there as well.
void MenuManager::WatchVideoToUnlockAnimalMode() {
    requestRewardedVideo(6);
}
void MenuManager::WatchVideoToUnlockSafariMode() {
    requestRewardedVideo(7);
}
void MenuManager::WatchVideoToUnlockDroneMode() {
    requestRewardedVideo(8);
}

// ---- Video offer popup

void MenuManager::ShowPopUp_Panel(int i) {
    // The offer is remembered here because WatchVideMethod takes no argument and reads it later.
    // Any index other than 0 or 1 leaves the previous message in place.
    RewardIndex = i;
    if (i == 1) {
        setText(childOf(PopupPanel, 2), "Watch Video To Skip Level.");
    } else if (i == 0) {
        setText(childOf(PopupPanel, 2), "Watch Video To Get 500 Coins.");
    }
    setShown(PopupPanel, true);
}

// Translates the popup's offer into a reward number: offer 1 (skip level) asks for reward 3, offer
// 0 (500 coins) for reward 1.
void MenuManager::WatchVideMethod() {
    if (RewardIndex == 1) {
        requestRewardedVideo(3);
    } else if (RewardIndex == 0) {
        requestRewardedVideo(1);
    } else {
        eng::log::info("store selection is wrong!!");
    }
}

// Laid over the current panel without hiding it, so PopupHide uncovers the same panel again.
void MenuManager::PopupShow() {
    setShown(Popup1st, true);
}
void MenuManager::PopupHide() {
    setShown(Popup1st, false);
}

// ---- Exit, achievements, store pages

void MenuManager::ExitButton() {
    HideAllPanel();
    setShown(ExitPanel, true);
    ads([](RemoteConfigManager& rc) {
        rc.Show_Admob_Interstitial_Exit();
        rc.ShowRectangle_Exit();
    });
}

void MenuManager::Exit() {
    eng::Device::current().quit();
}

void MenuManager::OpenAchievmentsPanel() {
    HideAllPanel();
    setShown(AchievmentsPanel, true);
    // Each opening reveals one more image. If nothing else calls DinoLevelCompleted, the third
    // opening in a menu's life shows index 2.
    DinoLevelCompleted();
    ads([](RemoteConfigManager& rc) { rc.ShowRectangle_Setting(); });
}

void MenuManager::DinoLevelCompleted() {
    // Once all images are revealed the count equals the list size and further calls do nothing.
    // The lower bound guards the cast, as the count is a public field.
    if (levelsCompletedCount < 0 || levelsCompletedCount >= static_cast<int>(levelCompletedImages.size())) {
        return;
    }
    setShown(levelCompletedImages[static_cast<std::size_t>(levelsCompletedCount)], true);
    ++levelsCompletedCount;
}

void MenuManager::FireBAse() {
    analytics([](FirebaseInitializer& fb) { fb.SimpleEventLog(); });
}

void MenuManager::MoreGames() {
    openStorePage(moreGamesUrl, "more-games page");
}

void MenuManager::RateUs() {
    openStorePage(rateUsUrl, "rate-us page");
}

} // namespace game

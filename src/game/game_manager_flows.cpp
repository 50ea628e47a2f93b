// GameManager: the flows behind the panels and controls — win, loss, revive, double coins, pause,
// resume, restart, next level, main menu, the jeep, the game-start sound and the dinosaur win panels.
#include "game/game_manager.h"

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "game/game_manager_internal.h"
#include "game/platform_kit_internal.h"
#include "monetization/adsmanager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"

namespace game {
namespace {

using slots::setActive;

// Carries out the panel, advert, scene and jeep actions of a mission as short handlers that switch
// designer slots and call the monetization singletons when those exist. Win banks the level's
// coins and schedules Next by name. Next shows the loading screen and schedules LoadLevel, which
// loads the scene named after the selected mode. The frame loop calls holdTheWinPanelUnderAds,
// which suspends the pending Next while a full-screen ad is up. Pause sets the time scale to 0,
// and Resume, Restart and MainMenu set it back to 1.
void hideActive(const GameManager::ObjectList& list) {
    for (const auto& entry : list) {
        if (eng::GameObject* go = entry.get(); go && go->activeSelf()) {
            go->setActive(false);
        }
    }
}

// Looked up anew on each call instead of being cached, so callers must test the result for null.
RemoteConfigManager* switchboard() {
    return RemoteConfigManager::instance.get();
}

// How long the win panel stays before the next level loads by itself.
constexpr float kWinPanelSeconds = 5.0f;

} // namespace

// Answers false when there is no ads manager, which lets the mission clock and the win countdown
// run as normal.
bool GameManager::fullScreenAdShown() {
    const Adsmanager* ads = Adsmanager::instance.get();
    return ads && ads->fullScreenAdShowing();
}

// A listener already on the panel ends the call early, so showing the same panel twice neither
// adds a second listener nor destroys the manager's audio source again.
void GameManager::moveListenerTo(eng::GameObject* panel) {
    if (!panel || panel->getComponent<eng::AudioListener>()) {
        return;
    }
    // The player's listener went away with the player; the panel hears the stingers instead, and the
    // manager's own sound goes with the view it belonged to.
    panel->addComponent<eng::AudioListener>();
    if (auto* own = gameObject().getComponent<eng::AudioSource>()) {
        eng::destroy(own);
    }
}

// startWin has by then shown the win text and saved the next level; this method brings up the
// panel and starts the countdown to the next load.
void GameManager::Win() {
    setActive(PausePanel, false);
    setActive(WinPanel, true);
    setActive(LosePanel, false);
    setActive(player, false);
    if (!doubleCoinVideo_Bool) {
        progress::bankLevelCoins(1);
    }
    moveListenerTo(WinPanel.get());
    eng::sfx::play2D("coin", 0.8f);
    // followUpWin schedules the wall panels for this kind of mode, so this is the kind that needs
    // them hidden as the win panel comes up.
    if (const ModeInfo* info = modeInfo(Selected_Mode);
        info && info->winFollowUp == WinFollowUp::AchievementPanels) {
        AchievementsPanelClose();
    }
    // holdTheWinPanelUnderAds finds and cancels this call by the same text, so the two names must
    // match.
    invoke("Next", kWinPanelSeconds, &GameManager::Next);
    if (RemoteConfigManager* rc = switchboard()) {
        rc->ShowRectangle_Complete();
    }
    if (FirebaseInitializer* analytics = FirebaseInitializer::instance.get()) {
        analytics->Win_Panel();
    }
}

// Runs every frame from update. When the ad closes, the full countdown starts again: an ad that
// opens four seconds in leaves the player another five seconds with the panel, not one.
void GameManager::holdTheWinPanelUnderAds() {
    if (fullScreenAdShown()) {
        // Only a countdown that was really pending sets the flag, so an ad shown at another time
        // does not start a Next when it closes.
        if (isInvoking("Next")) {
            cancelInvoke("Next");
            m_nextHeldByAd = true;
        }
    } else if (m_nextHeldByAd) {
        // Cleared before rescheduling, because a flag left set would schedule another Next on each
        // frame without an ad.
        m_nextHeldByAd = false;
        invoke("Next", kWinPanelSeconds, &GameManager::Next);
    }
}

// The active lose panel is itself a sign of loss: outcome() reports Lost while it is shown, even
// with GameLost false, unless x is already 0.
void GameManager::LoseGame() {
    setActive(PausePanel, false);
    setActive(WinPanel, false);
    setActive(player, false);
    setActive(TouchControlsPanel, false);
    setActive(LosePanel, true);
    moveListenerTo(LosePanel.get());
    // The mode saved at the loss names the list to hide; an unknown text hides the animals.
    const ModeInfo* lost = modeInfoByPrefix(progress::read(progress::kModeForLoss));
    for (const auto& target : lost && lost->levels == LevelList::Dino_Levels ? Dino : animal) {
        setActive(target, false);
    }
    if (RemoteConfigManager* rc = switchboard()) {
        rc->ShowRectangle_Fail();
    }
}

// Takes back the loss that update recorded. update sets c_Time to 0 at a loss, so the revived
// player gets 0 + 120 seconds, however much time was left at death.
void GameManager::RespawnPlayer() {
    c_Time += 120.0f;
    // A flying mode skips this whole block, time scale included. A mode without ModeInfo counts as
    // not flying, the same reading that update uses.
    if (const ModeInfo* info = modeInfo(Selected_Mode); !info || !info->flies) {
        if (eng::GameObject* body = player.get()) {
            if (auto* fp = body->getComponent<eng::FirstPersonPlayer>()) {
                // update tests this value every frame, so leaving it at 0 or below would record a
                // new loss straight after the revive.
                fp->hitPoints = 100.0f;
            }
            body->setActive(true);
        }
        eng::Time::setTimeScale(1.0f);
        if (eng::GameObject* camera = FPS_Camera.get()) {
            if (auto* look = camera->getComponent<eng::CameraLook>()) {
                look->setEnabled(true);
            }
        }
        if (eng::GameObject* w = FPS_Weapon.get()) {
            if (auto* weapon = w->getComponent<eng::FirstPersonWeapon>()) {
                weapon->weaponSelected = false;
            }
        }
    }
    setActive(LosePanel, false);
    setActive(LoseText, false);
    // Lets update detect a later loss, and lets a mode that takes a single outcome be won again.
    GameLost = false;
    // Revived at the wheel, the player drives on: the hunter's controls stay away until getting out.
    setActive(TouchControlsPanel, !driving());
    setActive(RevivePanel, false);
}

// Steps on from the slot missionStart armed, where the mode arms one: a saved weapon of 1 gives
// slot 2, and the first call here selects 3.
void GameManager::ChangeGun() {
    ++currentGunSelected;
    if (eng::GameObject* w = FPS_Weapon.get()) {
        if (auto* weapon = w->getComponent<eng::FirstPersonWeapon>()) {
            weapon->weaponSelected = false;
            weapon->weaponIndex = currentGunSelected;
        }
    }
}

void GameManager::CloseDoubleCoin() {
    setActive(WinText, false);
    setActive(DoubleCoinPanel, false);
    invoke("Int_Win", 0.0f, &GameManager::Int_Win);
}

// Scheduled by update four seconds after the loss, so the lose text is seen before the offer
// replaces it.
void GameManager::OpenRevivePanel() {
    setActive(LoseText, false);
    setActive(RevivePanel, true);
}

// Leaves GameLost set, unlike RespawnPlayer: the loss stands, and the interstitial is requested a
// second later.
void GameManager::CloseRevivePanel() {
    setActive(LoseText, false);
    setActive(RevivePanel, false);
    invoke("Int_Lose", 1.0f, &GameManager::Int_Lose);
}

void GameManager::OpenDoubleCoinPanel() {
    hideActive(dinoDetailPanels);
    hideActive(AchievementWallPanels);
    hideActive({Popup1st, Popup2nd, Popup3rd, Popup4th, Popup5th, Popup6th});
    setActive(DoubleCoinPanel, true);
    setActive(WinText, false);
}

// The timed follow-up for Coins2xPanel modes. Unlike OpenDoubleCoinPanel, it leaves the fact
// panels, wall panels and popups as they are.
void GameManager::Coins2xPanelShow() {
    setActive(WinText, false);
    setActive(DoubleCoinPanel, true);
}

void GameManager::Int_Win() {
    if (RemoteConfigManager* rc = switchboard()) {
        rc->Show_Admob_Interstitial_Next();
    }
}

void GameManager::Int_Lose() {
    if (RemoteConfigManager* rc = switchboard()) {
        rc->Show_Admob_Interstitial_Lose();
    }
}

// Prefers a rewarded interstitial when one is ready. That call takes other numbers, so 2 is sent
// as 4 and 4 as 5, while the ordinary rewarded ad gets the index unchanged.
void GameManager::WatchVideMethod(int index) {
    Adsmanager* ads = Adsmanager::instance.get();
    if (!ads) {
        return;
    }
    if (ads->rewardedInterstitialReady()) {
        if (index == 2) {
            ads->ShowRewardedInterstitialAd(4);
        } else if (index == 4) {
            ads->ShowRewardedInterstitialAd(5);
        }
    } else {
        ads->ShowRewardedAd(index);
    }
}

void GameManager::WatchVideoForGunChange(int index) {
    if (Adsmanager* ads = Adsmanager::instance.get()) {
        ads->ShowRewardedAd(index);
    }
}

// huntInProgress needs a time scale of exactly 1, so once this has run, a loss of focus does not
// pause a second time.
void GameManager::Pause() {
    eng::Time::setTimeScale(0.0f);
    setActive(PausePanel, true);
    setActive(WinPanel, false);
    setActive(LosePanel, false);
    setActive(player, false);
    if (RemoteConfigManager* rc = switchboard()) {
        rc->Show_Admob_Interstitial_Pause();
        rc->ShowRectangle_Pause();
    }
}

void GameManager::Resume() {
    eng::Time::setTimeScale(1.0f);
    setActive(PausePanel, false);
    setActive(WinPanel, false);
    setActive(LosePanel, false);
    setActive(player, true);
    // Does not bring back targets that countKills has counted, since their slots now hold the
    // marker or nothing.
    for (const auto& target : Dino) {
        setActive(target, true);
    }
    if (RemoteConfigManager* rc = switchboard()) {
        rc->HideRectangle();
    }
}

void GameManager::Restart() {
    // After a win advanceLevel has already moved the saved level on. Writing the played index back
    // makes Restart repeat it: index 2 won stores 3, and this puts 2 back for missionStart to
    // read.
    if (const ModeInfo* info = modeInfo(Selected_Mode)) {
        progress::write(info->levelKey, currentLevelIndex);
    }
    setActive(loadingScreen, true);
    eng::Time::setTimeScale(1.0f);
    invoke("LoadLevel", 3.0f, &GameManager::LoadLevel);
    if (RemoteConfigManager* rc = switchboard()) {
        rc->HideRectangle();
    }
}

// Writes no level itself, because the win already saved the next index and missionStart reads it
// after the load.
void GameManager::Next() {
    setActive(loadingScreen, true);
    invoke("LoadLevel", 3.0f, &GameManager::LoadLevel);
    ++levelsPlayed;
    if (RemoteConfigManager* rc = switchboard()) {
        rc->HideRectangle();
    }
}

// All levels of a mode share one scene; the saved index decides which is played. A mode without a
// scene name logs an error and loads nothing.
void GameManager::LoadLevel() {
    const std::string_view scene = modeName(Selected_Mode);
    if (scene.empty()) {
        eng::log::error(eng::cat("GameManager: no mission scene for mode ", static_cast<int>(Selected_Mode)));
    } else {
        eng::Engine::current().scenes().loadScene(scene);
    }
    // A count of 6 is the first to show the main menu button.
    if (levelsPlayed > 5) {
        MainMenuOpen();
    }
}

void GameManager::MainMenu() {
    eng::Time::setTimeScale(1.0f);
    setActive(loadingScreen, true);
    eng::Engine::current().scenes().loadScene("MainMenu");
    if (RemoteConfigManager* rc = switchboard()) {
        rc->HideRectangle();
    }
}

void GameManager::MainMenuOpen() {
    setActive(MainMenuBTN, true);
}

void GameManager::GameToMain() {
    eng::Engine::current().scenes().loadSceneAsync("MainMenu");
    if (RemoteConfigManager* rc = switchboard()) {
        rc->Show_Admob_Interstitial_Home();
    }
}

void GameManager::MainToGame() {
    eng::Engine::current().scenes().loadScene("GamePlay");
    if (RemoteConfigManager* rc = switchboard()) {
        rc->Show_Admob_Interstitial_Restart();
    }
}

// Without a jeep it returns before hiding anything, so the hunter keeps the controls and the
// weapon.
void GameManager::CarIn() {
    eng::GameObject* jeep = Jeep.get();
    if (!jeep) {
        return;
    }
    if (auto* vehicle = jeep->getComponentInParent<eng::VehicleController>()) {
        vehicle->receiveMessage("Act", player.get());
    }
    if (auto* doors = jeep->getComponent<eng::VehicleEnterExit>()) {
        doors->getIn();
    }
    setActive(TouchControlsPanel, false);
    setActive(FPS_Weapon, false);
}

// An empty jeep slot does not stop this one: controls and weapon come back in any case.
void GameManager::CarOut() {
    if (eng::GameObject* jeep = Jeep.get()) {
        if (auto* doors = jeep->getComponent<eng::VehicleEnterExit>()) {
            doors->getOut();
        }
    }
    setActive(TouchControlsPanel, true);
    setActive(FPS_Weapon, true);
}

bool GameManager::driving() const {
    const eng::GameObject* jeep = Jeep.get();
    const auto* doors = jeep ? jeep->getComponent<eng::VehicleEnterExit>() : nullptr;
    return doors && doors->inside();
}

// The source is created on first need and kept in audioSource for later calls.
void GameManager::AudioCheck() {
    if (!gameStartClip) {
        return;
    }
    if (!audioSource) {
        auto* source = gameObject().addComponent<eng::AudioSource>();
        source->setPlayOnAwake(false);
        audioSource = source;
    }
    audioSource->setClip(gameStartClip);
    audioSource->play();
}

void GameManager::AchievmentsPanelActive() {
    const ModeInfo* info = modeInfo(Selected_Mode);
    // currentLevelIndex still names the level just won, because advanceLevel changes only the
    // saved value. A level without a panel shows none.
    if (info && info->creatureFacts && currentLevelIndex >= 0 &&
        currentLevelIndex < static_cast<int>(dinoDetailPanels.size())) {
        setActive(dinoDetailPanels[static_cast<std::size_t>(currentLevelIndex)], true);
    }
    if (RemoteConfigManager* rc = switchboard()) {
        rc->ShowRectangle_Loading();
        rc->Show_Admob_Interstitial_Complete();
    }
}

// Runs 48 seconds after the fact panel opened and takes its place.
void GameManager::AchievementWallshhow() {
    if (currentLevelIndex >= 0 && currentLevelIndex < static_cast<int>(AchievementWallPanels.size())) {
        setActive(AchievementWallPanels[static_cast<std::size_t>(currentLevelIndex)], true);
    }
    hideActive(dinoDetailPanels);
    if (RemoteConfigManager* rc = switchboard()) {
        rc->ShowRectangle_Loading();
    }
    if (FirebaseInitializer* analytics = FirebaseInitializer::instance.get()) {
        analytics->Achivement_Wall();
    }
}

void GameManager::AchievementsPanelClose() {
    hideActive(AchievementWallPanels);
}

} // namespace game

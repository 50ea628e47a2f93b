// GameManager: the mission controller, one per mission scene. It sets the stored level up at start
// (keeps that level object, destroys the others and turns its children into the target list), counts
// the time limit down, watches the player's and the targets' health every frame, decides win and loss,
// credits coins, drives the win, loss, pause, revive and double-coin panels, and reloads the mission
// scene for the next level or a restart.
//
// Kills are found by polling: a target counts once its creature-AI health is 0 or less, and its slot is
// then overwritten by the dead-target marker (the parent of playerPosition[0]). The win latch `x` fires
// at most once per scene; the loss latch `GameLost` is cleared by a revive. Delayed steps are timed
// calls named after their operation (scaled time: a pause holds them), cancelled when the scene goes.
//
// Fields are designer slots filled by the scene builder before the first frame; any slot may be empty
// (a null Ref or an empty list), in which case the step that uses it does nothing. A stored level index
// outside the level list falls back to level 0 (an error line names the key and the value). The manager
// reaches RemoteConfigManager, Adsmanager and FirebaseInitializer through their `instance`; a null
// instance means the call is skipped. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/modes.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class Light;
class Material;
class ParticleEffect;
class Text;
class Transform;
} // namespace eng

namespace game {

class GameManager : public eng::Component {
public:
    using Mode = game::Mode;
    using ObjectList = std::vector<eng::Ref<eng::GameObject>>;

    // The live manager of the mission scene; set at creation unless another live one is registered.
    static inline eng::Ref<GameManager> instance;

    // ---- Mode and level catalogue (set by the scene builder) ----
    Mode Selected_Mode = Mode::Dino_Mode;                 // never written at run time
    ObjectList Dino_Levels;                               // level objects of the dinosaur and drone modes
    ObjectList Animal_Levels;                             // level objects of the animal and safari modes
    std::vector<int> LevelTime;                           // seconds, per level
    std::vector<eng::Ref<eng::Transform>> playerPosition; // spawn per level; parent of [0] = dead marker
    std::vector<std::string> DinoName, DinoPeriod, DinoLength, NamePron; // dinosaur briefing per level
    ObjectList DinoImages;
    std::vector<std::shared_ptr<eng::AudioClip>> ObjectiveClips;
    std::vector<eng::Ref<eng::Text>> levelNo; // both show level index + 1
    eng::Ref<eng::GameObject> Snow_Environment, Forest_Environment, Desert_Enviroment;
    eng::Ref<eng::Light> DirectionalLight;
    eng::Ref<eng::GameObject> DinoIcon, deerIcon;
    // The chest template and its candidate spots; an empty prefab places no chest.
    eng::Prefab TreasureBOX;
    std::vector<eng::Ref<eng::Transform>> TreasurePosition;

    // ---- Mission state ----
    ObjectList Dino, animal; // target lists, made at start
    int currentLevelIndex = 0;
    int currentGunSelected = 0;
    float c_Time = 0.0f; // remaining seconds; may go below 0 for one frame
    int deadDino = 0, deadAnimal = 0;
    int x = 1; // win latch: 1 until the win sequence started
    bool GameLost = false;
    bool doubleCoinVideo_Bool = false;
    bool GameIsPlayed = false;
    int levelsPlayed = 0;

    // ---- Presentation ----
    float scrollSpeed = 0.5f;
    std::shared_ptr<eng::Material> WaterMaterial;
    eng::Ref<eng::Text> TimeText, EnemyCounterText;
    std::vector<eng::Ref<eng::Text>> coins; // [0] shows "Coins"
    eng::Ref<eng::Image> HealthBar;
    eng::Ref<eng::GameObject> WinText, LoseText;
    eng::Ref<eng::GameObject> PausePanel, WinPanel, LosePanel, RevivePanel, DoubleCoinPanel;
    eng::Ref<eng::GameObject> loadingScreen, TouchControlsPanel, MainMenuBTN;
    eng::Ref<eng::GameObject> player;     // carries eng::FirstPersonPlayer
    eng::Ref<eng::GameObject> FPS_Weapon; // carries eng::FirstPersonWeapon
    eng::Ref<eng::GameObject> FPS_Camera; // carries eng::CameraLook
    eng::Ref<eng::GameObject> Jeep, CarInBtn, CarOutBtn;
    eng::Ref<eng::ParticleEffect> Skull_Particle;
    std::shared_ptr<eng::AudioClip> gameStartClip;
    eng::Ref<eng::AudioSource> audioSource;
    std::shared_ptr<eng::AudioClip> HeadShot, BodyShot; // used by the rifle's kill shot, not here
    eng::Ref<eng::AudioSource> HeadShotAudioSource;

    // ---- Briefing and info panels ----
    eng::Ref<eng::GameObject> ObjectivePanel, ObjectiveContinueBtn;
    eng::Ref<eng::Text> ObjectiveText, DinoNameTXT, DinoPeriodTXT, DinoLengthTXT, NamePronTXT;
    eng::Ref<eng::AudioSource> ObjectiveAudio;
    ObjectList ObjImg, dinoDetailPanels, AchievementWallPanels;
    eng::Ref<eng::GameObject> Popup1st, Popup2nd, Popup3rd, Popup4th, Popup5th, Popup6th;
    eng::Ref<eng::GameObject> Popup7th, Popup8th, Popup9th, Popup10th;
    eng::Ref<eng::GameObject> Level1stCompleted; // may be unset

    // ---- Public operations (scene controls, timed calls, reward grants) ----
    void RespawnPlayer();
    void ChangeGun();
    void CloseDoubleCoin();
    void Win();
    void LoseGame();
    void OpenRevivePanel();
    void CloseRevivePanel();
    void OpenDoubleCoinPanel();
    void Coins2xPanelShow();
    void Int_Win();
    void Int_Lose();
    void WatchVideMethod(int index);
    void WatchVideoForGunChange(int index);
    void Pause();
    void Resume();
    void Restart();
    void Next();
    void LoadLevel();
    void MainMenu();
    void MainMenuOpen();
    void GameToMain();
    void MainToGame();
    // In the jeep the hunter's rifle and its controls are put away (no scope, no shot); out of it
    // they come back.
    void CarIn();
    void CarOut();
    void AudioCheck();
    int GetCurrentLevelIndex() const;
    void SeasonChange();
    void WeatherChange();
    void AchievmentsPanelActive();
    void AchievementWallshhow();
    void AchievementsPanelClose();
    // Briefing pictures: hides every set entry of ObjImg (the briefing panel's closing calls it).
    void ObjImgTermination();
    // The ten popups, each shown and hidden as a whole; an unset popup does nothing. The spellings are
    // the ones the scene controls are bound to.
    void PopupShow();
    void PopupHide();
    void Popup2ndShow();
    void Popup2ndHide();
    void Popup3rdShow();
    void Popup3rdHide();
    void Popup4thShow();
    void Popup4thHide();
    void Popup5thShow();
    void Popup5thHide();
    void Pop6thShow();
    void popup6thHide();
    void popup7thShow();
    void Popup7thHide();
    void Popup8thShow();
    void Popup8thHide();
    void Popup9thShow();
    void Popup9thHide();
    void Popup10thShow();
    void popup10thHide();
    // Level1stCompleted, when set.
    void ShowCompletedLevelsButton();
    void HideCompletedLevelsButton();
    // True when the saved "Dino_Level" is above 0.
    bool CheckFirstLevelCompleted() const;

    // The mode's target list and kill counter (the dinosaur list for a mode outside 0..3).
    const ObjectList& targets() const;
    int kills() const;
    // The dead-target marker: the parent object of playerPosition[0], or null.
    eng::GameObject* deadTargetMarker() const;
    // The level key read at start after validation (the one Restart writes back).
    int startLevelIndex() const { return currentLevelIndex; }

    // True while the hunt runs: started, no outcome yet, at normal speed and not paused.
    bool huntInProgress() const;
    // True while the player sits in the jeep (the safari's enter-exit component says so).
    bool driving() const;

    // ---- Read-only queries, for the code that watches a mission from outside (the HUD, the run's
    // summary, the built-in player, tests); they change nothing. ----
    enum class Outcome { Playing, Won, Lost };
    // Won once the win sequence has started; lost while the loss latch holds (until a revive) or the
    // loss panel shows; else still playing.
    Outcome outcome() const;
    // The mode's targets still standing, in list order: set, active in the scene and with creature-AI
    // health above 0.
    std::vector<eng::GameObject*> livingTargets() const;
    // True when one kill more finishes a target list: the kill about to land is the level's last.
    bool lastTargetStanding() const;
    // Remaining seconds of the time limit (may be below 0 for one frame).
    float timeLeft() const { return c_Time; }
    // The level being played, counted from 1 as the player sees it.
    int levelNumber() const { return currentLevelIndex + 1; }
    // A target that is still standing: set, active in the scene, its creature alive.
    static bool isLivingTarget(const eng::GameObject* target);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    // Losing focus or being minimised pauses a hunt in progress (game_manager_pause.cpp).
    void onApplicationFocus(bool hasFocus) override;
    void onApplicationPause(bool paused) override;

private:
    // Mission start (game_manager_start.cpp).
    void missionStart();
    void placeTreasure();
    void setUpLevel(ObjectList& levels, ObjectList& targetList, int index);
    void showDinoBriefing(int index);
    eng::Routine EnableObjectiveContBtn(float seconds);
    // Per-frame steps and the win (game_manager_loop.cpp).
    float playerHitPoints() const;
    void countKills(ObjectList& list, int& counter, int coinsPerKill);
    void startWin();
    void followUpWin(WinFollowUp followUp); // the panels timed after a win
    void advanceLevel();
    // Esc or the gamepad's Start pauses a hunt in progress and resumes a paused one.
    void handlePauseKeys();
    void pauseForTheAbsentPlayer();
    // The win panel's wait for Next counts only while the player can see the panel: a full-screen ad
    // over it (the win interstitial, the double-coin video) holds the wait, which starts again whole
    // once the ad has closed, so MAIN MENU and RESTART stay within reach (game_manager_flows.cpp).
    void holdTheWinPanelUnderAds();
    // A full-screen ad covers the game (game_manager_flows.cpp). On a phone the ad's own screen stops
    // the game's frames; here the game runs under it, so the mission's clock waits instead: a video
    // watched for a revive or a gun costs no hunting time.
    static bool fullScreenAdShown();
    // Audio-listener hand-over when a panel replaces the player's view (game_manager_flows.cpp).
    void moveListenerTo(eng::GameObject* panel);

    ObjectList& mutableTargets();

    bool m_nextHeldByAd = false;
};

// "playing", "won" or "lost", as the run's summary writes it.
const char* outcomeName(GameManager::Outcome outcome);

// The timer label: minutes, ":" or ":0", seconds (125.7 -> "2:05", 59.9 -> "0:59", -0.2 -> "0:00").
std::string missionTimeLabel(float seconds);

} // namespace game

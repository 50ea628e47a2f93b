// MenuManager: the main menu ("MainMenu" scene). It shows one full-screen panel at a time and walks the
// player along the forward path gun -> creature look -> character -> weather -> environment -> mode ->
// level -> loading; it shows which modes and levels are open, sells and unlocks guns and skins, picks
// the character, stores the settings, offers the rewarded videos that open modes, skip levels or grant
// coins, and loads the chosen mission behind a timed bar that waits for "Tap To Play". Every frame it
// shows the coin balance, sets the master volume from "Music" and, on the gun stage, moves the gun
// camera and climbs the statistics bars.
//
// Fields are designer slots that the scene builder fills before the first frame; the code never creates
// panels. A missing slot is an authoring fault: the step that uses it does nothing. Operations are meant
// to be bound to the scene's controls; the reward dispatch also reaches the menu through `instance`
// (ModeLockedChecker, UpdateLevelsUI, ReCheckGunsActivation, SkinUnlockCheck, the count labels, the gun
// panel's controls). Rewards are never granted here: the menu asks Adsmanager for rewarded video or
// interstitial n and the dispatch grants reward n when it pays out. Ad placements go through
// RemoteConfigManager::instance and analytics through FirebaseInitializer::instance; a null instance
// skips the call. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class AsyncLoad;
class GameObject;
class Image;
class Material;
class Text;
struct TextureData;
} // namespace eng

namespace game {

enum class Mode : std::int32_t;

class MenuManager : public eng::Component {
public:
    using ObjectList = std::vector<eng::Ref<eng::GameObject>>;
    using Texture = std::shared_ptr<const eng::TextureData>;
    using MaterialList = std::vector<std::shared_ptr<eng::Material>>;
    using TextureList = std::vector<Texture>;

    // The live menu; set at creation unless another live one is registered, cleared when it goes.
    static inline eng::Ref<MenuManager> instance;

    // ---- Panels (each shown or hidden as a whole) ----
    eng::Ref<eng::GameObject> MainMenuPanel;
    eng::Ref<eng::GameObject> GunSelectionPanel; // children 1-4: equip, buy, equipped marker, watch video
    eng::Ref<eng::GameObject> SkinSelectionPanel, CharacterSelection, LessCoinsPanel;
    eng::Ref<eng::GameObject> DinoThemePanel, WeatherPanel, EnvironmentPanel, SettingsPanel;
    eng::Ref<eng::GameObject> ModeSelectionPanel;
    eng::Ref<eng::GameObject> DinoLevelSelectionPanel, AnimalLevelSelectionPanel, SafariLevelSelectionPanel,
        DroneLevelSelectionPanel;
    eng::Ref<eng::GameObject> ExitPanel;
    eng::Ref<eng::GameObject> PopupPanel; // child 2 holds the offer's message text
    eng::Ref<eng::GameObject> AchievmentsPanel, Popup1st, loadingScreen;

    // ---- Modes and levels ----
    // Level buttons in level order; children: 1 lock cover, 2 next-level marker, 3 label.
    ObjectList Dino_Levels, Animal_Levels, Safari_Levels, Drone_Levels;
    // Mode buttons; child 0 the open face (enters the mode), child 1 the locked face (watch video).
    eng::Ref<eng::GameObject> DinoModeBtn, AnimalModeBtn, SafaroModeBtn, DroneModeBtn;
    eng::Ref<eng::Text> AnimalM, SafariM, DroneM; // videos still needed to open the mode
    eng::Ref<eng::Text> Coins;
    int RewardIndex = 0; // the popup's offer: 0 free coins, 1 level skip

    // ---- Level loading ----
    std::shared_ptr<eng::AsyncLoad> operation; // the mission being loaded; empty until a level is chosen
    float loadingTime = 5.0f;                  // seconds of the bar's run
    float elapsedTime = 0.0f;                  // seconds since the first level-start call
    eng::Ref<eng::Text> LoadingText;
    eng::Ref<eng::Image> LoadingBar;
    eng::Ref<eng::GameObject> TapToPlay;

    // ---- Achievements ----
    ObjectList levelCompletedImages;
    int levelsCompletedCount = 0; // images revealed; not saved

    // ---- Guns and skins ----
    ObjectList Guns;                   // gun models with a GunDescription, in identifier order
    ObjectList GunBtns;                // one per gun; child 0 lock icon, child 1 owned icon
    std::vector<int> GunsWVRGPCounter; // rewarded videos each gun needs
    eng::Ref<eng::Text> GunName, GunsRVConter;
    eng::Ref<eng::GameObject> Price; // child 0 is the price text
    eng::Ref<eng::GameObject> RewardedIntGuns_Panel;
    eng::Ref<eng::GameObject> GunCamera; // the camera object filming the gun stage
    eng::Ref<eng::Image> rangeFill, damageFill, reloadFill, magazineFill;
    int c_Weapon = 0;    // index of the shown gun
    ObjectList SkinBtns; // child 0 the skin picture, child 1 the darkened cover
    int SkinSelected = 0;
    eng::Ref<eng::GameObject> RewardedInt_Panel, SkinpanelNextBtn, GunsParent;

    // ---- Characters ----
    ObjectList Characters; // entries 5 to 9 are male, the others female
    eng::Ref<eng::GameObject> MaleCharacterView, FemaleCharacterView;

    // ---- Settings and creature looks ----
    int quality = 0; // index into the renderer's quality presets
    bool soundValue = true, VibrationValue = true, autoShootValue = false;
    bool qUpdate = false, sUpdate = false, vUpdate = false, aUpdate = false; // touched since the menu began
    MaterialList DinoMaterials, AnimalMaterials;
    TextureList SimpleDinoTextures, SimpleAnimalTextures;   // the plain look, per material
    TextureList IronmanDinoTextures, IronmanAnimalTextures; // the armoured look, per material

    // ---- Store pages (build settings; https addresses, anything else is refused and logged) ----
    std::string moreGamesUrl = "https://play.google.com/store/apps/developer?id=Zembrak+Games";
    std::string rateUsUrl = "https://play.google.com/store/apps/details?id=com.zembrak.hunter";

    // ---- Panels, modes and levels ----
    void MainMenuButton();
    void ModeSelectionButton();
    void DinoLevelSelectionButton();
    void AnimalLevelSelectionButton();
    void SafariLevelSelectionButton();
    void DroneLevelSelectionButton();
    // Store level i as the mode's chosen level, show loadingScreen and start loading the mode's scene with
    // activation held back until AllowSceneActivation. An unregistered scene is logged and leaves `operation`
    // as it was.
    void SelectDinoLevel(int i);
    void SelectAnimalLevel(int i);
    void SelectSafariLevel(int i);
    void SelectDroneLevel(int i);
    void AllowSceneActivation();
    void WatchVideoToUnlockAnimalMode();
    void WatchVideoToUnlockSafariMode();
    void WatchVideoToUnlockDroneMode();
    void ShowPopUp_Panel(int i);
    void WatchVideMethod();
    void ExitButton();
    void Exit();
    void OpenAchievmentsPanel();
    void DinoLevelCompleted();
    void PopupShow();
    void PopupHide();
    void FireBAse();
    // Open moreGamesUrl / rateUsUrl through eng::Device; an address that is not https is logged and refused.
    void MoreGames();
    void RateUs();
    void HideAllPanel();
    void ModeLockedChecker();
    void UpdateLevelsUI();

    // ---- Guns, skins, characters ----
    void GunSelectionButton();
    // A negative GunID shows the last gun; one past the list (a hand-edited "GunNo") shows gun 0.
    void GunSelect(int GunID);
    void NextGun();
    void PreviousGun();
    void ReCheckGunsActivation();
    void Buy();
    void WatchVideoToUnlockGuns();
    void GunAd(int reward);
    void Selected();
    void GunEquiped();
    void SkinSelection_Panel();
    void SkinUnlockCheck();
    // Previews the skin on the gun whether owned or not; a skin the gun does not have changes no texture
    // and counts as not owned.
    void GunSkinSeletion(int skinNo);
    void CharacterSelectionPanel();
    void GenderSelection(const std::string& gender);
    void CharacterSelected(int index);
    void CharacterSelectedNext();

    // ---- Settings, creature look, weather, environment ----
    void SettingsButton();
    void Quality(int q);
    void Sound(bool on);
    void vibration(bool on);
    void AutoShoot(bool on);
    void Save();
    void DinoThemeSelection();
    void Themechange(int index);
    void DinoThemeSelected();
    void weatherSelectionFX();
    void WeatherSelection(const std::string& name);
    void environmentSelectionFX();
    void EnvironmentSelection(const std::string& name);

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    // Every frame: the gun camera glides to the shown gun and the statistics bars climb.
    void updateGunStage();
    // Shows the mode's level panel, saves the mode's "Mode" text and reports the choice.
    void openLevelPanel(const eng::Ref<eng::GameObject>& panel, Mode mode);
    void startLevel(Mode mode, int i);
};

} // namespace game

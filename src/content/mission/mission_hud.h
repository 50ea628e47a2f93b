// Mission HUD: the canvas of a mission scene with every panel and label the mission controller drives,
// its controls bound to the controller's operations, and the on-screen touch controls.
//
// buildMissionHud creates the canvas "MissionCanvas" in the scene being built and fills the
// GameManager's UI slots: TimeText, EnemyCounterText, coins[0], HealthBar, levelNo (two), WinText,
// LoseText, PausePanel, WinPanel, LosePanel, RevivePanel, DoubleCoinPanel, loadingScreen, MainMenuBTN,
// TouchControlsPanel, CarInBtn, CarOutBtn, DinoIcon, deerIcon and the briefing panel (ObjectivePanel,
// ObjectiveText, ObjectiveContinueBtn, ObjectiveAudio, ObjectiveClips, ObjImg, DinoImages, the four
// dinosaur fact labels), and through mission_panels.h the detail panels, achievement walls, the ten
// popups, Level1stCompleted and the drone tutorial. Controls capture a Ref to the
// manager, so a press after the manager is gone does nothing. Bindings:
//   pause -> Pause; PausePanel: resume -> Resume, restart -> Restart, main menu -> MainMenu
//   RevivePanel: accept -> WatchVideMethod(4), decline -> CloseRevivePanel, then LoseGame
//   DoubleCoinPanel: accept -> WatchVideMethod(2), decline -> CloseDoubleCoin, then Win
//   WinPanel: next -> Next, main menu -> MainMenu; LosePanel: restart -> Restart, main menu -> MainMenu
//   MainMenuBTN -> MainMenu; CarInBtn -> CarIn (and shows CarOutBtn); CarOutBtn -> CarOut (and hides
//   itself); "ChangeGunBtn" -> WatchVideoForGunChange(9), the gun-change reward
//   ObjectiveContinueBtn -> hides ObjectivePanel (its ObjectivePanelAD then hides the pictures, starts
//   the game-start sound 2 s later and hides the rectangle banner)
//   PausePanel and LosePanel: "PopupShow" -> PopupShow (the tips); dinosaur briefing, after a first
//   level won: "ShowCompletedLevelsButton" -> ShowCompletedLevelsButton
//   dinosaur mode only: "ClaimBtn" under WinText -> OpenDoubleCoinPanel (with the detail panel's and the
//   wall's "OpenDoubleCoinPanel" the only ways to the offer there)
// The objective text types itself out (typeWriterScript). In the dinosaur mode the briefing panel starts
// hidden (the mission shows it, with its picture and facts, and its continue control once the spoken
// briefing ends); in the other modes it starts shown with the continue control at once. Other panels
// start hidden; the HUD labels and the touch controls start shown. Call inside a scene builder, after the
// manager's briefing lists (DinoName...) are filled.
#pragma once

#include "content/mission/mission_panels.h"

#include <memory>
#include <vector>

namespace eng {
class AudioClip;
class GameObject;
struct TextureData;
} // namespace eng

namespace game {

class GameManager;

struct MissionHudData {
    std::vector<LevelFacts> levelFacts;                          // dinosaur levels, for the detail panels
    std::shared_ptr<const eng::TextureData> showcasePicture;     // the briefing picture (null: a dark frame)
    std::vector<std::shared_ptr<eng::AudioClip>> objectiveClips; // spoken briefing per dinosaur level
};

struct MissionHud {
    eng::GameObject* tutorial = nullptr; // the drone tutorial panel (drone mode only)
};

MissionHud buildMissionHud(GameManager& manager, const MissionHudData& data = {});

} // namespace game

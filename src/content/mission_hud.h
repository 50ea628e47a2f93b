// Mission HUD: the canvas of a mission scene with every panel and label the mission controller drives,
// its controls bound to the controller's operations, and the on-screen touch controls.
//
// buildMissionHud creates the canvas "MissionCanvas" in the scene being built and fills the
// GameManager's UI slots: TimeText, EnemyCounterText, coins[0], HealthBar, levelNo (two), WinText,
// LoseText, PausePanel, WinPanel, LosePanel, RevivePanel, DoubleCoinPanel, loadingScreen, MainMenuBTN,
// TouchControlsPanel, CarInBtn, CarOutBtn, DinoIcon, deerIcon and the briefing panel (ObjectivePanel,
// ObjectiveText, ObjectiveContinueBtn, the four dinosaur fact labels). Controls capture a Ref to the
// manager, so a press after the manager is gone does nothing. Bindings:
//   pause -> Pause; PausePanel: resume -> Resume, restart -> Restart, main menu -> MainMenu
//   RevivePanel: accept -> WatchVideMethod(4), decline -> CloseRevivePanel, then LoseGame
//   DoubleCoinPanel: accept -> WatchVideMethod(2), decline -> CloseDoubleCoin, then Win
//   WinPanel: next -> Next, main menu -> MainMenu; LosePanel: restart -> Restart, main menu -> MainMenu
//   MainMenuBTN -> MainMenu; CarInBtn -> CarIn (and shows CarOutBtn); CarOutBtn -> CarOut (and hides
//   itself); "ChangeGunBtn" -> WatchVideoForGunChange(9), the gun-change reward
//   ObjectiveContinueBtn -> hides ObjectivePanel
//   dinosaur mode only: "ClaimBtn" under WinText -> OpenDoubleCoinPanel (nothing else opens the offer there)
// Panels start hidden except the HUD labels and the touch controls. Call inside a scene builder.
#pragma once

namespace game {

class GameManager;

void buildMissionHud(GameManager& manager);

} // namespace game

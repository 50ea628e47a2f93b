// Mission info panels: the dinosaur detail panels and achievement walls shown after a dinosaur win, the
// ten hunting-tip popups, the completed-hunts list, and the drone tutorial. Part of the mission HUD
// (mission_hud.h builds them into its canvas); they fill the GameManager's slots named below.
//
// Controls are named after the operation they run. Bindings:
//   detail panel / wall: "OpenDoubleCoinPanel" -> OpenDoubleCoinPanel (before the win panel is up; after
//     it, the control just closes its panel), wall: the AchievementRecords badge "showPopup" opens the
//     trophy popup whose "ClosePopup" closes it
//   popup k: its hide operation closes it; "Next tip" (named after the next popup's show operation) hides
//     it and shows the next one (the tenth goes back to the first)
//   Level1stCompleted: "HideCompletedLevelsButton" -> HideCompletedLevelsButton
//   drone tutorial: "NextStep" -> DroneTutorial::NextStep, "CloseTutorial" -> DroneTutorial::CloseTutorial
// Every panel starts hidden. Call inside a scene builder, after the manager's briefing lists are filled.
#pragma once

#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class Transform;
} // namespace eng

namespace game {

class GameManager;

// What the detail panel tells about the creature of one dinosaur level (from the creature kinds).
struct LevelFacts {
    std::string creature; // kind name
    int count = 0;        // creatures of the level
    int health = 0;
    float runSpeed = 0.0f;     // metres per second
    float attackDamage = 0.0f; // hit points per bite
};

// One detail panel and one wall per entry of m.DinoName (facts in the same order; missing facts leave
// their lines out), into m.dinoDetailPanels and m.AchievementWallPanels.
void buildDinoInfoPanels(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref,
                         const std::vector<LevelFacts>& facts);

// Popup1st .. Popup10th.
void buildTipPopups(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref);

// Level1stCompleted: the list of the dinosaur levels before the saved "Dino_Level", with a close control.
void buildCompletedHunts(GameManager& m, eng::Transform& canvas, const eng::Ref<GameManager>& ref);

// The drone tutorial panel (hidden, with DroneTutorial and three steps); returns its object.
eng::GameObject* buildDroneTutorial(eng::Transform& canvas);

} // namespace game

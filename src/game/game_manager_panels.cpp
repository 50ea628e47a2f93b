// GameManager: the briefing pictures, the ten popups and the completed-levels control — plain show and
// hide of scene objects for the scene's controls.
#include "game/game_manager.h"

#include "game/game_manager_internal.h"
#include "game/saved_progress.h"

namespace game {

using slots::setActive;

// Shows and hides single scene objects: the briefing pictures, the popups and the completed-levels
// control. Each step goes through setActive, so an empty slot is ignored, and showing one popup
// does not close another. No state is kept beyond the objects' own active flags; only the last
// method reads saved progress.
void GameManager::ObjImgTermination() {
    for (const auto& picture : ObjImg) {
        setActive(picture, false);
    }
}

void GameManager::PopupShow() {
    setActive(Popup1st, true);
}
void GameManager::PopupHide() {
    setActive(Popup1st, false);
}
void GameManager::Popup2ndShow() {
    setActive(Popup2nd, true);
}
void GameManager::Popup2ndHide() {
    setActive(Popup2nd, false);
}
void GameManager::Popup3rdShow() {
    setActive(Popup3rd, true);
}
void GameManager::Popup3rdHide() {
    setActive(Popup3rd, false);
}
void GameManager::Popup4thShow() {
    setActive(Popup4th, true);
}
void GameManager::Popup4thHide() {
    setActive(Popup4th, false);
}
void GameManager::Popup5thShow() {
    setActive(Popup5th, true);
}
void GameManager::Popup5thHide() {
    setActive(Popup5th, false);
}
// Popups one to six are also closed by OpenDoubleCoinPanel; the seventh to tenth are left open
// there.
void GameManager::Pop6thShow() {
    setActive(Popup6th, true);
}
void GameManager::popup6thHide() {
    setActive(Popup6th, false);
}
void GameManager::popup7thShow() {
    setActive(Popup7th, true);
}
void GameManager::Popup7thHide() {
    setActive(Popup7th, false);
}
void GameManager::Popup8thShow() {
    setActive(Popup8th, true);
}
void GameManager::Popup8thHide() {
    setActive(Popup8th, false);
}
void GameManager::Popup9thShow() {
    setActive(Popup9th, true);
}
void GameManager::Popup9thHide() {
    setActive(Popup9th, false);
}
void GameManager::Popup10thShow() {
    setActive(Popup10th, true);
}
void GameManager::popup10thHide() {
    setActive(Popup10th, false);
}

void GameManager::ShowCompletedLevelsButton() {
    setActive(Level1stCompleted, true);
}
void GameManager::HideCompletedLevelsButton() {
    setActive(Level1stCompleted, false);
}

// A stored index of 0 gives false and 1 gives true. advanceLevel stores 0 again when a mode's
// levels wrap, so do not treat a true answer as permanent.
bool GameManager::CheckFirstLevelCompleted() const {
    return progress::read(progress::kDinoLevel) > 0;
}

} // namespace game

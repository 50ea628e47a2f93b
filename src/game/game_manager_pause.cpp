// The mission's pause by the player's habits: Esc or the gamepad's Start pauses and resumes, and a
// window that loses focus or is minimised pauses the mission, so the clock never runs while the
// player is away. All of them go through Pause and Resume, with their panel and ad placements.
#include "game/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_modal_panel.h"

namespace game {

bool GameManager::huntInProgress() const {
    // Not before the start, after the outcome, during the kill camera's slow motion or when paused.
    const eng::GameObject* pause = PausePanel.get();
    return x == 1 && !GameLost && eng::Time::timeScale() == 1.0f && !(pause && pause->activeInHierarchy());
}

void GameManager::pauseForTheAbsentPlayer() {
    if (huntInProgress()) {
        Pause();
    }
}

void GameManager::handlePauseKeys() {
    if (!eng::Input::getKeyDown(eng::Key::Escape) &&
        !eng::Input::gamepadButtonDown(eng::GamepadButton::Start)) {
        return;
    }
    const eng::GameObject* pause = PausePanel.get();
    if (pause && pause->activeInHierarchy()) {
        Resume();
    } else if (huntInProgress() && !eng::ModalPanel::anyShown()) {
        // Over another panel (the briefing, an offer) the key belongs to that panel.
        Pause();
    }
}

void GameManager::onApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        pauseForTheAbsentPlayer();
    }
}

void GameManager::onApplicationPause(bool paused) {
    if (paused) {
        pauseForTheAbsentPlayer();
    }
}

} // namespace game

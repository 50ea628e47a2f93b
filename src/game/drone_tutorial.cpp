/*
 * Steps through the tutorial objects and, at the end, swaps the panel for the touch controls;
 * enabling the panel again restarts at step 0.
 */
#include "game/drone_tutorial.h"

#include "engine/core/game_object.h"
#include "game/game_manager.h"

namespace game {

void DroneTutorial::onEnable() {
    showStep(0);
}

void DroneTutorial::showStep(int index) {
    m_step = index;
    for (int i = 0; i < static_cast<int>(steps.size()); ++i) {
        if (eng::GameObject* step = steps[static_cast<std::size_t>(i)].get()) {
            step->setActive(i == index);
        }
    }
}

void DroneTutorial::NextStep() {
    // With 3 steps, m_step = 2 gives 3 >= 3 and closes; an empty list closes on the first call.
    if (m_step + 1 >= static_cast<int>(steps.size())) {
        CloseTutorial();
        return;
    }
    showStep(m_step + 1);
}

void DroneTutorial::CloseTutorial() {
    // Hidden before the manager is looked up, so the tutorial closes even without one.
    gameObject().setActive(false);
    GameManager* m = GameManager::instance.get();
    eng::GameObject* panel = m ? m->TouchControlsPanel.get() : nullptr;
    if (!panel) {
        return;
    }
    panel->setActive(true);
    for (int i = 0; i < panel->transform().childCount(); ++i) {
        panel->transform().child(i)->gameObject().setActive(true);
    }
}

} // namespace game

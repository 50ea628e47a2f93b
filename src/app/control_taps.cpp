/*
 * Presses a list of named controls strictly in order, searching the active scene's roots for the
 * current name on every call until its tap lands.
 */
#include "app/control_taps.h"

#include "app/autoplay_ui.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace game {

ControlTaps::ControlTaps(std::vector<std::string> names) : m_names(std::move(names)) {}

void ControlTaps::afterLateUpdate() {
    if (m_next >= m_names.size() || eng::Time::realtimeSinceStartup() < m_nextTap) {
        return;
    }
    const std::string& name = m_names[m_next];
    for (eng::GameObject* root : eng::Engine::current().world().activeScene().rootObjects()) {
        eng::GameObject* control = autoplay::findActive(root, name);
        if (!control) {
            continue;
        }
        // A new finger has no memory of earlier taps, so m_nextTap of this class keeps the pause.
        autoplay::UiTapper finger;
        if (finger.tap(control) == autoplay::Tap::Clicked) {
            eng::log::info(eng::cat("--tap: pressed ", name));
            ++m_next;
            m_nextTap = eng::Time::realtimeSinceStartup() + autoplay::UiTapper::kInterval;
        }
        // Without a click m_next stays, and the same name is tried again.
        return;
    }
}

} // namespace game

// ControlTaps: taps named controls in turn, as a person's finger would, for a run that must reach a
// panel without the built-in player (`--tap`, to take a screenshot of a panel headless, say).
//
// Each name is tapped once, in order, when a control of that name is shown in the active scene and a
// tap at its middle reaches it (eng::UiSystem::clickAt, so a covered or hidden control is not pressed);
// taps are at least autoplay::UiTapper::kInterval of real time apart, so each panel has settled before
// the next tap. A name never shown is waited for until the run ends. Main thread only.
#pragma once

#include "engine/core/engine.h"

#include <string>
#include <vector>

namespace game {

class ControlTaps final : public eng::EngineSystem {
public:
    explicit ControlTaps(std::vector<std::string> names);
    void afterLateUpdate() override;
    // How many of the names have been tapped.
    std::size_t tapped() const { return m_next; }

private:
    std::vector<std::string> m_names;
    std::size_t m_next = 0;
    float m_nextTap = 0.0f;
};

} // namespace game

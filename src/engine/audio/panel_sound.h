// PanelSound: a soft sound each time a UI panel is shown.
//
// Put it on the panel's object. It plays `clip` at the listener whenever the object becomes active
// after the frame it was created in — so a panel that opens swishes, while the panels a scene builds
// already open stay quiet at load. Main thread only.
#pragma once

#include "engine/core/component.h"

#include <cstdint>
#include <string>

namespace eng {

class PanelSound : public Component {
public:
    std::string clip = "ui_panel";
    float volume = 0.6f;

protected:
    void awake() override;
    void onEnable() override;

private:
    std::int64_t m_createdFrame = -1;
};

} // namespace eng

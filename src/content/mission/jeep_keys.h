// JeepKeys: the "Use" action (F by default, the gamepad's Y) presses the mission's get-in control while
// it is shown, and its get-out control while driving, as a tap on them would. With the pointer
// captured for aiming, a player on mouse and keys has no other way to reach them, so each control
// wears a key cap naming that control as it is bound now, on the device in use (eng::Input::actionLabel):
// "F" on the keys, "Y" on a pad, and no cap while the player uses touch, whose tap is the way in.
// Nothing is pressed while a panel with controls is up (it has the keys) or while neither control is
// shown. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string_view>

namespace eng {
class Button;
class GameObject;
class Text;
} // namespace eng

namespace game {

class JeepKeys : public eng::Component {
public:
    eng::Ref<eng::Button> getIn;
    eng::Ref<eng::Button> getOut;

    // Gives both controls their key caps (once; call after setting them). The caption of each moves
    // right to make room.
    void capControls();
    // The key cap's words on control, or null without a cap.
    eng::Text* keyCap(const eng::Button& control) const;

protected:
    void update() override;

private:
    void writeCaps();

    eng::Ref<eng::Text> m_getInCap;
    eng::Ref<eng::Text> m_getOutCap;
    std::string_view m_written; // the label on the caps now (static text); empty: caps hidden or none
    bool m_capsShown = false;
};

} // namespace game

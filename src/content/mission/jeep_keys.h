// JeepKeys: the "Use" key (F by default, the gamepad's Y) presses the mission's get-in control while
// it is shown, and its get-out control while driving, as a tap on them would. With the pointer
// captured for aiming, a player on mouse and keys has no other way to reach them. Nothing happens
// while a panel with controls is up (it has the keys) or while neither control is shown. Main thread
// only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Button;
}

namespace game {

class JeepKeys : public eng::Component {
public:
    eng::Ref<eng::Button> getIn;
    eng::Ref<eng::Button> getOut;

protected:
    void update() override;
};

} // namespace game

// The mission's written help names the controls as they are bound, on the device in use.
#include "content/mission/control_names.h"

#include "engine/input/input.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

namespace {

using eng::Action;
using eng::Key;

class ControlNames : public ::testing::Test, protected test_support::BareEngine<eng::Input> {
protected:
    eng::Input& input = system<eng::Input>();
};

TEST_F(ControlNames, TokensBecomeTheBoundControls) {
    const char* help =
        "Scope ({Scope}), fire ({Fire}), fly ({Moves}), up {Climb}, down {Descend}, jeep {Use}";
    EXPECT_EQ(game::withControlNames(help),
              "Scope (Right Mouse), fire (Left Mouse), fly (WASD), up Space, down Left Shift, jeep F");
    EXPECT_EQ(game::withControlNames("{Nope} and { and {Fire"), "{Nope} and { and {Fire")
        << "left as written";

    eng::KeyBindings keys;
    keys.bind(Action::MoveLeft, 0, Key::None); // the alternative, the left arrow, names it now
    keys.bind(Action::Scope, 0, Key::Z);
    eng::Input::setKeyBindings(keys);
    EXPECT_EQ(game::withControlNames("{Moves}, {Scope}"), "W / Left / S / D, Z");

    input.injectGamepadButton(eng::GamepadButton::A, true);
    engine.runFrame();
    EXPECT_EQ(game::withControlNames("{Moves}, {Scope}, {Fire}"), "Left Stick, LT, RT");
}

} // namespace

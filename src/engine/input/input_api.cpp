// The static reads and the injection calls of Input: thin doors onto the live system's state.
#include "engine/input/input.h"

#include "engine/input/input_internal.h"

#include <algorithm>
#include <cassert>

namespace eng {

using input_detail::axisIndex;
using input_detail::finiteOr0;
using input_detail::InputEvent;

namespace {

// The live Input, or null when there is none. The functions here that go through it test for null
// first and fall back to a neutral value; getTouch() relies on its assert instead.
Input* self() {
    return Input::current();
}

// Reads a flag with both bounds checked before the element is touched, so an index of -1 or one
// past the end reads as false. The order of the && terms matters, because the cast to size_t would
// turn a negative index into a huge one.
template <class Array>
bool at(const Array& a, int i) {
    return i >= 0 && i < static_cast<int>(a.size()) && a[static_cast<std::size_t>(i)];
}

} // namespace

// ---- static reads

float Input::getAxis(std::string_view name) {
    // The flag is the only difference from getAxisRaw(), which passes true to ask for the raw
    // value.
    return self() ? self()->axisValue(name, false) : 0.0f;
}
float Input::getAxisRaw(std::string_view name) {
    return self() ? self()->axisValue(name, true) : 0.0f;
}

bool Input::getButton(std::string_view name) {
    // virtualButton() may give null, and that reads as not held, just like having no live Input.
    const ButtonEdges* b = self() ? self()->virtualButton(name) : nullptr;
    return b && b->held;
}
bool Input::getButtonDown(std::string_view name) {
    const ButtonEdges* b = self() ? self()->virtualButton(name) : nullptr;
    return b && b->down;
}
bool Input::getButtonUp(std::string_view name) {
    const ButtonEdges* b = self() ? self()->virtualButton(name) : nullptr;
    return b && b->up;
}

bool Input::getKey(Key key) {
    return self() && at(self()->m_keyHeld, static_cast<int>(key));
}
bool Input::getKeyDown(Key key) {
    return self() && at(self()->m_keyDown, static_cast<int>(key));
}
bool Input::getKeyUp(Key key) {
    return self() && at(self()->m_keyUp, static_cast<int>(key));
}
bool Input::anyKeyDown() {
    return self() && self()->m_anyDown;
}
Key Input::firstKeyDown() {
    if (!self()) {
        return Key::None;
    }
    // Starts at 1 to skip Key::None. The lowest key value wins, not the earliest press: if A (1)
    // and Space (37) go down together, the result is A.
    for (int k = 1; k < kKeyCount; ++k) {
        if (self()->m_keyDown[static_cast<std::size_t>(k)]) {
            return static_cast<Key>(k);
        }
    }
    return Key::None;
}
glm::vec2 Input::mousePosition() {
    return self() ? self()->m_mousePosition : glm::vec2(0.0f);
}
glm::vec2 Input::mouseDelta() {
    return self() ? self()->m_mouseDelta : glm::vec2(0.0f);
}
bool Input::getMouseButton(int button) {
    return self() && at(self()->m_mouseHeld, button);
}
bool Input::getMouseButtonDown(int button) {
    return self() && at(self()->m_mouseDown, button);
}
bool Input::getMouseButtonUp(int button) {
    return self() && at(self()->m_mouseUp, button);
}
float Input::mouseWheel() {
    return self() ? self()->m_wheel : 0.0f;
}
int Input::touchCount() {
    return self() ? static_cast<int>(self()->m_touches.size()) : 0;
}

const Touch& Input::getTouch(int index) {
    // The caller must keep index within 0 to touchCount() - 1. Without a live Input the count is
    // 0, so no index passes, which also covers the unchecked self() below.
    assert(index >= 0 && index < touchCount() && "touch index out of range");
    return self()->m_touches[static_cast<std::size_t>(index)];
}

bool Input::gamepadConnected() {
    return self() && self()->m_gamepadConnected;
}

float Input::gamepadAxis(GamepadAxis axis) {
    const auto i = static_cast<std::size_t>(axis);
    // As an unsigned value a negative axis becomes very large, so the one upper bound check covers
    // both ends.
    return self() && i < self()->m_gamepadAxes.size() ? self()->m_gamepadAxes[i] : 0.0f;
}

bool Input::gamepadButton(GamepadButton button) {
    return self() && at(self()->m_gamepadButtons, static_cast<int>(button));
}

bool Input::gamepadButtonDown(GamepadButton button) {
    return self() && at(self()->m_gamepadDown, static_cast<int>(button));
}

bool Input::gamepadButtonUp(GamepadButton button) {
    return self() && at(self()->m_gamepadUp, static_cast<int>(button));
}

bool Input::gamepadTriggerDown(GamepadAxis trigger) {
    // Trigger presses live in a two-slot array of their own, left 0 and right 1. A stick axis
    // becomes -1, which at() reads as false.
    const int t = trigger == GamepadAxis::LeftTrigger ? 0 : trigger == GamepadAxis::RightTrigger ? 1 : -1;
    return self() && at(self()->m_triggerDown, t);
}

bool Input::rumble(float low, float high, double seconds) {
    Input* in = self();
    // Motors set in m_motors win over the SDL controllers; with neither, the pointer is null and
    // the call returns false.
    GamepadMotors* motors = !in ? nullptr : in->m_motors ? in->m_motors : in->m_sdl.get();
    // Caps the length at a minute: 0.25 s gives 250 ms, 90 s gives 60000. The test below is
    // written as !(ms >= 1.0) so that NaN, which fails every comparison, counts as too short along
    // with 0.0005 s.
    const double ms = std::clamp(seconds, 0.0, 60.0) * 1000.0;
    if (!motors || !(ms >= 1.0)) {
        return false;
    }
    // finiteOr0 runs before the clamp, so an infinite strength becomes 0 and not full power.
    return motors->rumble(std::clamp(finiteOr0(low), 0.0f, 1.0f), std::clamp(finiteOr0(high), 0.0f, 1.0f),
                          static_cast<int>(ms));
}

bool Input::quitRequested() {
    return self() && self()->m_quit;
}

void Input::clearQuitRequest() {
    if (self()) {
        self()->m_quit = false;
    }
}

void Input::setPointerLocked(bool locked) {
    // An unchanged request stops here, so SDL is not asked to switch modes again.
    if (!self() || self()->m_pointerLocked == locked) {
        return;
    }
    // The flag holds what was requested, and it is kept even when there is no SDL side to tell.
    self()->m_pointerLocked = locked;
    if (self()->m_sdl) {
        self()->m_sdl->setRelativeMouse(locked);
    }
}

bool Input::pointerLocked() {
    return self() && self()->m_pointerLocked;
}
float Input::mouseSensitivity() {
    return self() ? self()->m_sensitivity : kDefaultMouseSensitivity;
}

void Input::setMouseSensitivity(float sensitivity) {
    if (self()) {
        // The stored factor is finite and at least 0: NaN and -2 both become 0, so a bad setting
        // cannot reverse the direction.
        self()->m_sensitivity = std::max(finiteOr0(sensitivity), 0.0f);
    }
}

bool Input::invertY() {
    return self() && self()->m_invertY;
}

void Input::setInvertY(bool invert) {
    if (self()) {
        self()->m_invertY = invert;
    }
}

void Input::swallowPresses() {
    Input* in = self();
    if (!in) {
        return;
    }
    // Only the press edges are cleared. Held and released flags stay, so a key still down reads
    // true from getKey() but false from getKeyDown().
    in->m_keyDown.fill(false);
    in->m_mouseDown.fill(false);
    in->m_gamepadDown.fill(false);
    in->m_triggerDown.fill(false);
    in->m_anyDown = false;
    // The named buttons keep edges of their own, so clearing the key arrays is not enough. A new
    // ButtonEdges member has to join this list to be swallowed too.
    for (ButtonEdges* b : {&in->m_fire, &in->m_scope, &in->m_climb, &in->m_descend, &in->m_use, &in->m_submit,
                           &in->m_cancel}) {
        b->down = false;
    }
}

float Input::gamepadSensitivity() {
    return self() ? self()->m_gamepadSensitivity : 1.0f;
}

void Input::setGamepadSensitivity(float factor) {
    if (self()) {
        self()->m_gamepadSensitivity = std::max(finiteOr0(factor), 0.0f);
    }
}

float Input::scopeSensitivity() {
    return self() ? self()->m_scopeSensitivity : 1.0f;
}

void Input::setScopeSensitivity(float factor) {
    if (self()) {
        self()->m_scopeSensitivity = std::max(finiteOr0(factor), 0.0f);
    }
}

const KeyBindings& Input::keyBindings() {
    // Static so that the returned reference stays valid when there is no live Input.
    static const KeyBindings kDefaults;
    return self() ? self()->m_bindings : kDefaults;
}

InputDevice Input::deviceInUse() {
    return self() ? self()->m_device : InputDevice::KeysAndMouse;
}

void Input::setKeyBindings(const KeyBindings& bindings) {
    if (self()) {
        // Replaces the whole set. To change one binding, copy keyBindings(), edit the copy and
        // pass it back.
        self()->m_bindings = bindings;
    }
}

// ---- injection

void Input::injectKey(Key key, bool down) {
    // Fields not named keep the defaults of InputEvent. Designated initialisers must follow its
    // declaration order, here and in the calls below.
    push({.type = InputEvent::Type::Key, .down = down, .code = static_cast<int>(key)});
}

void Input::injectMouseMove(float dx, float dy) {
    // hasPosition stays false, so this event carries motion only and its x and y are no pointer
    // position.
    push({.type = InputEvent::Type::MouseMotion, .dx = finiteOr0(dx), .dy = finiteOr0(dy)});
}

void Input::injectMousePosition(float x, float y) {
    // The reverse of injectMouseMove(): a position with dx and dy at 0, so the jump does not count
    // as motion.
    push({.type = InputEvent::Type::MouseMotion, .hasPosition = true, .x = finiteOr0(x), .y = finiteOr0(y)});
}

void Input::injectMouseButton(int button, bool down) {
    push({.type = InputEvent::Type::MouseButton, .down = down, .code = button});
}

void Input::injectWheel(float dy) {
    push({.type = InputEvent::Type::Wheel, .dy = finiteOr0(dy)});
}

void Input::injectAxis(std::string_view name, float value) {
    // The event carries a number instead of the name, for example 2 for "Mouse X". An unknown name
    // is reported and no event is pushed.
    const int index = axisIndex(name);
    if (index < 0) {
        reportUnknown("axis", name);
        return;
    }
    push({.type = InputEvent::Type::Axis, .code = index, .x = finiteOr0(value)});
}

void Input::injectTouch(std::int64_t fingerId, TouchPhase phase, glm::vec2 position) {
    // The finger goes into the 64-bit id because code already holds the phase.
    push({.type = InputEvent::Type::Touch,
          .code = static_cast<int>(phase),
          .x = finiteOr0(position.x),
          .y = finiteOr0(position.y),
          .id = fingerId});
}

void Input::injectGamepadConnected(bool connected) {
    push({.type = InputEvent::Type::GamepadConnected, .down = connected});
}

void Input::injectGamepadAxis(GamepadAxis axis, float value) {
    // Triggers run from 0 to 1 and sticks from -1 to 1, so -0.5 becomes 0 on LeftTrigger but stays
    // -0.5 on LeftX.
    const float lo = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger ? 0.0f : -1.0f;
    push({.type = InputEvent::Type::GamepadAxis,
          .code = static_cast<int>(axis),
          .x = std::clamp(finiteOr0(value), lo, 1.0f)});
}

void Input::injectGamepadButton(GamepadButton button, bool down) {
    push({.type = InputEvent::Type::GamepadButton, .down = down, .code = static_cast<int>(button)});
}

void Input::injectFocus(bool hasFocus) {
    push({.type = InputEvent::Type::Focus, .down = hasFocus});
}
void Input::injectMinimized(bool minimized) {
    push({.type = InputEvent::Type::Minimized, .down = minimized});
}
void Input::injectQuit() {
    push({.type = InputEvent::Type::Quit});
}

void Input::injectResize(int width, int height) {
    // The size shares the float fields with positions; whole numbers up to 2^24 survive that
    // exactly.
    push({.type = InputEvent::Type::Resize, .x = static_cast<float>(width), .y = static_cast<float>(height)});
}

} // namespace eng

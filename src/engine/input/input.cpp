/*
 * Turns queued input events into the state the game reads for one frame. Injected and SDL events
 * share one queue, and frameBegin drains it through apply, whose handlers update what is held,
 * record the frame's edges and call the installed pointer, resize and fullscreen callbacks. From
 * that state followTheHand picks the device in use, and computeAxes derives the movement and look
 * values before it ends with the virtual buttons. The order matters: the old edges are cleared
 * before any event is applied, and the derived values are computed after the last one.
 */
#include "engine/input/input.h"

#include "engine/input/input_internal.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

using input_detail::axisIndex;
using input_detail::InputEvent;

namespace {

// Not owning: the constructor sets it and the destructor clears it, so it is null while no Input
// lives.
Input* g_current = nullptr;

// Sticks rest a little off centre; deflection inside the dead zone is ignored and the rest is
// stretched back to the full range so a small push still moves slowly.
float deadZoned(float v) {
    const float m = std::abs(v);
    if (m <= Input::kStickDeadZone) {
        return 0.0f;
    }
    // Subtracting the dead zone first makes the output start from 0 at its edge instead of jumping
    // to 0.2. A deflection of -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and copysign makes it -0.5. The
    // min holds readings beyond full deflection at 1.
    return std::copysign(std::min((m - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone), 1.0f), v);
}

// Eases a digital axis towards its target like a hand on a stick: 3 units a second, straight to 0 when
// the direction reverses.
float ease(float current, float target, double dt) {
    // A target of 0 is not a reversal, so a released key glides back. With dt 0.1 the step is 0.3:
    // from 0.6 towards 0 gives 0.3, while from 0.6 towards -1 restarts at 0 and gives -0.3.
    if (target != 0.0f && current != 0.0f && (target > 0.0f) != (current > 0.0f)) {
        current = 0.0f;
    }
    const float step = static_cast<float>(3.0 * dt);
    if (current < target) {
        return std::min(current + step, target);
    }
    return std::max(current - step, target);
}

// The pad's control of each action with a virtual button, and what the player reads for it: one table
// for the buttons and the prompts that name them.
struct PadControl {
    Action action;
    GamepadButton button; // when trigger < 0
    int trigger;          // 0 left, 1 right; -1 for a button
    std::string_view label;
};

// Rows with a trigger carry Count as a filler, which must not be used as an index; readers test
// the trigger first. Every action that computeVirtualButtons passes to bound needs a row here.
constexpr std::array<PadControl, 5> kPadControls = {{
    {Action::Fire, GamepadButton::Count, 1, "RT"},
    {Action::Scope, GamepadButton::Count, 0, "LT"},
    {Action::Climb, GamepadButton::RightShoulder, -1, "RB"},
    {Action::Descend, GamepadButton::LeftShoulder, -1, "LB"},
    {Action::Use, GamepadButton::Y, -1, "Y"},
}};

// Null means the action has no row: actionLabel then takes it for a move, while
// computeVirtualButtons asserts that it does not happen.
const PadControl* padControl(Action action) {
    for (const PadControl& p : kPadControls) {
        if (p.action == action) {
            return &p;
        }
    }
    return nullptr;
}

} // namespace

std::string_view Input::actionLabel(Action action) {
    if (deviceInUse() == InputDevice::Gamepad) {
        if (const PadControl* p = padControl(action)) {
            return p->label;
        }
        return "Left Stick"; // the moves
    }
    const KeyBindings& keys = keyBindings();
    const Key main = keys.key(action, 0);
    return keyLabel(main != Key::None ? main : keys.key(action, 1));
}

Input::Input() {
    assert(!g_current && "one Input at a time");
    g_current = this;
    // The two event vectors trade buffers each frame, so both are given room up front.
    m_queue.reserve(64);
    m_applying.reserve(64);
    m_touches.reserve(10);
}

Input::~Input() {
    g_current = nullptr;
}

Input* Input::current() {
    return g_current;
}

void Input::push(const InputEvent& e) {
    m_queue.push_back(e);
}

void Input::frameBegin() {
    // Has to run before any event is applied, or it would wipe the edges this frame is about to
    // record.
    beginFrameState();
    if (input_detail::SdlInput::videoActive()) {
        // Created in the first frame that finds SDL video active. A pointer lock requested before
        // that was merely recorded, so it is passed on here.
        if (!m_sdl) {
            m_sdl = std::make_unique<input_detail::SdlInput>();
            if (m_pointerLocked) {
                m_sdl->setRelativeMouse(true);
            }
        }
        m_sdl->pump(m_queue);
    }
    // Callbacks may inject more; those wait for the next frame.
    m_applying.swap(m_queue);
    // A callback that injects an event grows m_queue, not the vector being walked, so this loop's
    // iterators stay valid.
    for (const InputEvent& e : m_applying) {
        apply(e);
    }
    // Must be empty before the next swap, otherwise these events would land back in m_queue and be
    // applied a second time.
    m_applying.clear();
    followTheHand();
    // Unscaled time keeps key easing and stick look at the same speed when game time is slowed or
    // stopped. Without an engine dt is 0: the stick adds no look, and eased keys hold their value
    // except for the snap on reversal.
    const double dt = Engine::exists() ? Engine::current().clock().unscaledDeltaTime() : 0.0;
    computeAxes(dt);
}

void Input::beginFrameState() {
    m_keyDown.fill(false);
    m_keyUp.fill(false);
    m_mouseDown.fill(false);
    m_mouseUp.fill(false);
    m_gamepadDown.fill(false);
    m_gamepadUp.fill(false);
    m_triggerDown.fill(false);
    m_triggerUp.fill(false);
    m_anyDown = false;
    m_mouseDelta = glm::vec2(0.0f);
    m_wheel = 0.0f;
    // Lifted fingers stay in the list through the frame of their lift so that readers can see the
    // final phase. They must go before the loop below, which would turn them into resting fingers.
    std::erase_if(m_touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : m_touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
        t.began = false;
    }
}

void Input::apply(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::Key:
            applyKey(static_cast<Key>(e.code), e.down);
            break;
        case InputEvent::Type::MouseMotion:
            // Motions add up within the frame, so events of 3 and 4 pixels read as 7.
            m_mouseDelta += glm::vec2(e.dx, e.dy);
            if (e.hasPosition && !m_pointerLocked) {
                m_mousePosition = glm::vec2(e.x, e.y);
                // Mouse events made from a finger still move the recorded position but make no
                // callback, because applyTouch already reports that finger under its own id.
                if (!e.fromTouch && onPointerMove) {
                    onPointerMove(e.x, e.y, kMousePointerId);
                }
            }
            break;
        case InputEvent::Type::MouseButton:
            // The position is stored before the button is applied, so the pointer callback gets
            // the place of the click. An event without a position uses the last one known.
            if (e.hasPosition && !m_pointerLocked) {
                m_mousePosition = glm::vec2(e.x, e.y);
            }
            applyMouseButton(e.code, e.down, m_mousePosition.x, m_mousePosition.y, !e.fromTouch);
            break;
        case InputEvent::Type::Wheel:
            m_wheel += e.dy;
            break;
        case InputEvent::Type::Axis:
            // Replaces the value instead of adding to it, and beginFrameState leaves it alone, so
            // it lasts until the next event for that axis. The code indexes directly and must be 0
            // to 3, in the order axisValue uses.
            m_injectedAxes[static_cast<std::size_t>(e.code)] = e.x;
            break;
        case InputEvent::Type::Touch:
            applyTouch(e);
            break;
        case InputEvent::Type::GamepadConnected:
            m_gamepadConnected = e.down;
            if (!e.down) {
                releaseGamepad();
            }
            break;
        case InputEvent::Type::GamepadAxis:
            applyGamepadAxis(e.code, e.x);
            break;
        case InputEvent::Type::GamepadButton:
            applyGamepadButton(e.code, e.down);
            break;
        case InputEvent::Type::Focus:
            // Repeated reports of the same state are dropped. On a loss the keys are released
            // first, so the engine is told when nothing is held any more.
            if (e.down != m_hasFocus) {
                m_hasFocus = e.down;
                if (!m_hasFocus) {
                    releaseAll();
                }
                if (Engine::exists()) {
                    Engine::current().setApplicationFocus(m_hasFocus);
                }
            }
            break;
        case InputEvent::Type::Minimized:
            if (e.down != m_minimized) {
                m_minimized = e.down;
                if (Engine::exists()) {
                    Engine::current().setApplicationPaused(m_minimized);
                }
            }
            break;
        case InputEvent::Type::Quit:
            m_quit = true;
            break;
        case InputEvent::Type::Resize:
            if (onResize) {
                onResize(static_cast<int>(e.x), static_cast<int>(e.y));
            }
            break;
    }
}

void Input::applyKey(Key key, bool down) {
    const auto i = static_cast<std::size_t>(key);
    // Dropping events that change nothing filters out key repeat, so each recorded edge is a real
    // change. Key::None is refused too, which keeps its entry false; computeAxes relies on that
    // when it looks up an empty binding slot.
    if (key == Key::None || isMouseKey(key) || i >= m_keyHeld.size() || m_keyHeld[i] == down) {
        return;
    }
    m_keyHeld[i] = down;
    if (!down) {
        m_keyUp[i] = true;
        return;
    }
    m_keyDown[i] = true;
    m_anyDown = true;
    const bool alt = m_keyHeld[static_cast<std::size_t>(Key::LeftAlt)] ||
                     m_keyHeld[static_cast<std::size_t>(Key::RightAlt)];
    const bool enter = key == Key::Return || key == Key::KeypadEnter;
    // Enter must go down while Alt is already held; pressing Alt second does nothing. Since
    // repeats were dropped above, holding the keys toggles once.
    if ((key == Key::F11 || (enter && alt)) && onToggleFullscreen) {
        onToggleFullscreen();
    }
}

void Input::applyMouseButton(int button, bool down, float x, float y, bool pointer) {
    if (button < 0 || button >= kMouseButtonCount) {
        return;
    }
    const auto i = static_cast<std::size_t>(button);
    if (m_mouseHeld[i] == down) {
        return;
    }
    m_mouseHeld[i] = down;
    (down ? m_mouseDown : m_mouseUp)[i] = true;
    // The mouse keys mirror the buttons, so a binding reads a mouse button like any key.
    const auto k = static_cast<std::size_t>(Key::MouseLeft) + i;
    // Needs the mouse keys to follow MouseLeft in button order, so button 2 lands on MouseLeft +
    // 2. Through this mirror a click also counts as typing in followTheHand.
    m_keyHeld[k] = down;
    (down ? m_keyDown : m_keyUp)[k] = true;
    m_anyDown = m_anyDown || down;
    if (button == 0 && pointer && !m_pointerLocked) {
        auto& callback = down ? onPointerDown : onPointerUp;
        if (callback) {
            callback(x, y, kMousePointerId);
        }
    }
}

void Input::applyGamepadButton(int button, bool down) {
    const auto i = static_cast<std::size_t>(button);
    // A negative button becomes a huge unsigned value, so this one comparison rejects both ends of
    // the range.
    if (i >= m_gamepadButtons.size() || m_gamepadButtons[i] == down) {
        return;
    }
    m_gamepadButtons[i] = down;
    (down ? m_gamepadDown : m_gamepadUp)[i] = true;
    m_anyDown = m_anyDown || down;
    m_padTookOver = m_padTookOver || down;
}

// The touch wins a frame that has both, as a phone makes mouse events of its fingers; then a key or a
// mouse button; then the pad. A frame with none of them keeps the device it had.
void Input::followTheHand() {
    // Tests began instead of the phase, since a finger that landed and lifted within the frame
    // already has the phase Ended.
    const bool touched =
        std::any_of(m_touches.begin(), m_touches.end(), [](const Touch& t) { return t.began; });
    const bool typed = std::any_of(m_keyDown.begin(), m_keyDown.end(), [](bool d) { return d; });
    if (touched) {
        m_device = InputDevice::Touch;
    } else if (typed) {
        m_device = InputDevice::KeysAndMouse;
    } else if (m_padTookOver ||
               std::any_of(m_triggerDown.begin(), m_triggerDown.end(), [](bool d) { return d; })) {
        m_device = InputDevice::Gamepad;
    }
    // Cleared whichever device won, so a pad press that lost to a touch or a key does not claim
    // the next frame.
    m_padTookOver = false;
}

// A trigger is also a button: crossing the threshold is its press or release, kept as an edge so that
// a squeeze shorter than a frame still fires.
void Input::applyGamepadAxis(int axis, float value) {
    const auto i = static_cast<std::size_t>(axis);
    if (i >= m_gamepadAxes.size()) {
        return;
    }
    // A stick pushed well past its dead zone is the pad taking over, as a press of one of its buttons is.
    if (axis <= static_cast<int>(GamepadAxis::RightY) && std::abs(value) > kStickTakeOver &&
        std::abs(m_gamepadAxes[i]) <= kStickTakeOver) {
        // Takes a crossing, not a position: going from 0.4 to 0.7 claims the device, going on to
        // 0.9 does not, so a stick kept pushed cannot keep taking over from the keys. The test
        // needs the old value, hence the store comes after it.
        m_padTookOver = true;
    }
    m_gamepadAxes[i] = value;
    const int trigger = axis == static_cast<int>(GamepadAxis::LeftTrigger)    ? 0
                        : axis == static_cast<int>(GamepadAxis::RightTrigger) ? 1
                                                                              : -1;
    if (trigger < 0) {
        return;
    }
    const auto t = static_cast<std::size_t>(trigger);
    const bool held = value > kTriggerThreshold;
    if (held != m_triggerHeld[t]) {
        m_triggerHeld[t] = held;
        (held ? m_triggerDown : m_triggerUp)[t] = true;
    }
}

// Goes through the normal handlers so that whatever was held gets its up edge. Releases and zero
// deflections do not make the pad the device in use.
void Input::releaseGamepad() {
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b) {
        applyGamepadButton(b, false);
    }
    for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a) {
        applyGamepadAxis(a, 0.0f);
    }
}

void Input::applyTouch(const InputEvent& e) {
    const auto phase = static_cast<TouchPhase>(e.code);
    const glm::vec2 p(e.x, e.y);
    auto it =
        std::find_if(m_touches.begin(), m_touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    if (phase == TouchPhase::Began) {
        // The list holds one entry per finger id. A finger that lifts and lands again within a
        // frame still has its old entry, which is started afresh here.
        if (it == m_touches.end()) {
            m_touches.push_back({e.id, p, glm::vec2(0.0f), TouchPhase::Began, true});
        } else {
            *it = {e.id, p, glm::vec2(0.0f), TouchPhase::Began, true};
        }
        if (onPointerDown) {
            onPointerDown(p.x, p.y, e.id);
        }
        return;
    }
    if (it == m_touches.end()) {
        return; // a finger we never saw land (e.g. it landed before the window existed)
    }
    // Uses the old position, so it must precede the store below. Moves add up over the frame: 10
    // to 13 to 18 gives 3 + 5 = 8.
    it->deltaPosition += p - it->position;
    it->position = p;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // A finger that lands and moves in the same frame keeps the phase Began, so readers do not
        // miss the landing.
        if (it->phase != TouchPhase::Began) {
            it->phase = TouchPhase::Moved;
        }
        if (onPointerMove) {
            onPointerMove(p.x, p.y, e.id);
        }
        return;
    }
    it->phase = phase;
    if (onPointerUp) {
        onPointerUp(p.x, p.y, e.id);
    }
}

// With focus gone no key-up will arrive, so nothing may stay pressed.
void Input::releaseAll() {
    // Keys that were not held are ignored by applyKey and get no up edge. It also skips the mouse
    // keys, which the next loop releases along with their buttons.
    for (int k = 0; k < kKeyCount; ++k) {
        applyKey(static_cast<Key>(k), false);
    }
    for (int b = 0; b < kMouseButtonCount; ++b) {
        applyMouseButton(b, false, m_mousePosition.x, m_mousePosition.y, true);
    }
    releaseGamepad();
}

void Input::computeAxes(double realDt) {
    auto held = [&](Action action) {
        for (int slot = 0; slot < kBindingSlots; ++slot) {
            if (m_keyHeld[static_cast<std::size_t>(m_bindings.key(action, slot))]) {
                return 1.0f;
            }
        }
        return 0.0f;
    };
    auto pad = [&](GamepadAxis a) { return m_gamepadAxes[static_cast<std::size_t>(a)]; };
    const float keysX = held(Action::MoveRight) - held(Action::MoveLeft);
    const float keysY = held(Action::MoveForward) - held(Action::MoveBack);
    // The pad reports down as positive while forward is positive here, so Y is negated.
    const glm::vec2 moveStick(deadZoned(pad(GamepadAxis::LeftX)), -deadZoned(pad(GamepadAxis::LeftY)));
    const glm::vec2 analog = moveStick + glm::vec2(m_injectedAxes[0], m_injectedAxes[1]);
    m_moveRaw = glm::clamp(glm::vec2(keysX, keysY) + analog, -1.0f, 1.0f);
    // Only the keys are eased; the stick and the bot's axis are analog already.
    m_keysEased = glm::vec2(ease(m_keysEased.x, keysX, realDt), ease(m_keysEased.y, keysY, realDt));
    // The eased keys are kept apart from this sum; easing from m_move instead would feed the
    // stick's share back into the next frame.
    m_move = glm::clamp(m_keysEased + analog, -1.0f, 1.0f);

    // A free pointer is the panels' cursor, not the aim.
    const glm::vec2 lookMotion = m_pointerLocked ? m_mouseDelta : glm::vec2(0.0f);
    // Zero is stored while the pointer is free, so earlier motion drains out of the average. A
    // single motion of 9 pixels reads as 3 in each of three frames, the same total spread out.
    m_mouseHistory[static_cast<std::size_t>(m_historyNext)] = lookMotion;
    m_historyNext = (m_historyNext + 1) % kMouseSmoothingFrames;
    glm::vec2 mean(0.0f);
    for (const glm::vec2& d : m_mouseHistory) {
        mean += d;
    }
    mean /= static_cast<float>(kMouseSmoothingFrames);
    const glm::vec2 lookStick(deadZoned(pad(GamepadAxis::RightX)), -deadZoned(pad(GamepadAxis::RightY)));
    const float invert = m_invertY ? -1.0f : 1.0f;
    // Scaled by time because a stick gives a rate, whereas mouse motion is already a distance. At
    // the default settings full deflection over 1/60 s is 900 / 60 * 0.1 = 1.5. The stick is added
    // after the mouse average and is not smoothed.
    const glm::vec2 stickLook =
        lookStick * glm::vec2(1.0f, invert) *
        (kGamepadLookPixelsPerSecond * static_cast<float>(realDt) * m_sensitivity * m_gamepadSensitivity);
    const glm::vec2 injected(m_injectedAxes[2], m_injectedAxes[3]);
    // Mouse motion still has Y pointing down, so it needs the extra minus that lookStick already
    // received. Moving up 5 pixels gives -5 * -1 * 0.1 = 0.5, or -0.5 when inverted. Injected
    // values are neither flipped nor scaled.
    const glm::vec2 flipY(1.0f, -invert);
    m_look = mean * flipY * m_sensitivity + stickLook + injected;
    m_lookRaw = lookMotion * flipY * m_sensitivity + stickLook + injected;
    computeVirtualButtons();
}

// Each virtual button is the union of its sources: held if any is held, and down (up) if any went down
// (up) during the frame, so a press that came and went between two frames is not lost.
void Input::computeVirtualButtons() {
    struct Sources {
        bool held = false, down = false, up = false;
        void key(const Input& in, Key k) {
            // A free pointer's clicks belong to the panels, never to an action.
            if (k == Key::None || (isMouseKey(k) && !in.m_pointerLocked)) {
                return;
            }
            const auto i = static_cast<std::size_t>(k);
            held = held || in.m_keyHeld[i];
            down = down || in.m_keyDown[i];
            up = up || in.m_keyUp[i];
        }
        void action(const Input& in, Action a) {
            for (int slot = 0; slot < kBindingSlots; ++slot) {
                key(in, in.m_bindings.key(a, slot));
            }
        }
        void pad(const Input& in, GamepadButton b) {
            const auto i = static_cast<std::size_t>(b);
            held = held || in.m_gamepadButtons[i];
            down = down || in.m_gamepadDown[i];
            up = up || in.m_gamepadUp[i];
        }
        void trigger(const Input& in, int t) {
            const auto i = static_cast<std::size_t>(t);
            held = held || in.m_triggerHeld[i];
            down = down || in.m_triggerDown[i];
            up = up || in.m_triggerUp[i];
        }
        // Besides the gathered edges, set compares held with the previous frame. If the pointer is
        // freed while a mouse button holds Fire, that source drops out with no up event, and the
        // comparison still yields the release.
        void into(ButtonEdges& edges) const { edges.set(held, down, up); }
    };
    // An action's bound keys and its control on the pad.
    auto bound = [this](Sources& s, Action a) {
        s.action(*this, a);
        const PadControl* p = padControl(a);
        assert(p && "a virtual button without a pad control");
        if (p->trigger >= 0) {
            s.trigger(*this, p->trigger);
        } else {
            s.pad(*this, p->button);
        }
    };
    Sources fire, scope, climb, descend, use, submit, cancel;
    bound(fire, Action::Fire);
    bound(scope, Action::Scope);
    bound(climb, Action::Climb);
    bound(descend, Action::Descend);
    bound(use, Action::Use);
    submit.key(*this, Key::Return);
    submit.key(*this, Key::KeypadEnter);
    submit.pad(*this, GamepadButton::A);
    cancel.key(*this, Key::Escape);
    cancel.pad(*this, GamepadButton::B);
    // Each button is written once per frame, after all its sources are merged. A second set would
    // compare against this frame's held state instead of the last one's.
    fire.into(m_fire);
    scope.into(m_scope);
    climb.into(m_climb);
    descend.into(m_descend);
    use.into(m_use);
    submit.into(m_submit);
    cancel.into(m_cancel);
}

float Input::axisValue(std::string_view name, bool raw) const {
    switch (axisIndex(name)) {
        case 0:
            return raw ? m_moveRaw.x : m_move.x;
        case 1:
            return raw ? m_moveRaw.y : m_move.y;
        case 2:
            return raw ? m_lookRaw.x : m_look.x;
        case 3:
            return raw ? m_lookRaw.y : m_look.y;
        default:
            reportUnknown("axis", name);
            return 0.0f;
    }
}

// Points into this Input, so the result is valid as long as the object is; null for an unknown
// name.
const Input::ButtonEdges* Input::virtualButton(std::string_view name) const {
    if (name == "Fire") {
        return &m_fire;
    }
    if (name == "Scope") {
        return &m_scope;
    }
    if (name == "Climb") {
        return &m_climb;
    }
    if (name == "Descend") {
        return &m_descend;
    }
    if (name == "Use") {
        return &m_use;
    }
    if (name == "Submit") {
        return &m_submit;
    }
    if (name == "Cancel") {
        return &m_cancel;
    }
    reportUnknown("button", name);
    return nullptr;
}

// Axes and buttons share one list of names, so a name that is unknown as both is logged for
// whichever is asked first.
void Input::reportUnknown(std::string_view what, std::string_view name) const {
    if (std::find(m_reportedNames.begin(), m_reportedNames.end(), name) != m_reportedNames.end()) {
        return;
    }
    // Stores its own copy of the text, as the caller's view may not outlive the call.
    m_reportedNames.emplace_back(name);
    log::error(cat("Input: unknown ", what, " \"", name, "\""));
}

} // namespace eng

// Input: keyboard, mouse, touch and gamepad, read by the game through static accessors.
//
// The Input system takes part in the frame as its first stage (frameBegin): it clears last frame's
// edges, pumps SDL's event queue when the window module has initialised SDL video, applies the events
// injected since the last frame, and then computes this frame's axes and buttons. Every read during the
// frame sees the same values. Injected events (tests, the built-in player) and SDL events are applied in
// arrival order through the same path, so both behave alike.
//
// Axes, as the game names them:
//   "Horizontal", "Vertical"  the keys bound to MoveLeft/MoveRight and MoveBack/MoveForward (see
//                             KeyBindings; WASD and the arrows by default), and the gamepad's left stick
//                             (with a dead zone), plus any injected value; clamped to [-1, 1].
//                             getAxisRaw gives -1, 0 or 1 from keys (the stick stays analog); getAxis
//                             eases towards the raw value at 3 units per real second and snaps to 0 on
//                             reversal.
//   "Mouse X", "Mouse Y"      while the pointer is locked: mouse motion since the last frame in
//                             pixels times the sensitivity
//                             (default 0.1), averaged over the last kMouseSmoothingFrames frames by
//                             getAxis (getAxisRaw: this frame only); plus the right stick at
//                             kGamepadLookPixelsPerSecond times the gamepad sensitivity; plus any injected
//                             value. Mouse Y is positive upwards (screen pixels grow downwards), downwards
//                             with invertY (which turns the right stick's Y too). A free pointer belongs to
//                             the panels: its motion moves the cursor and never the look axes.
// Virtual buttons: the bound actions "Fire" (also the right trigger), "Scope" (also the left trigger),
// "Climb" (also the right shoulder), "Descend" (also the left shoulder) and "Use" (also gamepad Y), whose
// mouse-button keys count only while the pointer is locked (a free pointer's clicks belong to the panels);
// and the fixed "Submit" = Return or gamepad A, "Cancel" = Escape (also the phone's back button) or gamepad
// B. An unknown axis or button name is logged once and reads 0 / false.
//
// Every press counts: the down and up edges of keys, mouse buttons, gamepad buttons, triggers, the
// virtual buttons and touches are kept for the frame in which they happened, so a press and release
// within one frame (a quick click, a touchpad tap) shows both edges though nothing reads as held; a
// reader that acts on "held or went down" sees it once. Screen positions are in window pixels with the
// origin at the top left.
//
// Window and application events: quit is recorded (quitRequested); focus changes and minimise/restore
// (or going to the background on a phone) reach components through Engine::setApplicationFocus and
// setApplicationPaused. Losing focus releases every held key and button. Resizes, the fullscreen toggle
// (F11, Alt+Enter) and pointer events (left mouse button and fingers) are handed to the callbacks below,
// which the program installs; input knows nothing of the window or UI. While the pointer is locked the
// mouse makes no pointer events (its cursor is hidden and frozen). Main thread only; at most one Input
// exists at a time, and the static reads give neutral values when there is none.
#pragma once

#include "engine/core/engine.h"
#include "engine/input/key.h"
#include "engine/input/key_bindings.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

namespace input_detail {
struct InputEvent;
class SdlInput;
} // namespace input_detail

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    std::int64_t fingerId = 0;
    glm::vec2 position{0.0f};      // window pixels, origin top left
    glm::vec2 deltaPosition{0.0f}; // movement this frame
    TouchPhase phase = TouchPhase::Began;
    // True in the frame the finger landed, even when it also lifted in that frame (phase Ended).
    bool began = false;
};

enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton : std::uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Start,
    LeftShoulder,
    RightShoulder,
    LeftStick,
    RightStick,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Count
};

// What the player's hands are on: the device that made the last press (see Input::deviceInUse).
enum class InputDevice : std::uint8_t { KeysAndMouse, Gamepad, Touch };

// The rumble motors of the open game controllers: SDL's in a window build, a fake in tests.
class GamepadMotors {
public:
    virtual ~GamepadMotors() = default;
    // Low- and high-frequency motor strengths in [0, 1] for `milliseconds` (> 0), replacing a rumble
    // still running. Returns whether a controller took it.
    virtual bool rumble(float low, float high, int milliseconds) = 0;
};

class Input final : public EngineSystem {
public:
    static constexpr float kDefaultMouseSensitivity = 0.1f;
    static constexpr int kMouseSmoothingFrames = 3;
    // Stick deflections below this read as 0; the rest is rescaled to (0, 1].
    static constexpr float kStickDeadZone = 0.2f;
    // A trigger counts as a held button past this.
    static constexpr float kTriggerThreshold = 0.5f;
    // A stick pushed past this makes the pad the device in use.
    static constexpr float kStickTakeOver = 0.5f;
    // Full right-stick deflection turns like this many pixels of mouse motion per second.
    static constexpr float kGamepadLookPixelsPerSecond = 900.0f;
    // Pointer id of the mouse in the pointer callbacks; fingers use their finger ids.
    static constexpr std::int64_t kMousePointerId = -1;
    static constexpr int kMouseButtonCount = 5; // 0 left, 1 right, 2 middle, 3 back, 4 forward

    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The live Input system, or null.
    static Input* current();

    void frameBegin() override;

    // ---- Reads (static, as the game does them; valid for the whole frame after frameBegin).
    static float getAxis(std::string_view name);
    static float getAxisRaw(std::string_view name);
    static bool getButton(std::string_view name);
    static bool getButtonDown(std::string_view name);
    static bool getButtonUp(std::string_view name);
    static bool getKey(Key key);
    static bool getKeyDown(Key key);
    static bool getKeyUp(Key key);
    // True in a frame in which any key or mouse button went down.
    static bool anyKeyDown();
    // The first key (mouse buttons included, as MouseLeft..MouseForward) that went down this frame,
    // in key order; Key::None when none did. What a rebinding waits for.
    static Key firstKeyDown();
    // Takes this frame's presses away from every later reader: no key, mouse button, gamepad button,
    // trigger or virtual button reads as gone down for the rest of the frame (what is held stays held).
    // For a reader that took the press for itself, such as a rebinding waiting for its key.
    static void swallowPresses();
    static glm::vec2 mousePosition();
    // Raw mouse motion of this frame in pixels (+y down), unscaled.
    static glm::vec2 mouseDelta();
    // button in [0, kMouseButtonCount); others read false.
    static bool getMouseButton(int button);
    static bool getMouseButtonDown(int button);
    static bool getMouseButtonUp(int button);
    // This frame's vertical scroll in wheel steps, positive away from the user.
    static float mouseWheel();
    static int touchCount();
    // index in [0, touchCount()).
    static const Touch& getTouch(int index);
    static bool gamepadConnected();
    // Sticks in [-1, 1] (+y down, as the hardware reports), triggers in [0, 1]; no dead zone applied.
    static float gamepadAxis(GamepadAxis axis);
    static bool gamepadButton(GamepadButton button);
    static bool gamepadButtonDown(GamepadButton button);
    static bool gamepadButtonUp(GamepadButton button);
    // A trigger (LeftTrigger or RightTrigger) crossed kTriggerThreshold upwards this frame; other axes
    // read false.
    static bool gamepadTriggerDown(GamepadAxis trigger);
    // Shakes the game controllers (see GamepadMotors) for `seconds`; strengths are clamped to [0, 1].
    // Returns whether a controller took it: with none connected (or headless, or one without motors)
    // nothing happens and nothing is reported.
    static bool rumble(float low, float high, double seconds);
    // What rumble drives: SDL's open controllers when null (the default). Not owned; a test's fake must
    // outlive its use here.
    void setGamepadMotors(GamepadMotors* motors) { m_motors = motors; }
    static bool quitRequested();
    static void clearQuitRequest();

    // Pointer lock (mouse look): hides and freezes the cursor and reports relative motion. Recorded
    // without a window; applied to SDL when video is initialised.
    static void setPointerLocked(bool locked);
    static bool pointerLocked();
    static float mouseSensitivity();
    static void setMouseSensitivity(float sensitivity);
    // Inverted look: moving the mouse or the right stick up looks down. Off by default.
    static bool invertY();
    static void setInvertY(bool invert);
    // Factor on the right stick's look speed, >= 0 (default 1).
    static float gamepadSensitivity();
    static void setGamepadSensitivity(float factor);
    // Factor on the look while the player aims through a scope, >= 0 (default 1). Input only keeps it:
    // the aiming code, which knows when it is scoped, applies it.
    static float scopeSensitivity();
    static void setScopeSensitivity(float factor);
    // The device of the last press: a finger landing (Touch; it wins a frame that also has a key or
    // mouse button, as a phone makes mouse events of its fingers), a key or mouse button
    // (KeysAndMouse), or a pad button, trigger or stick pushed past kStickTakeOver (Gamepad). Mouse
    // motion alone changes nothing. KeysAndMouse until the first press; updated in frameBegin.
    static InputDevice deviceInUse();
    // What the player reads for an action's control on the device in use, for prompts such as "F  get
    // in": with the pad in use its control ("Y", "RT", "LT", "RB", "LB"; "Left Stick" for the moves),
    // otherwise the label of the action's main key (the alternative's when the main slot is empty;
    // "-" when neither is bound). The text is static.
    static std::string_view actionLabel(Action action);
    // The keys of the player's actions; the defaults until set. Takes effect from the next frameBegin.
    static const KeyBindings& keyBindings();
    static void setKeyBindings(const KeyBindings& bindings);

    // ---- Injection: queued now, applied at the next frameBegin in call order, exactly like SDL events.
    // The mouse keys (MouseLeft...) are the mouse buttons' own: injectKey ignores them.
    void injectKey(Key key, bool down);
    // Relative motion in pixels (+y down); the cursor position does not change.
    void injectMouseMove(float dx, float dy);
    // Moves the cursor to a window position without motion (no look), as when a pointer moves over UI.
    void injectMousePosition(float x, float y);
    void injectMouseButton(int button, bool down);
    void injectWheel(float dy);
    // Holds an axis value ("Horizontal", "Vertical", "Mouse X", "Mouse Y") until injected again; it adds
    // to what the devices give. An unknown name is logged and ignored.
    void injectAxis(std::string_view name, float value);
    void injectTouch(std::int64_t fingerId, TouchPhase phase, glm::vec2 position);
    void injectGamepadConnected(bool connected);
    void injectGamepadAxis(GamepadAxis axis, float value);
    void injectGamepadButton(GamepadButton button, bool down);
    void injectFocus(bool hasFocus);
    void injectMinimized(bool minimized);
    void injectQuit();
    void injectResize(int width, int height);

    // ---- Callbacks the program installs (called during frameBegin; may stay empty).
    std::function<void(int width, int height)> onResize;
    std::function<void()> onToggleFullscreen;
    std::function<void(float x, float y, std::int64_t pointerId)> onPointerDown;
    std::function<void(float x, float y, std::int64_t pointerId)> onPointerMove;
    std::function<void(float x, float y, std::int64_t pointerId)> onPointerUp;

private:
    struct ButtonEdges {
        bool held = false;
        bool down = false;
        bool up = false;
        // pressed / released: some source of the button went down / up during the frame, which a
        // press and release inside the frame leaves without a trace in `now`.
        void set(bool now, bool pressed, bool released) {
            down = pressed || (now && !held);
            up = released || (!now && held);
            held = now;
        }
    };
    static constexpr int kTriggerCount = 2; // 0 left, 1 right

    void beginFrameState();
    void apply(const input_detail::InputEvent& e);
    void applyKey(Key key, bool down);
    void applyMouseButton(int button, bool down, float x, float y, bool pointer);
    void applyTouch(const input_detail::InputEvent& e);
    void applyGamepadButton(int button, bool down);
    void applyGamepadAxis(int axis, float value);
    void releaseGamepad();
    void computeVirtualButtons();
    void followTheHand();
    void releaseAll();
    void computeAxes(double realDt);
    float axisValue(std::string_view name, bool raw) const;
    const ButtonEdges* virtualButton(std::string_view name) const;
    void reportUnknown(std::string_view what, std::string_view name) const;
    void push(const input_detail::InputEvent& e);

    std::unique_ptr<input_detail::SdlInput> m_sdl;
    GamepadMotors* m_motors = nullptr;
    std::vector<input_detail::InputEvent> m_queue;
    std::vector<input_detail::InputEvent> m_applying;

    // Keys: held now, and the edges of this frame (down and up may both be set by a quick tap).
    std::array<bool, kKeyCount> m_keyHeld{};
    std::array<bool, kKeyCount> m_keyDown{};
    std::array<bool, kKeyCount> m_keyUp{};
    std::array<bool, kMouseButtonCount> m_mouseHeld{};
    std::array<bool, kMouseButtonCount> m_mouseDown{};
    std::array<bool, kMouseButtonCount> m_mouseUp{};
    bool m_anyDown = false;

    glm::vec2 m_mousePosition{0.0f};
    glm::vec2 m_mouseDelta{0.0f};
    std::array<glm::vec2, kMouseSmoothingFrames> m_mouseHistory{};
    int m_historyNext = 0;
    float m_wheel = 0.0f;
    float m_sensitivity = kDefaultMouseSensitivity;
    float m_gamepadSensitivity = 1.0f;
    float m_scopeSensitivity = 1.0f;
    bool m_invertY = false;
    KeyBindings m_bindings;
    bool m_pointerLocked = false;

    std::vector<Touch> m_touches;

    bool m_gamepadConnected = false;
    std::array<float, static_cast<int>(GamepadAxis::Count)> m_gamepadAxes{};
    std::array<bool, static_cast<int>(GamepadButton::Count)> m_gamepadButtons{};
    std::array<bool, static_cast<int>(GamepadButton::Count)> m_gamepadDown{};
    std::array<bool, static_cast<int>(GamepadButton::Count)> m_gamepadUp{};
    // Triggers as buttons (past kTriggerThreshold): held, and this frame's edges.
    std::array<bool, kTriggerCount> m_triggerHeld{};
    std::array<bool, kTriggerCount> m_triggerDown{};
    std::array<bool, kTriggerCount> m_triggerUp{};

    std::array<float, 4> m_injectedAxes{}; // Horizontal, Vertical, Mouse X, Mouse Y

    // This frame's results.
    glm::vec2 m_moveRaw{0.0f}; // Horizontal / Vertical, raw
    glm::vec2 m_move{0.0f};    // the same with the keys eased
    glm::vec2 m_keysEased{0.0f};
    glm::vec2 m_look{0.0f};    // smoothed Mouse X / Mouse Y
    glm::vec2 m_lookRaw{0.0f}; // unsmoothed
    ButtonEdges m_fire, m_scope, m_climb, m_descend, m_use, m_submit, m_cancel;

    InputDevice m_device = InputDevice::KeysAndMouse;
    bool m_padTookOver = false; // a pad button or stick took over during this frame's events

    bool m_hasFocus = true;
    bool m_minimized = false;
    bool m_quit = false;
    mutable std::vector<std::string> m_reportedNames;
};

} // namespace eng

// Touch controls: the on-screen controls panel (move stick, look area, fire, scope, zoom) as one
// object that the game shows and hides, with the same controls on desktop and gamepad.
//
// TouchControls sits on the panel object. TouchControls::build makes the whole panel under a canvas:
// child 0 the move stick (base with its knob), 1 the look area (right half of the screen), 2 the fire
// button, 3 the scope button, 4 zoom in, 5 zoom out. A finger that lands on the stick drives the move
// axes ("Horizontal", "Vertical"), a finger dragged over the look area drives the look axes ("Mouse X",
// "Mouse Y"); both reach the player rig through eng::Input's injected axes, so the rig reads touch,
// keys and gamepad alike. On desktop the movement keys move and the captured mouse looks (eng::Input);
// the keys bound to "Fire" (the left button by default; or the right trigger) fire, those bound to
// "Scope" (the right button; or the left trigger) toggle the scope, and the wheel zooms; a free pointer
// only presses the on-screen controls. Every press counts, however
// short: a tap or click inside one frame fires one shot and toggles the scope once.
//
// The panel's controls are drawn only while touch is in use: hidden until a finger lands, and hidden
// again after a key, mouse button or the pad is used; the panel itself stays shown, and the mouse, keys and
// gamepad work all the while. While the panel is hidden (its object inactive) every control reads
// neutral: fireHeld() is false,
// whatever the mouse or gamepad do, and the injected axes are released. Main thread only; the fire,
// scope and zoom reads look at this frame's input whenever they are called; the stick is taken in
// update.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/input.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace eng {

class Button;
class GameObject;
class Text;
class Transform;
class UiRect;

class TouchControls : public Component {
public:
    // Builds the panel "TouchControlsPanel" stretched over `canvas` (an object with a Canvas, or
    // below one) and returns its TouchControls. The panel starts active.
    static TouchControls* build(Transform& canvas);

    // True while a fire control is held or in the frame it was pressed: the on-screen fire button or
    // the "Fire" virtual button of eng::Input. False while the panel is hidden.
    bool fireHeld() const;
    // True while the scope is on (toggled by the scope button or the "Scope" virtual button; turned off
    // when the panel hides).
    bool scopeHeld() const { return m_scoped && isActiveAndEnabled(); }
    void setScoped(bool on) { m_scoped = on; }
    // This frame's zoom input, signed: wheel steps plus the zoom buttons held (one unit per second of
    // holding); negative narrows the view (zooms in).
    float zoomInput() const;
    // The move stick's deflection in [-1, 1] per axis (x right, y forward); zero without a finger on it.
    glm::vec2 stick() const { return m_stick; }

    // The panel's object, for the game to show and hide as a whole.
    GameObject& panel() { return gameObject(); }

    // Controls by role (set by build; a hand-made panel may assign its own).
    Ref<UiRect> stickArea;
    Ref<UiRect> stickKnob;
    Ref<UiRect> lookArea;
    Ref<Button> fireButton;
    Ref<Button> scopeButton;
    Ref<Button> zoomInButton;
    Ref<Button> zoomOutButton;

    float stickRadius = 90.0f;      // canvas pixels of full deflection
    float lookPixelsToAxis = 0.15f; // look axis units per canvas pixel of finger drag
    float zoomButtonRate = 1.0f;    // zoom units per second while a zoom button is held

protected:
    void update() override;
    void onDisable() override;

private:
    void followTheHand();
    void readTouches();
    void injectAxes(const glm::vec2& move, const glm::vec2& look);

    bool m_scoped = false;
    bool m_touchShown = false; // the on-screen controls are drawn (a finger was used last)
    glm::vec2 m_stick{0.0f};
    glm::vec2 m_injectedMove{0.0f};
    glm::vec2 m_injectedLook{0.0f};
    std::int64_t m_stickFinger = -1;
    std::int64_t m_lookFinger = -1;
    bool m_hasStickFinger = false;
    bool m_hasLookFinger = false;
};

// DrivingControls: the jeep's controls on screen, one panel that the game shows while the player drives
// and hides otherwise. DrivingControls::build makes it under a canvas, hidden: child 0 "SteerStick"
// (the base with its knob "Knob", bottom left), child 1 "KeysHint" (a plate naming the controls that
// drive, steer and get out, as bound now and on the device in use: "W / S  drive   A / D  steer   F
// get out" on the keys, the left stick and Y on a pad; kept up to date as the bindings or the device
// change). A finger on the stick drives the move axes
// ("Vertical" throttle and brake, "Horizontal" steering) through eng::Input's injected axes, as the
// hunter's stick does, so the vehicle reads keys, gamepad and touch alike. Like TouchControls, the
// stick is drawn only while touch is in use and the keys' plate only while it is not. Hiding the panel
// releases the axes it injected. Main thread only; the stick is taken in update.
class DrivingControls : public Component {
public:
    static DrivingControls* build(Transform& canvas);

    glm::vec2 stick() const { return m_stick; } // x steering right, y throttle; zero without a finger
    GameObject& panel() { return gameObject(); }

    Ref<UiRect> stickArea;
    Ref<UiRect> stickKnob;
    Ref<GameObject> keysHint;
    float stickRadius = 90.0f; // canvas pixels of full deflection

protected:
    void update() override;
    void onDisable() override;

private:
    void inject(const glm::vec2& stick);
    void writeHint();

    Ref<Text> m_hintWords; // the keys' plate's words
    bool m_hintWritten = false;
    InputDevice m_hintDevice = InputDevice::KeysAndMouse;
    KeyBindings m_hintKeys; // what the words name

    bool m_touchShown = false;
    glm::vec2 m_stick{0.0f};
    glm::vec2 m_injected{0.0f};
    std::int64_t m_finger = -1;
    bool m_hasFinger = false;
};

} // namespace eng

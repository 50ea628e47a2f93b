/*
 * Builds the jeep's steering panel and turns one finger on its stick into throttle and steering.
 * Each update first matches what is drawn to the device in use, then follows the finger that owns
 * the stick, moves the knob and passes the deflection to inject. The finger id, the deflection and
 * the last values sent are kept between frames, so a drag continues and a release is noticed.
 * onDisable clears the same state, since a hidden panel gets no further update to send the zeros.
 */
#include "platform/touch_controls.h"

#include "platform/touch_controls/touch_controls_internal.h"

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace eng {

using namespace touch_detail;

DrivingControls* DrivingControls::build(Transform& canvas) {
    GameObject* panel = GameObject::create("DrivingControlsPanel", &canvas);
    panel->addComponent<UiRect>()->stretchFull();
    Transform& p = panel->transform();
    GameObject* stick = makeControl(p, "SteerStick", AnchorPreset::BottomLeft, {60.0f, -60.0f},
                                    {200.0f, 200.0f}, {1.0f, 1.0f, 1.0f, 0.28f}, false);
    GameObject* knob = makeControl(stick->transform(), "Knob", AnchorPreset::Center, {0.0f, 0.0f},
                                   {80.0f, 80.0f}, {1.0f, 1.0f, 1.0f, 0.5f}, false);
    GameObject* hint = makeControl(p, "KeysHint", AnchorPreset::BottomCenter, {0.0f, -24.0f}, {560.0f, 56.0f},
                                   {0.0f, 0.0f, 0.0f, 0.55f}, false);
    GameObject* words = GameObject::create("Label", &hint->transform());
    words->addComponent<UiRect>()->stretchFull();
    auto* text = words->addComponent<Text>("", 22);
    text->setAlignment(TextAlign::MiddleCenter);
    text->setRaycastTarget(false);

    auto* controls = panel->addComponent<DrivingControls>();
    controls->stickArea = stick->getComponent<UiRect>();
    controls->stickKnob = knob->getComponent<UiRect>();
    controls->keysHint = hint;
    controls->m_hintWords = text;
    // The plate gets its words here, so it is already filled in when the panel is first shown.
    controls->writeHint();
    panel->setActive(false);
    return controls;
}

// Written again only when what it names changed, so a steady frame builds no text.
void DrivingControls::writeHint() {
    Text* words = m_hintWords.get();
    const InputDevice device = Input::deviceInUse();
    const KeyBindings& keys = Input::keyBindings();
    // m_hintWritten forces the first write: m_hintDevice starts as KeysAndMouse, so the device
    // comparison alone could not tell a plate never written from one up to date.
    if (!words || (m_hintWritten && device == m_hintDevice && keys == m_hintKeys)) {
        return;
    }
    m_hintWritten = true;
    m_hintDevice = device;
    m_hintKeys = keys;
    auto name = [](Action a) { return Input::actionLabel(a); };
    // On a pad one control both drives and steers, so the label of MoveForward stands for all four
    // directions.
    if (device == InputDevice::Gamepad) {
        words->setText(
            cat(name(Action::MoveForward), "  drive and steer      ", name(Action::Use), "  get out"));
        return;
    }
    words->setText(cat(name(Action::MoveForward), " / ", name(Action::MoveBack), "  drive      ",
                       name(Action::MoveLeft), " / ", name(Action::MoveRight), "  steer      ",
                       name(Action::Use), "  get out"));
}

void DrivingControls::update() {
    m_touchShown = Input::deviceInUse() == InputDevice::Touch;
    writeHint();
    if (UiRect* area = stickArea.get()) {
        if (area->gameObject().activeSelf() != m_touchShown) {
            area->gameObject().setActive(m_touchShown);
        }
    }
    // The plate's state is the opposite of m_touchShown, so equal values mean it is out of step:
    // with touch in use (true) and the plate still active (true), it is switched off.
    if (GameObject* hint = keysHint.get(); hint && hint->activeSelf() == m_touchShown) {
        hint->setActive(!m_touchShown);
    }

    bool seen = false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& touch = Input::getTouch(i);
        const glm::vec2 at = toCanvas(touch.position);
        // Only a touch that begins on the visible stick takes it, and only while no other finger
        // owns it. A finger that slides in from elsewhere, or a second finger on the stick, is
        // ignored.
        if (touch.phase == TouchPhase::Began && !m_hasFinger && stickArea &&
            stickArea->gameObject().activeInHierarchy() && stickArea->rect().contains(at)) {
            m_finger = touch.fingerId;
            m_hasFinger = true;
        }
        // Not an else of the test above: the finger that has just taken the stick must deflect it
        // in this same frame, and must set seen or it would be let go below.
        if (m_hasFinger && touch.fingerId == m_finger) {
            seen = touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
            if (seen && stickArea) {
                m_stick = stickDeflection(*stickArea, at, stickRadius);
            }
        }
    }
    // Covers a finger that ended or was cancelled and also one that is simply no longer listed, so
    // the throttle cannot stay stuck on.
    if (!seen) {
        m_hasFinger = false;
        m_stick = glm::vec2(0.0f);
    }
    if (UiRect* knob = stickKnob.get()) {
        // m_stick has y up and the canvas has y down, so the sign is turned back: a stick of (0,
        // 1) with a radius of 90 puts the knob at (0, -90).
        knob->setAnchoredPosition(glm::vec2(m_stick.x, -m_stick.y) * stickRadius);
    }
    inject(m_stick);
}

void DrivingControls::inject(const glm::vec2& stick) {
    Input* input = Input::current();
    if (!input) {
        return;
    }
    // Injected axes hold until injected again: only changes are sent (a release sends 0).
    if (stick.x != m_injected.x) {
        input->injectAxis("Horizontal", stick.x);
    }
    if (stick.y != m_injected.y) {
        input->injectAxis("Vertical", stick.y);
    }
    // Reached only when there was an Input to send to; without one the old values stay, so the
    // difference is still there to send at the next call.
    m_injected = stick;
}

void DrivingControls::onDisable() {
    m_hasFinger = false;
    m_stick = glm::vec2(0.0f);
    inject(m_stick);
}

} // namespace eng

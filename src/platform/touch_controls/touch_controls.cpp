/*
 * Builds the hunter's touch panel and merges fingers, buttons, bound keys and the wheel into move,
 * look, fire, scope and zoom. update runs in a fixed order: show or hide the controls, toggle the
 * scope, then read the touches and inject the axes. Stick and look each remember the finger that
 * owns them, so two thumbs work independently. Fire and zoom keep no state here and are worked out
 * when asked, while the scope is a flag flipped by both the on-screen button and the keys. The
 * helpers in touch_detail also serve the driving panel.
 */
#include "platform/touch_controls.h"

#include "platform/touch_controls/touch_controls_internal.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

#include <algorithm>

namespace eng {

namespace touch_detail {

GameObject* makeControl(Transform& parent, const char* name, AnchorPreset anchor, glm::vec2 at,
                        glm::vec2 size, const glm::vec4& colour, bool raycastTarget) {
    GameObject* go = createUiObject(name, &parent, anchor, at, size);
    go->addComponent<Image>(colour)->setRaycastTarget(raycastTarget);
    return go;
}

glm::vec2 toCanvas(const glm::vec2& screen) {
    if (Engine::exists()) {
        if (UiSystem* ui = Engine::current().system<UiSystem>()) {
            return ui->screenToCanvas(screen);
        }
    }
    return screen;
}

glm::vec2 stickDeflection(const UiRect& area, const glm::vec2& at, float radius) {
    // The floor of 1 keeps a radius of zero from dividing by zero.
    glm::vec2 d = (at - area.rect().center()) / std::max(1.0f, radius);
    // Limits the length and not each axis, so diagonals are no stronger: with radius 90, a finger
    // 90 right and 90 up gives (1, -1), 1.41 long, and comes out as about (0.71, 0.71). A finger
    // 45 to the right stays (0.5, 0). A zero vector never reaches normalize.
    if (glm::length(d) > 1.0f) {
        d = glm::normalize(d);
    }
    return {d.x, -d.y}; // canvas y grows downwards; pushing up is forward
}

// Only children in the wrong state are switched, so calling this every frame costs no layout pass
// unless something was really brought up.
void showChildren(Transform& panel, bool shown) {
    bool changed = false;
    for (int i = 0; i < panel.childCount(); ++i) {
        GameObject& control = panel.child(i)->gameObject();
        if (control.activeSelf() != shown) {
            control.setActive(shown);
            changed = true;
        }
    }
    // The finger that brought them up may already be on a control: lay them out now.
    if (changed && shown && Engine::exists()) {
        if (UiSystem* ui = Engine::current().system<UiSystem>()) {
            ui->refresh();
        }
    }
}

} // namespace touch_detail

namespace {

using namespace touch_detail;

constexpr glm::vec4 kControlColour{1.0f, 1.0f, 1.0f, 0.28f};
constexpr glm::vec4 kFireColour{0.85f, 0.2f, 0.15f, 0.55f};

Button* makeButton(Transform& parent, const char* name, const char* label, glm::vec2 at, glm::vec2 size,
                   const glm::vec4& colour) {
    // The button's image is the raycast target and the label below is not, so a press on the words
    // reaches the button.
    GameObject* go = makeControl(parent, name, AnchorPreset::BottomRight, at, size, colour, true);
    auto* button = go->addComponent<Button>();
    GameObject* text = GameObject::create("Label", &go->transform());
    text->addComponent<UiRect>()->stretchFull();
    auto* t = text->addComponent<Text>(label, 22);
    t->setAlignment(TextAlign::MiddleCenter);
    t->setRaycastTarget(false);
    return button;
}

// A finger that lands on a button presses it; it must not also turn the view.
bool overButton(const glm::vec2& screen) {
    if (!Engine::exists()) {
        return false;
    }
    UiSystem* ui = Engine::current().system<UiSystem>();
    // Takes window pixels, not canvas ones. The look area is built without an image and the stick
    // with raycasts off, which leaves the buttons as this panel's own raycast targets.
    return ui && ui->isPointerOverUi(screen);
}

// Held, or pressed during this frame: a tap shorter than a frame still counts once.
bool held(const Ref<Button>& button) {
    // An unassigned button, or one hidden because touch is not in use, reads as not held.
    return button && button->isActiveAndEnabled() &&
           (button->state() == ButtonState::Pressed || button->pressedThisFrame());
}

} // namespace

TouchControls* TouchControls::build(Transform& canvas) {
    GameObject* panel = GameObject::create("TouchControlsPanel", &canvas);
    panel->addComponent<UiRect>()->stretchFull();
    Transform& p = panel->transform();

    GameObject* stick = makeControl(p, "MoveStick", AnchorPreset::BottomLeft, {60.0f, -60.0f},
                                    {200.0f, 200.0f}, kControlColour, false);
    GameObject* knob = makeControl(stick->transform(), "Knob", AnchorPreset::Center, {0.0f, 0.0f},
                                   {80.0f, 80.0f}, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), false);
    GameObject* look = GameObject::create("LookArea", &p);
    auto* lookRect = look->addComponent<UiRect>();
    // Anchors from half the width to the full width, with no extra size, make the area cover the
    // right half at any canvas size.
    lookRect->setAnchors({0.5f, 0.0f}, {1.0f, 1.0f});
    lookRect->setSizeDelta({0.0f, 0.0f});
    Button* fire = makeButton(p, "FireButton", "FIRE", {-60.0f, -80.0f}, {150.0f, 150.0f}, kFireColour);
    Button* scope =
        makeButton(p, "ScopeButton", "SCOPE", {-230.0f, -60.0f}, {110.0f, 110.0f}, kControlColour);
    // Canvas y grows downwards, so -350 lies above -260: zoom out sits over zoom in, and 90
    // between them less 80 of height leaves a gap of 10.
    Button* zoomIn = makeButton(p, "ZoomIn", "+", {-60.0f, -260.0f}, {80.0f, 80.0f}, kControlColour);
    Button* zoomOut = makeButton(p, "ZoomOut", "-", {-60.0f, -350.0f}, {80.0f, 80.0f}, kControlColour);

    auto* controls = panel->addComponent<TouchControls>();
    controls->stickArea = stick->getComponent<UiRect>();
    controls->stickKnob = knob->getComponent<UiRect>();
    controls->lookArea = lookRect;
    controls->fireButton = fire;
    controls->scopeButton = scope;
    controls->zoomInButton = zoomIn;
    controls->zoomOutButton = zoomOut;
    // The click flips the flag from the button's event, apart from the key test in update; both
    // change m_scoped, so the two ways can be mixed freely from one press to the next.
    scope->onClick.addListener(whileAlive(controls, [](TouchControls& c) { c.m_scoped = !c.m_scoped; }));
    return controls;
}

bool TouchControls::fireHeld() const {
    // Tested before the keys as well, since "Fire" on a mouse or pad must not shoot while the game
    // has put the panel away.
    if (!isActiveAndEnabled()) {
        return false;
    }
    if (held(fireButton)) {
        return true;
    }
    // The bound keys (the captured mouse's button by default) and the right trigger; every press fires
    // once however short.
    return Input::getButton("Fire") || Input::getButtonDown("Fire");
}

float TouchControls::zoomInput() const {
    if (!isActiveAndEnabled()) {
        return 0.0f;
    }
    // The wheel's sign is turned round to match the result: one step of +1 gives -1, which zooms
    // in. Holding both zoom buttons cancels out.
    float zoom = -Input::mouseWheel();
    if (held(zoomInButton)) {
        zoom -= zoomButtonRate;
    }
    if (held(zoomOutButton)) {
        zoom += zoomButtonRate;
    }
    return zoom;
}

// The on-screen controls are for fingers: they show once a finger lands and hide again when a key, a
// mouse button or the pad is used (see Input::deviceInUse).
void TouchControls::followTheHand() {
    m_touchShown = Input::deviceInUse() == InputDevice::Touch;
    showChildren(transform(), m_touchShown);
}

void TouchControls::update() {
    // Must come before readTouches: a finger that has just landed brings the controls up, and
    // their rects have to be laid out before the finger is tested against them.
    followTheHand();
    // The bound keys (the captured mouse's right button by default) and the left trigger toggle the
    // scope, like the on-screen button; every press toggles once, however short.
    if (Input::getButtonDown("Scope")) {
        m_scoped = !m_scoped;
    }
    readTouches();
}

void TouchControls::readTouches() {
    // Starts from zero every frame because look is a movement and not a position: a finger resting
    // on the area stops the turn.
    glm::vec2 look{0.0f};
    bool stickSeen = false;
    bool lookSeen = false;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch& touch = Input::getTouch(i);
        const glm::vec2 at = toCanvas(touch.position);
        const bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        if (touch.phase == TouchPhase::Began) {
            // The stick is tried first and the look area only in the else, so one finger never
            // gets both roles, even if a hand-made panel lets the areas overlap. Each role goes to
            // a touch that begins inside its area while no finger holds it; afterwards the finger
            // may leave the area and keep the role.
            if (!m_hasStickFinger && stickArea && stickArea->rect().contains(at)) {
                m_stickFinger = touch.fingerId;
                m_hasStickFinger = true;
            } else if (!m_hasLookFinger && lookArea && lookArea->rect().contains(at) &&
                       !overButton(touch.position)) {
                m_lookFinger = touch.fingerId;
                m_hasLookFinger = true;
            }
        }
        // Runs for a finger claimed just above too, so it counts as seen in its first frame and is
        // not released below.
        if (m_hasStickFinger && touch.fingerId == m_stickFinger) {
            stickSeen = !ending;
            if (stickArea && !ending) {
                m_stick = stickDeflection(*stickArea, at, stickRadius);
            }
        } else if (m_hasLookFinger && touch.fingerId == m_lookFinger) {
            lookSeen = !ending;
            if (!ending) {
                const glm::vec2 delta = toCanvas(touch.deltaPosition) * lookPixelsToAxis;
                // Dragging up is a negative canvas y and must look up, hence the sign: 20 canvas
                // pixels right and 10 down at 0.15 give (3, -1.5).
                look = {delta.x, -delta.y};
            }
        }
    }
    // No live touch carried the stick's finger id this frame, whether it ended, was cancelled or
    // dropped out of the list; recentring here makes injectAxes send the release.
    if (!stickSeen) {
        m_hasStickFinger = false;
        m_stick = glm::vec2(0.0f);
    }
    if (!lookSeen) {
        m_hasLookFinger = false;
    }
    if (stickKnob) {
        stickKnob->setAnchoredPosition(glm::vec2(m_stick.x, -m_stick.y) * stickRadius);
    }
    injectAxes(m_stick, look);
}

void TouchControls::injectAxes(const glm::vec2& move, const glm::vec2& look) {
    Input* input = Input::current();
    if (!input) {
        return;
    }
    // Injected axes hold until injected again, so only changes are sent (a release sends 0).
    if (move.x != m_injectedMove.x) {
        input->injectAxis("Horizontal", move.x);
    }
    if (move.y != m_injectedMove.y) {
        input->injectAxis("Vertical", move.y);
    }
    if (look.x != m_injectedLook.x) {
        input->injectAxis("Mouse X", look.x);
    }
    if (look.y != m_injectedLook.y) {
        input->injectAxis("Mouse Y", look.y);
    }
    // Records what Input now holds. The early return above skips this, so values that could not be
    // sent still differ at the next call.
    m_injectedMove = move;
    m_injectedLook = look;
}

// The last chance to let go: update does not run on a hidden panel, so a stick held at that moment
// would otherwise leave its axis pushed. Forgetting the finger ids means a finger still down must
// be lifted and land again to take a control.
void TouchControls::onDisable() {
    m_scoped = false;
    m_hasStickFinger = m_hasLookFinger = false;
    m_stick = glm::vec2(0.0f);
    injectAxes(glm::vec2(0.0f), glm::vec2(0.0f));
}

} // namespace eng

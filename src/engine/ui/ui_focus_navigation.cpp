// The UiSystem's keyboard and gamepad focus: which controls can take it, the keys and the pad that move
// and press it, and the ring that shows it (see ui_system.h).
#include "engine/ui/ui_system.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_pointer_capture.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr double kRepeatDelay = 0.4;     // real seconds a direction is held before it repeats
constexpr double kRepeatInterval = 0.12; // and then between repeats
constexpr float kStickThreshold = 0.5f;  // the left stick counts as a direction past this
constexpr std::size_t kHistoryLength = 16;

// The direction the arrows, the d-pad and the stick hold, as a FocusMove, or -1.
int heldDirection(const glm::ivec2& stick) {
    // When several directions are held, the order of these tests decides: up, down, left, then
    // right.
    if (Input::getKey(Key::Up) || Input::gamepadButton(GamepadButton::DpadUp) || stick.y < 0) {
        return static_cast<int>(FocusMove::Up);
    }
    if (Input::getKey(Key::Down) || Input::gamepadButton(GamepadButton::DpadDown) || stick.y > 0) {
        return static_cast<int>(FocusMove::Down);
    }
    if (Input::getKey(Key::Left) || Input::gamepadButton(GamepadButton::DpadLeft) || stick.x < 0) {
        return static_cast<int>(FocusMove::Left);
    }
    if (Input::getKey(Key::Right) || Input::gamepadButton(GamepadButton::DpadRight) || stick.x > 0) {
        return static_cast<int>(FocusMove::Right);
    }
    return -1;
}

// A direction pressed this frame (a tap shorter than a frame counts too), or -1.
int pressedDirection(const glm::ivec2& stick, const glm::ivec2& stickBefore) {
    struct Way {
        Key key;
        GamepadButton pad;
        FocusMove move;
    };
    constexpr Way kWays[] = {{Key::Up, GamepadButton::DpadUp, FocusMove::Up},
                             {Key::Down, GamepadButton::DpadDown, FocusMove::Down},
                             {Key::Left, GamepadButton::DpadLeft, FocusMove::Left},
                             {Key::Right, GamepadButton::DpadRight, FocusMove::Right}};
    for (const Way& way : kWays) {
        if (Input::getKeyDown(way.key) || Input::gamepadButtonDown(way.pad)) {
            return static_cast<int>(way.move);
        }
    }
    // The stick has no "down" event, so a change of direction stands in for one. Going from (0, 0)
    // to (0, -1) reports Up; staying at (0, -1) reports nothing.
    if (stick.y != 0 && stick.y != stickBefore.y) {
        return static_cast<int>(stick.y < 0 ? FocusMove::Up : FocusMove::Down);
    }
    if (stick.x != 0 && stick.x != stickBefore.x) {
        return static_cast<int>(stick.x < 0 ? FocusMove::Left : FocusMove::Right);
    }
    return -1;
}

// The stick's direction along its stronger axis; the hardware's y grows downwards.
glm::ivec2 stickDirection() {
    const float x = Input::gamepadAxis(GamepadAxis::LeftX);
    const float y = Input::gamepadAxis(GamepadAxis::LeftY);
    // A push of (0.6, -0.8) becomes (0, -1), while (0.3, 0.4) is too weak and gives zero. Equal
    // axes count as vertical.
    if (std::max(std::abs(x), std::abs(y)) < kStickThreshold) {
        return glm::ivec2(0);
    }
    return std::abs(x) > std::abs(y) ? glm::ivec2(x < 0.0f ? -1 : 1, 0) : glm::ivec2(0, y < 0.0f ? -1 : 1);
}

// Draws a border inside r. The side strips fit between the top and bottom ones, so no corner is
// covered twice, which would show with a translucent colour.
void addFrame(DrawList2D& list, const CanvasRect& r, float width, const glm::vec4& colour) {
    const glm::vec2 a = r.min(), b = r.max();
    list.addQuad(a, {b.x, a.y + width}, {}, {}, colour, nullptr);
    list.addQuad({a.x, b.y - width}, b, {}, {}, colour, nullptr);
    list.addQuad({a.x, a.y + width}, {a.x + width, b.y - width}, {}, {}, colour, nullptr);
    list.addQuad({b.x - width, a.y + width}, {b.x, b.y - width}, {}, {}, colour, nullptr);
}

CanvasRect grown(const CanvasRect& r, float by) {
    return {r.x - by, r.y - by, r.width + 2.0f * by, r.height + 2.0f * by};
}

} // namespace

// While the pointer is wanted for aiming, the keys are not the UI's, unless a modal panel is
// shown.
bool UiSystem::uiHasTheKeys() {
    return !PointerCapture::aimWanted() || ModalPanel::anyShown();
}

// Lays out and updates the focus before answering, so the result is a control that can take the
// focus now, or null.
Button* UiSystem::focusedControl() {
    if (!m_focusShown || !uiHasTheKeys()) {
        return nullptr;
    }
    layout();
    updateFocus();
    return m_focus.get();
}

// m_focus itself is kept, so showFocus() can resume on the same control if it is still available.
void UiSystem::hideFocus() {
    if (Button* focused = m_focus.get()) {
        focused->setFocused(false);
    }
    m_focusShown = false;
}

bool UiSystem::moveFocus(FocusMove move) {
    if (!uiHasTheKeys()) {
        return false;
    }
    layout();
    // With the focus hidden, the first move just reveals it, so the user sees where it is before
    // it travels.
    if (!m_focusShown) {
        showFocus();
        return m_focus.get() != nullptr;
    }
    updateFocus();
    const int from = focusIndex();
    if (from < 0) {
        return false;
    }
    // Filled in the order of m_focusable, so an index into the rectangles, such as from or to, is
    // also an index into the controls.
    m_focusRects.clear();
    for (const Focusable& f : m_focusable) {
        m_focusRects.push_back(f.rect);
    }
    int to = -1;
    if (move == FocusMove::Next || move == FocusMove::Previous) {
        readingOrder(m_focusRects, m_focusOrder);
        const int n = static_cast<int>(m_focusOrder.size());
        const int at = static_cast<int>(std::find(m_focusOrder.begin(), m_focusOrder.end(), from) -
                                        m_focusOrder.begin());
        // Going n - 1 steps forward is one step back without a negative index: with n = 4 and at =
        // 0, (0 + 3) % 4 gives 3, the last control.
        const int step = move == FocusMove::Next ? 1 : n - 1;
        to = m_focusOrder[static_cast<std::size_t>((at + step) % n)];
    } else {
        to = nearestInDirection(m_focusRects, from, move);
    }
    // Without a neighbour that way the focus stays put, yet the move still returns true.
    if (to >= 0) {
        setFocus(m_focusable[static_cast<std::size_t>(to)].button.get());
    }
    return true;
}

bool UiSystem::activateFocus() {
    if (!uiHasTheKeys()) {
        return false;
    }
    layout();
    // The first press reveals the focus instead of clicking, so a control that was not marked is
    // not set off by surprise.
    if (!m_focusShown) {
        showFocus();
        return false;
    }
    updateFocus();
    Button* focused = m_focus.get();
    return focused && click(*focused);
}

void UiSystem::handleFocusKeys() {
    // The stick is sampled even when the UI lacks the keys. A stick already held when the UI gets
    // them is then no change of direction and does not move the focus.
    const glm::ivec2 stickBefore = m_stick;
    m_stick = stickDirection();
    if (!uiHasTheKeys()) {
        m_heldMove = -1;
        return;
    }
    const double now = Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
    int move = pressedDirection(m_stick, stickBefore);
    if (Input::getKeyDown(Key::Tab)) {
        const bool back = Input::getKey(Key::LeftShift) || Input::getKey(Key::RightShift);
        move = static_cast<int>(back ? FocusMove::Previous : FocusMove::Next);
    }
    if (move >= 0) {
        m_heldMove = move;
        m_nextRepeat = now + kRepeatDelay;
    } else {
        // heldDirection() cannot report Next or Previous, so while Tab is down the last move
        // counts as the held one.
        const int held = Input::getKey(Key::Tab) ? m_heldMove : heldDirection(m_stick);
        // Letting go or changing what is held ends the repeat, and a new press is needed to start
        // another.
        if (held < 0 || held != m_heldMove) {
            // A press at 10.0 s repeats at the first frame from 10.4 s on, then at least 0.12 s
            // apart. The next time is counted from now, so a slow frame causes no burst of
            // catch-up moves.
            m_heldMove = -1;
        } else if (now >= m_nextRepeat) {
            move = held;
            m_nextRepeat = now + kRepeatInterval;
        }
    }
    if (move >= 0) {
        moveFocus(static_cast<FocusMove>(move));
    }
    // Handled after the move, so when both come in one frame the press acts on the newly focused
    // control.
    if (Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::KeypadEnter) ||
        Input::getKeyDown(Key::Space) || Input::gamepadButtonDown(GamepadButton::A)) {
        activateFocus();
    }
}

bool UiSystem::reachable(const Button& button, const CanvasRect& rect) const {
    // The middle and four points around it: a control partly under another still takes the focus.
    constexpr glm::vec2 kPoints[] = {
        {0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    const glm::vec2 canvas = m_drawList.canvasSize;
    for (const glm::vec2& k : kPoints) {
        const glm::vec2 p = rect.min() + k * rect.size();
        // A point off the canvas cannot count, so a control with all five points outside is not
        // reachable.
        if (p.x < 0.0f || p.y < 0.0f || p.x >= canvas.x || p.y >= canvas.y) {
            continue;
        }
        Graphic* hit = raycastCanvas(p);
        if (hit && buttonFor(*hit) == &button) {
            return true;
        }
    }
    return false;
}

// Rebuilds the list of controls that can take the focus, in draw order. It relies on m_drawOrder
// and the rectangles being current, which is why the public entry points call layout() first.
void UiSystem::collectFocusable() {
    m_focusable.clear();
    for (int i = 0, n = static_cast<int>(m_drawOrder.size()); i < n; ++i) {
        Graphic* graphic = m_drawOrder[static_cast<std::size_t>(i)].get();
        Button* button = graphic && graphic->isActiveAndEnabled() ? buttonFor(*graphic) : nullptr;
        // Several graphics can lead to one button, such as a background and a label. The first to
        // pass the tests gives the entry and its draw index, and later ones are skipped.
        if (!button || !button->interactable() || !button->focusable() ||
            std::any_of(m_focusable.begin(), m_focusable.end(),
                        [button](const Focusable& f) { return f.button.get() == button; })) {
            continue;
        }
        const UiRect* ownRect = button->gameObject().getComponent<UiRect>();
        const CanvasRect rect = ownRect ? ownRect->rect() : graphic->rect();
        if (rect.width <= 0.0f || rect.height <= 0.0f || !reachable(*button, rect)) {
            continue;
        }
        Focusable f{Ref<Button>(button), rect, i, {}};
        // Walks up from the button itself, so with nested panels the innermost enabled one owns
        // the control.
        for (Transform* t = &button->transform(); t; t = t->parent()) {
            if (ModalPanel* modal = t->gameObject().getComponent<ModalPanel>();
                modal && modal->isActiveAndEnabled()) {
                f.modal = Ref<ModalPanel>(modal);
                break;
            }
        }
        m_focusable.push_back(f);
    }
    if (!ModalPanel::anyShown()) {
        return;
    }
    // A modal panel has the focus to itself: the top-most one with a control, or none at all.
    const ModalPanel* top = nullptr;
    int topIndex = -1;
    for (const Focusable& f : m_focusable) {
        // Panels are ranked by the highest draw index among their controls: one whose controls sit
        // at 3 and 5 loses to one with a control at 9.
        if (f.modal && f.drawIndex > topIndex) {
            top = f.modal.get();
            topIndex = f.drawIndex;
        }
    }
    // If no listed control belongs to a modal panel, top is null and the whole list is emptied, so
    // nothing behind the panel can be focused.
    std::erase_if(m_focusable, [top](const Focusable& f) { return !top || f.modal.get() != top; });
}

int UiSystem::focusIndex() const {
    const Button* focused = m_focus.get();
    for (int i = 0, n = static_cast<int>(m_focusable.size()); i < n; ++i) {
        // The null test keeps an unset focus from matching an entry whose button is gone.
        if (focused && m_focusable[static_cast<std::size_t>(i)].button.get() == focused) {
            return i;
        }
    }
    return -1;
}

void UiSystem::updateFocus() {
    if (!m_focusShown) {
        return;
    }
    collectFocusable();
    // The index means something only against the list just rebuilt; a focus that is still in it
    // stays.
    if (focusIndex() >= 0) {
        return;
    }
    // The focused control went: back to the latest one that can take the focus again (the panel below
    // a closed one), else the control marked to start on, else the panel's first that is not its way
    // back.
    std::erase_if(m_focusHistory, [](const Ref<Button>& b) { return !b; });
    // The newest entry is at the back, so the search runs backwards.
    for (auto it = m_focusHistory.rbegin(); it != m_focusHistory.rend(); ++it) {
        const Button* b = it->get();
        if (std::any_of(m_focusable.begin(), m_focusable.end(),
                        [b](const Focusable& f) { return f.button.get() == b; })) {
            // setFocus() reorders m_focusHistory and so invalidates the iterator; the loop has to
            // end here.
            setFocus(it->get());
            return;
        }
    }
    Button* first = nullptr;
    for (const Focusable& f : m_focusable) {
        // A start mark wins at once, wherever it stands. For Back, Play, Quit with Quit marked the
        // choice is Quit; without the mark it is Play.
        if (f.button->focusStart()) {
            first = f.button.get();
            break;
        }
        if (!first && !f.button->isBack()) {
            first = f.button.get();
        }
    }
    // Reached when each control is a way back: the first of them is better than no focus.
    if (!first && !m_focusable.empty()) {
        first = m_focusable.front().button.get();
    }
    // With an empty list this passes null, which clears the focus.
    setFocus(first);
}

void UiSystem::setFocus(Button* button) {
    rememberFocus(button);
    if (button) {
        button->setFocused(true);
    }
}

void UiSystem::rememberFocus(Button* button) {
    Button* old = m_focus.get();
    // The old control loses its mark before the reference moves on, so two buttons are not
    // highlighted together.
    if (old && old != button) {
        old->setFocused(false);
    }
    m_focus = Ref<Button>(button);
    if (!button) {
        return;
    }
    // Removing the button before adding it at the back keeps entries unique and in order of last
    // use: A, B, C becomes B, C, A when A is focused again.
    std::erase_if(m_focusHistory, [button](const Ref<Button>& b) { return !b || b.get() == button; });
    if (m_focusHistory.size() >= kHistoryLength) {
        m_focusHistory.erase(m_focusHistory.begin());
    }
    m_focusHistory.emplace_back(button);
}

void UiSystem::showFocus() {
    m_focusShown = true;
    updateFocus();
    // updateFocus() returns early when the old focus is still available, and hideFocus() had taken
    // its mark away, so the mark is set again here.
    if (Button* focused = m_focus.get()) {
        focused->setFocused(true);
    }
}

void UiSystem::drawFocusRing() {
    // Uses the list from the last collectFocusable() and does not rebuild it, so the ring follows
    // the rectangles stored then.
    const int at = m_focusShown && uiHasTheKeys() ? focusIndex() : -1;
    if (at < 0) {
        return;
    }
    const FocusStyle& s = m_focusStyle;
    const CanvasRect& control = m_focusable[static_cast<std::size_t>(at)].rect;
    // Grown by gap and width together because addFrame() draws inwards: with gap 3 and width 2 the
    // band lies 3 to 5 pixels out from the control.
    const CanvasRect ring = grown(control, s.gap + s.width);
    m_drawList.commands.push_back({}); // no scissor: the ring is drawn whole, over everything
    m_drawList.addQuad(control.min(), control.max(), {}, {}, s.wash, nullptr);
    // Three nested bands, each 2 pixels wide, fade outwards with 1, 2/3 and 1/3 of the glow's
    // alpha.
    for (int k = 0; k < 3; ++k) {
        glm::vec4 glow = s.glow;
        glow.a *= 1.0f - static_cast<float>(k) / 3.0f;
        addFrame(m_drawList, grown(ring, 2.0f * static_cast<float>(k + 1)), 2.0f, glow);
    }
    addFrame(m_drawList, ring, s.width, s.colour);
    // Corner marks like a sight closing on its mark; they breathe so the eye finds them.
    const double t = Engine::exists() ? Engine::current().clock().realtimeSinceStartup() : 0.0;
    // Swings between 0 and 2 about 1.1 times a second, so the corner marks sit 1 to 3 pixels
    // outside the ring.
    const float breath = 1.0f + static_cast<float>(std::sin(t * 2.0 * 3.14159265358979 * 1.1));
    const CanvasRect c = grown(ring, 1.0f + breath);
    // Two arms share each side, so capping each at 45% of it leaves a gap between them even on a
    // tiny control.
    const float len = std::min({s.cornerLength, c.width * 0.45f, c.height * 0.45f});
    const float w = s.cornerWidth;
    const glm::vec2 corners[] = {c.min(), {c.x + c.width, c.y}, {c.x, c.y + c.height}, c.max()};
    for (const glm::vec2& p : corners) {
        const float sx = p.x > c.x ? -1.0f : 1.0f; // arms point inwards
        const float sy = p.y > c.y ? -1.0f : 1.0f;
        const glm::vec2 across = p + glm::vec2(sx * len, sy * w);
        const glm::vec2 down = p + glm::vec2(sx * w, sy * len);
        // Arms from the right or bottom corners run towards smaller coordinates, so min and max
        // put the quad's corners back in order.
        m_drawList.addQuad(glm::min(p, across), glm::max(p, across), {}, {}, s.colour, nullptr);
        m_drawList.addQuad(glm::min(p, down), glm::max(p, down), {}, {}, s.colour, nullptr);
    }
}

} // namespace eng

/*
 * Walks the canvases into one flat list of graphics, bottom first, and uses that list for drawing,
 * hit-testing and the overlap query. layout() must run before anything reads the list or the
 * rectangles, so the public queries and pointer calls start with it. Pointer events turn a hit
 * graphic into a button, record it per pointer id, and refresh the looks of the buttons affected.
 * Clicks come last, since they may change the very objects being handled.
 */
#include "engine/ui/ui_system.h"

#include "engine/input/input.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

#include <algorithm>
#include <cmath>

namespace eng {

// A node's own pixels map into draw-list pixels as offset + scale * p; `local` is the node's rectangle
// in its own pixels. Scaling about a pivot only changes offset and scale, so children lay out in
// unscaled pixels and inherit the mapping, as with nested transforms.
struct UiSystem::Space {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    CanvasRect local;
};

namespace {

CanvasRect toDrawList(const glm::vec2& offset, const glm::vec2& scale, const CanvasRect& local) {
    const glm::vec2 a = offset + scale * local.min();
    const glm::vec2 b = offset + scale * local.max();
    // A negative scale swaps the corners. Sorting them keeps width and height from going negative,
    // which CanvasRect::contains() would treat as empty.
    const glm::vec2 min = glm::min(a, b);
    const glm::vec2 max = glm::max(a, b);
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

} // namespace

UiSystem::UiSystem() {
    setScreenSize(1280, 720);
}

UiSystem::~UiSystem() = default;

void UiSystem::setScreenSize(int width, int height) {
    // At least 1 on each axis, so a minimised window of size 0 does not bring a zero into the
    // scale.
    m_screenSize = {std::max(1, width), std::max(1, height)};
    m_scale =
        Canvas::scaleFor(glm::vec2(m_screenSize), Canvas::kReferenceResolution, Canvas::kMatchWidthOrHeight);
    m_drawList.canvasSize = glm::vec2(m_screenSize) / m_scale;
}

void UiSystem::setReservedBands(float top, float bottom) {
    // A NaN or infinite band becomes 0 here, as it would otherwise spread through the fit in
    // layout() to the rectangles of the canvases that keep clear.
    m_reservedTop = std::max(0.0f, std::isfinite(top) ? top : 0.0f);
    m_reservedBottom = std::max(0.0f, std::isfinite(bottom) ? bottom : 0.0f);
}

bool UiSystem::meetsAControlOrCaption(const CanvasRect& rect, const Canvas* except) {
    layout();
    for (const Ref<Graphic>& ref : m_drawOrder) {
        const Graphic* graphic = ref.get();
        if (!graphic || !graphic->isActiveAndEnabled()) {
            continue;
        }
        const Button* button = graphic->gameObject().getComponent<Button>();
        const Text* text = dynamic_cast<const Text*>(graphic);
        const bool control = button && button->isActiveAndEnabled();
        const bool caption = text && !text->text().empty();
        if (!control && !caption) {
            continue;
        }
        if (except && graphic->transform().isChildOf(except->transform())) {
            continue;
        }
        const CanvasRect& r = graphic->rect();
        // Edges that only touch count as apart: a control ending at x = 100 does not meet a
        // rectangle starting at x = 100.
        const bool apart = r.x + r.width <= rect.x || rect.x + rect.width <= r.x ||
                           r.y + r.height <= rect.y || rect.y + rect.height <= r.y;
        if (!apart && r.width > 0.0f && r.height > 0.0f) {
            return true;
        }
    }
    return false;
}

// The order matters: layout() fills the draw order and rectangles, the focus is then settled
// against them, and the draw list comes last with the focus ring on top.
void UiSystem::refresh() {
    layout();
    updateFocus();
    buildDrawList();
}

void UiSystem::afterLateUpdate() {
    if (Input::getKeyDown(Key::Escape) || Input::gamepadButtonDown(GamepadButton::B)) {
        goBack();
    }
    // Handled before refresh(), so a focus moved by a key is drawn in this same frame.
    handleFocusKeys();
    refresh();
}

bool UiSystem::goBack() {
    refresh();
    // The controls the focus could reach are the ones a way back may be: nothing under a modal panel
    // or covered by another screen. Topmost first.
    collectFocusable();
    for (auto it = m_focusable.rbegin(); it != m_focusable.rend(); ++it) {
        if (Button* button = it->button.get(); button && button->isBack()) {
            // Leaves the loop with the click, because what the click runs may alter the list being
            // walked.
            return click(*button);
        }
    }
    return false;
}

void UiSystem::sceneUnloading(Scene& /*scene*/) {
    m_pointers.clear();
    m_drawOrder.clear();
    // The focus stays shown for a player on keys; the next scene's first control takes it.
    m_focus.reset();
    m_focusHistory.clear();
    m_focusable.clear();
}

void UiSystem::layout() {
    m_drawOrder.clear();
    m_roots.clear();
    for (const Ref<Canvas>& ref : Canvas::enabledCanvases()) {
        Canvas* canvas = ref.get();
        if (!canvas || !canvas->isActiveAndEnabled()) {
            continue;
        }
        bool nested = false;
        // A canvas below another enabled canvas is no root: the walk from the outer one reaches
        // it, and starting from it too would lay out and draw its graphics twice.
        for (Transform* t = canvas->transform().parent(); t && !nested; t = t->parent()) {
            const Canvas* outer = t->gameObject().getComponent<Canvas>();
            nested = outer && outer->enabled();
        }
        if (!nested) {
            m_roots.push_back({ref, canvas->sortOrder(), canvas->serial()});
        }
    }
    std::sort(m_roots.begin(), m_roots.end(), [](const Root& a, const Root& b) {
        // std::sort does not keep the order of equals, so the serial decides between canvases of
        // the same sort order and their stacking stays the same from frame to frame.
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.serial < b.serial;
    });
    const glm::vec2 screen(m_screenSize);
    for (const Root& root : m_roots) {
        Canvas& canvas = *root.canvas;
        canvas.m_scaleFactor = Canvas::scaleFor(screen, canvas.m_referenceResolution, canvas.m_match);
        canvas.m_size = screen / canvas.m_scaleFactor;
        Space space;
        // Canvas pixels to screen pixels, then to draw-list pixels. A canvas factor of 3 with a
        // draw-list scale of 1.5 makes each canvas pixel 2 draw-list pixels.
        space.scale = glm::vec2(canvas.m_scaleFactor / m_scale);
        space.local = {0.0f, 0.0f, canvas.m_size.x, canvas.m_size.y};
        const float full = m_drawList.canvasSize.y;
        if (canvas.m_keepsClear && (m_reservedTop > 0.0f || m_reservedBottom > 0.0f) && full > 0.0f) {
            // Shrink about the top left, then move down past the top band and centre across.
            const float fit = std::max(0.05f, (full - m_reservedTop - m_reservedBottom) / full);
            // With a 1280 x 720 draw list and bands of 60 and 40, fit is 620 / 720, about 0.861,
            // and the offset is about (88.9, 60). The floor of 0.05 keeps the scale positive when
            // the bands take up the whole height.
            space.scale *= fit;
            space.offset = {m_drawList.canvasSize.x * (1.0f - fit) * 0.5f, m_reservedTop};
        }
        layoutNode(canvas.gameObject(), space, true);
    }
}

// Places one object, then its children in its space. An object without a UiRect keeps the parent's
// space unchanged, and so fills the parent's rectangle.
void UiSystem::layoutNode(GameObject& object, const Space& parent, bool isRoot) {
    Space self = parent;
    UiRect* rect = object.getComponent<UiRect>();
    // The canvas object itself always covers the whole canvas, whatever its UiRect says.
    if (rect && !isRoot) {
        self.local = rect->rectIn(parent.local);
        const glm::vec2 s(object.transform().localScale());
        if (s != glm::vec2(1.0f)) {
            const glm::vec2 pivot = self.local.min() + rect->pivot() * self.local.size();
            // Chosen so that the pivot maps to the same place as before scaling. With a parent
            // offset of 0 and scale of 1, a pivot at 100 and s = 0.5, the offset is 50: pixel 100
            // stays at 100, while pixel 80 moves to 90.
            self.offset = parent.offset + parent.scale * (glm::vec2(1.0f) - s) * pivot;
            self.scale = parent.scale * s;
        }
    }
    const CanvasRect drawRect = toDrawList(self.offset, self.scale, self.local);
    if (rect) {
        rect->m_rect = drawRect;
    }
    for (int i = 0, n = object.componentCount(); i < n; ++i) {
        auto* graphic = dynamic_cast<Graphic*>(object.componentAt(i));
        if (!graphic) {
            continue;
        }
        // Disabled graphics get their rectangle too, but only active ones are prepared and enter
        // the draw order.
        graphic->m_rect = drawRect;
        graphic->m_placement = {std::abs(self.scale.y), m_scale};
        if (graphic->isActiveAndEnabled()) {
            graphic->prepare();
            m_drawOrder.push_back(Ref<Graphic>(graphic));
        }
    }
    Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.child(i)->gameObject();
        // activeSelf() is enough, because the walk starts at an active canvas and never goes down
        // through an inactive object. Skipped objects keep the rectangle of their last layout.
        if (child.activeSelf()) {
            layoutNode(child, self, false);
        }
    }
}

void UiSystem::buildDrawList() {
    m_drawList.clear();
    m_drawList.canvasSize = glm::vec2(m_screenSize) / m_scale;
    for (const Ref<Graphic>& ref : m_drawOrder) {
        // Checked again because the list holds Refs from the layout, and a graphic may have gone
        // or been disabled since then.
        if (const Graphic* graphic = ref.get(); graphic && graphic->isActiveAndEnabled()) {
            graphic->populate(m_drawList);
        }
    }
    drawFocusRing();
}

Graphic* UiSystem::raycastCanvas(const glm::vec2& canvasPoint) const {
    // Backwards through the draw order, so the first match is the one drawn on top.
    for (auto it = m_drawOrder.rbegin(); it != m_drawOrder.rend(); ++it) {
        Graphic* graphic = it->get();
        if (graphic && graphic->raycastTarget() && graphic->isActiveAndEnabled() &&
            graphic->rect().contains(canvasPoint)) {
            return graphic;
        }
    }
    return nullptr;
}

// Climbs from the graphic's own object and passes over disabled buttons, so one further up can
// still take the pointer. The nearest canvas ends the climb, after its own object has been tried.
Button* UiSystem::buttonFor(Graphic& graphic) const {
    for (Transform* t = &graphic.transform(); t; t = t->parent()) {
        GameObject& object = t->gameObject();
        if (Button* button = object.getComponent<Button>(); button && button->isActiveAndEnabled()) {
            return button;
        }
        if (object.getComponent<Canvas>()) {
            break;
        }
    }
    return nullptr;
}

// Finds the record for this id or adds one. The reference points into a vector, so it must not be
// used after another pointer is added or removed.
UiSystem::Pointer& UiSystem::pointer(int id) {
    for (Pointer& p : m_pointers) {
        if (p.id == id) {
            return p;
        }
    }
    m_pointers.push_back({id, {}, {}});
    return m_pointers.back();
}

// Takes the buttons an event may have affected; nulls and repeats do no harm. Each look is worked
// out from all pointers, so when one of two fingers leaves a button it stays highlighted for the
// other. Pressed shows only while the pointer that pressed it is still over it.
void UiSystem::refreshLooks(Button* a, Button* b, Button* c, Button* d) {
    Button* const buttons[] = {a, b, c, d};
    for (Button* button : buttons) {
        if (!button) {
            continue;
        }
        bool hovered = false;
        bool pressed = false;
        for (const Pointer& p : m_pointers) {
            const bool over = p.over.get() == button;
            hovered = hovered || over;
            pressed = pressed || (over && p.pressed.get() == button);
        }
        button->setPointerState(hovered, pressed);
    }
}

void UiSystem::pointerDown(const glm::vec2& screen, int pointerId) {
    layout();
    Graphic* hit = raycastCanvas(screenToCanvas(screen));
    Button* target = hit ? buttonFor(*hit) : nullptr;
    Pointer& p = pointer(pointerId);
    // Read before the record is overwritten, so that the buttons being left can drop their looks.
    Button* oldOver = p.over.get();
    Button* oldPressed = p.pressed.get();
    p.over = Ref<Button>(target);
    p.pressed = Ref<Button>(target);
    refreshLooks(oldOver, oldPressed, target, nullptr);
    hideFocus(); // a pointer player: the focus ring would only be in the way
}

void UiSystem::pointerMove(const glm::vec2& screen, int pointerId) {
    layout();
    Graphic* hit = raycastCanvas(screenToCanvas(screen));
    Button* target = hit ? buttonFor(*hit) : nullptr;
    Pointer& p = pointer(pointerId);
    Button* oldOver = p.over.get();
    p.over = Ref<Button>(target);
    // The pressed button is included so that it loses its pressed look when the pointer slides off
    // and regains it on return.
    refreshLooks(oldOver, target, p.pressed.get(), nullptr);
    // Moves alone leave the focus shown: freeing a captured pointer puts it back on screen with a move
    // of its own, which is no sign that the player took up the mouse.
}

bool UiSystem::pointerUp(const glm::vec2& screen, int pointerId) {
    layout();
    Graphic* hit = raycastCanvas(screenToCanvas(screen));
    Button* target = hit ? buttonFor(*hit) : nullptr;
    Pointer& p = pointer(pointerId);
    Button* oldOver = p.over.get();
    Button* pressed = p.pressed.get();
    p.over = Ref<Button>(target);
    p.pressed.reset();
    refreshLooks(oldOver, pressed, target, nullptr);
    // A release counts only over the button that took the press; sliding off before letting go
    // cancels it.
    if (!pressed || pressed != target) {
        return false;
    }
    if (pressed->focusable()) {
        rememberFocus(pressed);
    }
    // The click runs last: its operations may hide panels, load scenes or destroy this very button.
    return pressed->click();
}

void UiSystem::pointerExit(int pointerId) {
    auto it = std::find_if(m_pointers.begin(), m_pointers.end(),
                           [&](const Pointer& p) { return p.id == pointerId; });
    if (it == m_pointers.end()) {
        return;
    }
    Button* over = it->over.get();
    Button* pressed = it->pressed.get();
    // Erased before the looks are refreshed, so this pointer no longer counts; the buttons are
    // read out first because erasing invalidates the iterator.
    m_pointers.erase(it);
    refreshLooks(over, pressed, nullptr, nullptr);
}

Graphic* UiSystem::raycast(const glm::vec2& screen) {
    layout();
    return raycastCanvas(screenToCanvas(screen));
}

bool UiSystem::isPointerOverUi(const glm::vec2& screen) {
    return raycast(screen) != nullptr;
}

bool UiSystem::clickAt(const glm::vec2& screen) {
    // Its own pointer id keeps the hover and press of real fingers or the mouse untouched, and the
    // exit below leaves no hover behind.
    pointerDown(screen, kClickPointerId);
    const bool clicked = pointerUp(screen, kClickPointerId);
    pointerExit(kClickPointerId);
    return clicked;
}

bool UiSystem::click(Button& button) {
    return button.click();
}

} // namespace eng

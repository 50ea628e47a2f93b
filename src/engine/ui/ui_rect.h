// UiRect: where a UI object sits inside its parent's rectangle, and the rectangle it gets from layout.
//
// Every UI object is an ordinary GameObject; its UiRect places it relative to the parent's rectangle
// with anchors, a pivot, an anchored position and a size delta, like a RectTransform:
//   anchor points   anchorMin / anchorMax, fractions (0..1) of the parent's rectangle
//   size            (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot point     the point of the anchor box at `pivot` (0..1) moved by anchoredPosition
//   rectangle       placed so that its own `pivot` fraction lies on the pivot point
// Coordinates follow the draw list: canvas pixels, origin at the TOP LEFT, y grows DOWN. So anchor
// (0, 0) is the parent's top-left corner, (1, 1) its bottom-right corner, and a positive anchored y
// moves the object down.
//
// The Transform supplies the hierarchy (UI child order = transform child order; later children draw on
// top) and its localScale scales the rectangle about its pivot, children included. The Transform's
// position and rotation are ignored by the UI. An object without a UiRect under a canvas fills its
// parent's rectangle. The UiSystem lays rectangles out every frame (after late update) and before it
// hit-tests a pointer event. Main thread only.
#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>

namespace eng {

class GameObject;
class Transform;

// An axis-aligned rectangle in canvas pixels (origin top left, y down).
struct CanvasRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    float area() const { return width * height; }
    // Inclusive of the top-left edges, exclusive of the bottom-right ones; empty rectangles hold nothing.
    bool contains(const glm::vec2& p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// Common anchor set-ups. The point presets put both anchors (and the pivot) on one point of the parent;
// the Stretch presets span the parent along one axis (Top/Middle/Bottom: full width at that height;
// Left/Center/Right: full height at that x) or both (Full).
enum class AnchorPreset {
    TopLeft,
    TopCenter,
    TopRight,
    MiddleLeft,
    Center,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    StretchTop,
    StretchMiddle,
    StretchBottom,
    StretchLeft,
    StretchCenter,
    StretchRight,
    StretchFull,
};

class UiRect final : public Component {
public:
    // Defaults: anchors and pivot at the centre, size 100 x 100, no offset.
    UiRect() = default;

    glm::vec2 anchorMin() const { return m_anchorMin; }
    glm::vec2 anchorMax() const { return m_anchorMax; }
    // Anchors are fractions of the parent's rectangle, each axis clamped to [0, 1].
    void setAnchorMin(const glm::vec2& a);
    void setAnchorMax(const glm::vec2& a);
    void setAnchors(const glm::vec2& min, const glm::vec2& max);
    glm::vec2 pivot() const { return m_pivot; }
    // Pivot as a fraction of this rectangle (not clamped: values outside 0..1 are allowed).
    void setPivot(const glm::vec2& p) { m_pivot = p; }
    // Offset of the pivot from its anchor point, in the parent's canvas pixels.
    glm::vec2 anchoredPosition() const { return m_anchoredPosition; }
    void setAnchoredPosition(const glm::vec2& p) { m_anchoredPosition = p; }
    // Size beyond the anchor box: the full size for point anchors, a margin for stretched ones.
    glm::vec2 sizeDelta() const { return m_sizeDelta; }
    void setSizeDelta(const glm::vec2& d) { m_sizeDelta = d; }

    // Sets anchors and pivot to the preset; anchored position and size delta are kept.
    void setAnchor(AnchorPreset preset);
    // Fills the parent exactly: anchors 0..1, pivot centre, no offset, no size delta.
    void stretchFull();
    // One call for the usual case: preset anchors and pivot, then offset and size delta.
    void place(AnchorPreset preset, const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta);

    // The rectangle given the parent's rectangle (both in the parent's unscaled pixels).
    CanvasRect rectIn(const CanvasRect& parent) const;

    // The rectangle in draw-list canvas pixels from the last layout (scale included). Zero before the
    // first layout and stale while the object is inactive.
    const CanvasRect& rect() const { return m_rect; }

private:
    friend class UiSystem;
    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_anchoredPosition{0.0f};
    glm::vec2 m_sizeDelta{100.0f};
    CanvasRect m_rect;
};

// A new object named `name` under parent (null: a root) with a UiRect placed at preset, position and
// size (see UiRect::place): the first step of every UI builder.
GameObject* createUiObject(const char* name, Transform* parent, AnchorPreset preset, glm::vec2 position,
                           glm::vec2 size);

// Child by position, as the game's panels address their controls: the index-th child of `parent`.
// An index out of range is a programmer error (asserted in debug builds) and returns null otherwise.
GameObject* uiChild(GameObject& parent, int index);

// The component T on the index-th child, or null (out of range as above, or no T there).
template <class T>
T* uiChild(GameObject& parent, int index);

} // namespace eng

#include "engine/core/game_object.h"

namespace eng {

template <class T>
T* uiChild(GameObject& parent, int index) {
    GameObject* child = uiChild(parent, index);
    return child ? child->getComponent<T>() : nullptr;
}

} // namespace eng

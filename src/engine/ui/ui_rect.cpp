/*
 * Turns anchors, pivot, offset and size delta into a rectangle inside a given parent rectangle,
 * and offers helpers to build and find UI objects. The setters only store values; rectIn() derives
 * the result from them without changing anything, so a change shows once a layout asks again.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <cassert>

namespace eng {

void UiRect::setAnchorMin(const glm::vec2& a) {
    m_anchorMin = glm::clamp(a, glm::vec2(0.0f), glm::vec2(1.0f));
}

void UiRect::setAnchorMax(const glm::vec2& a) {
    m_anchorMax = glm::clamp(a, glm::vec2(0.0f), glm::vec2(1.0f));
}

void UiRect::setAnchors(const glm::vec2& min, const glm::vec2& max) {
    setAnchorMin(min);
    setAnchorMax(max);
}

void UiRect::setAnchor(AnchorPreset preset) {
    struct Setup {
        glm::vec2 min, max, pivot;
    };
    // Indexed by the enum's value: the rows must stay in the order of AnchorPreset, and a new
    // preset needs its row at the same place.
    static constexpr Setup kSetups[] = {
        {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}, // TopLeft
        {{0.5f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.0f}}, // TopCenter
        {{1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 0.0f}}, // TopRight
        {{0.0f, 0.5f}, {0.0f, 0.5f}, {0.0f, 0.5f}}, // MiddleLeft
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, // Center
        {{1.0f, 0.5f}, {1.0f, 0.5f}, {1.0f, 0.5f}}, // MiddleRight
        {{0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}}, // BottomLeft
        {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}}, // BottomCenter
        {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}}, // BottomRight
        {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}}, // StretchTop
        {{0.0f, 0.5f}, {1.0f, 0.5f}, {0.5f, 0.5f}}, // StretchMiddle
        {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}}, // StretchBottom
        {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}}, // StretchLeft
        {{0.5f, 0.0f}, {0.5f, 1.0f}, {0.5f, 0.5f}}, // StretchCenter
        {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}}, // StretchRight
        {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}}, // StretchFull
    };
    const auto index = static_cast<std::size_t>(preset);
    assert(index < std::size(kSetups));
    m_anchorMin = kSetups[index].min;
    m_anchorMax = kSetups[index].max;
    m_pivot = kSetups[index].pivot;
}

void UiRect::stretchFull() {
    setAnchor(AnchorPreset::StretchFull);
    m_anchoredPosition = glm::vec2(0.0f);
    m_sizeDelta = glm::vec2(0.0f);
}

void UiRect::place(AnchorPreset preset, const glm::vec2& anchoredPosition, const glm::vec2& sizeDelta) {
    setAnchor(preset);
    m_anchoredPosition = anchoredPosition;
    m_sizeDelta = sizeDelta;
}

CanvasRect UiRect::rectIn(const CanvasRect& parent) const {
    const glm::vec2 boxMin = parent.min() + m_anchorMin * parent.size();
    const glm::vec2 boxMax = parent.min() + m_anchorMax * parent.size();
    // With both anchors on one point the box is empty and the size delta is the whole size. For
    // StretchTop in a parent 1280 wide, a delta of (-40, 60) gives 1240 x 60, starting at x = 20.
    const glm::vec2 size = (boxMax - boxMin) + m_sizeDelta;
    const glm::vec2 pivotPoint = boxMin + (boxMax - boxMin) * m_pivot + m_anchoredPosition;
    // Steps back from the pivot point by the pivot's share of the size. BottomRight in a 1280 x
    // 720 parent at the origin, with position (-20, -20) and size (200, 50), has its pivot point
    // at (1260, 700) and so its top left at (1060, 650).
    const glm::vec2 min = pivotPoint - m_pivot * size;
    return {min.x, min.y, size.x, size.y};
}

GameObject* createUiObject(const char* name, Transform* parent, AnchorPreset preset, glm::vec2 position,
                           glm::vec2 size) {
    GameObject* go = GameObject::create(name, parent);
    go->addComponent<UiRect>()->place(preset, position, size);
    return go;
}

GameObject* uiChild(GameObject& parent, int index) {
    const int count = parent.transform().childCount();
    assert(index >= 0 && index < count && "uiChild: child index out of range");
    // Repeats the assert's test because the assert vanishes when NDEBUG is defined, and child()
    // would then get the bad index.
    if (index < 0 || index >= count) {
        return nullptr;
    }
    return &parent.transform().child(index)->gameObject();
}

} // namespace eng

// Canvas: the root of a UI hierarchy, laid out at a reference resolution and scaled to the screen.
//
// Put a Canvas on a root object; everything under it is UI. The canvas scales with the screen like a
// canvas scaler in "scale with screen size" mode: scale = 2^lerp(log2(screenW / refW),
// log2(screenH / refH), matchWidthOrHeight), and the canvas is screen / scale pixels large. With the
// default 1280 x 720 reference and match 0.5, a 1920 x 1080 screen gives scale 1.5 and a 1280 x 720
// canvas. Canvases draw in ascending sortOrder (ties: the one created first draws first); the higher
// one is on top for drawing and for hit-testing. A Canvas below another canvas is not a root of its
// own: its objects are laid out as part of the outer canvas and its settings are ignored.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Canvas final : public Component {
public:
    static constexpr glm::vec2 kReferenceResolution{1280.0f, 720.0f};
    static constexpr float kMatchWidthOrHeight = 0.5f;

    Canvas();
    explicit Canvas(int sortOrder);

    int sortOrder() const { return m_sortOrder; }
    void setSortOrder(int order) { m_sortOrder = order; }
    glm::vec2 referenceResolution() const { return m_referenceResolution; }
    // Each axis must be positive (asserted).
    void setReferenceResolution(const glm::vec2& resolution);
    float matchWidthOrHeight() const { return m_match; }
    // 0 follows the width, 1 the height; clamped to [0, 1].
    void setMatchWidthOrHeight(float match);

    // Screen pixels per canvas pixel and the canvas size, as of the last layout.
    float scaleFactor() const { return m_scaleFactor; }
    glm::vec2 size() const { return m_size; }

    // The scaler's formula; screen sizes below one pixel count as one pixel.
    static float scaleFor(const glm::vec2& screen, const glm::vec2& reference, float match);

    // Active-and-enabled canvases in the order they were enabled, for the UiSystem.
    static const std::vector<Ref<Canvas>>& enabledCanvases();
    // A canvas that keeps clear of the reserved bands (UiSystem::setReservedBands) is laid out in the
    // screen between them; one that does not (the ads' own) covers the whole screen. Default true.
    bool keepsClearOfReservedBands() const { return m_keepsClear; }
    void setKeepsClearOfReservedBands(bool on) { m_keepsClear = on; }

    // Creation serial, the tie-break between equal sort orders.
    std::uint64_t serial() const { return m_serial; }

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class UiSystem;
    int m_sortOrder = 0;
    glm::vec2 m_referenceResolution = kReferenceResolution;
    float m_match = kMatchWidthOrHeight;
    float m_scaleFactor = 1.0f;
    glm::vec2 m_size = kReferenceResolution;
    std::uint64_t m_serial = 0;
    bool m_keepsClear = true;
};

} // namespace eng

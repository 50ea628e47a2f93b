// Graphic: the base of every UI component that draws (Image, Text) and can be hit by the pointer.
//
// A graphic draws into its object's rectangle (see ui_rect.h) with its colour multiplied by a tint
// that Buttons use for their normal / hover / pressed / disabled looks. Graphics with raycastTarget on
// take part in hit-testing: the topmost one under a pointer receives it (and passes it to the nearest
// Button at or above it), even where it is fully transparent. A graphic draws and hits only while it
// is active and enabled. Colours are straight RGBA in [0, 1]. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/ui/ui_rect.h"

#include <glm/glm.hpp>

namespace eng {

struct DrawList2D;

class Graphic : public Component {
public:
    explicit Graphic(const glm::vec4& colour = glm::vec4(1.0f)) : m_colour(colour) {}

    const glm::vec4& colour() const { return m_colour; }
    void setColour(const glm::vec4& colour) { m_colour = colour; }
    // Multiplies the colour when drawing; set by a Button that targets this graphic.
    const glm::vec4& tint() const { return m_tint; }
    void setTint(const glm::vec4& tint) { m_tint = tint; }

    bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool on) { m_raycastTarget = on; }

    // The rectangle drawn into, in draw-list canvas pixels, from the last layout.
    const CanvasRect& rect() const { return m_rect; }

protected:
    // What a layout pass tells a graphic about its place, besides the rectangle.
    struct Placement {
        float unitScale = 1.0f;   // draw-list pixels per pixel of the object's own space (UI scale)
        float screenScale = 1.0f; // screen pixels per draw-list pixel
    };

    // Called during layout, after rect() is known and before any graphic draws; text lays itself out
    // here so that every glyph is in the atlas before the first vertex refers to it.
    virtual void prepare() {}
    // Appends this graphic's triangles. Only called on active-and-enabled graphics after prepare.
    virtual void populate(DrawList2D& out) const = 0;

    glm::vec4 drawColour() const { return m_colour * m_tint; }
    const Placement& placement() const { return m_placement; }

private:
    friend class UiSystem;
    glm::vec4 m_colour;
    glm::vec4 m_tint{1.0f};
    bool m_raycastTarget = true;
    CanvasRect m_rect;
    Placement m_placement;
};

} // namespace eng

// Image: a UI graphic that fills its rectangle with a sprite or a flat colour, optionally only in part.
//
// The sprite is a shared CPU texture (see render/draw_list_2d.h) and an optional sub-rectangle of it in
// texture coordinates (u right, v down, (0, 0) the top-left texel corner). Without a sprite the image is
// its colour. A fill method draws only part of the image, the part given by fillAmount in [0, 1]:
//   Horizontal  from the Left (default) or Right edge
//   Vertical    from the Bottom (default; also used for Left/Right) or Top edge
//   Radial360   a pie sweep around the centre starting at the origin edge's midpoint, clockwise by
//               default; angles are taken in the unit square of the rectangle, so 0.25 is a quarter
// Texture coordinates are cut with the geometry, so a partly filled sprite is not squeezed. Loading
// bars and health bars are images with Horizontal fill. Main thread only.
#pragma once

#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_graphic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
enum class FillOrigin { Left, Right, Top, Bottom };

class Image final : public Graphic {
public:
    explicit Image(const glm::vec4& colour = glm::vec4(1.0f)) : Graphic(colour) {}

    // A null texture draws the flat colour. uvRect = (u0, v0, u1, v1).
    void setSprite(std::shared_ptr<const TextureData> texture,
                   const glm::vec4& uvRect = {0.0f, 0.0f, 1.0f, 1.0f});
    const std::shared_ptr<const TextureData>& sprite() const { return m_sprite; }
    const glm::vec4& uvRect() const { return m_uvRect; }

    FillMethod fillMethod() const { return m_fillMethod; }
    void setFillMethod(FillMethod method) { m_fillMethod = method; }
    FillOrigin fillOrigin() const { return m_fillOrigin; }
    void setFillOrigin(FillOrigin origin) { m_fillOrigin = origin; }
    bool fillClockwise() const { return m_fillClockwise; }
    void setFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    float fillAmount() const { return m_fillAmount; }
    // Clamped to [0, 1]; NaN reads as 0. Ignored by FillMethod::None.
    void setFillAmount(float amount);

    // Shrinks the drawn area, centred in the rectangle, to the sprite's aspect ratio (sprites only).
    bool preserveAspect() const { return m_preserveAspect; }
    void setPreserveAspect(bool on) { m_preserveAspect = on; }

    // Leaves out the parts of the sprite that are wholly transparent, in tiles of kClearTile texels:
    // the picture is the same, and the renderer does not shade the pixels under them (for a large,
    // mostly see-through sprite such as a scope's reticle over the view). The sprite's pixels are
    // looked through once, and again when its revision changes. Only for a whole CPU sprite (uvRect
    // (0, 0, 1, 1)) without a fill method; otherwise the image is drawn whole as usual.
    static constexpr int kClearTile = 8;
    bool skipsClearTiles() const { return m_skipsClearTiles; }
    void setSkipsClearTiles(bool on) { m_skipsClearTiles = on; }

protected:
    void populate(DrawList2D& out) const override;

private:
    void addRadial(DrawList2D& out, const CanvasRect& area, const glm::vec4& colour) const;
    // The sprite's tiles that show anything, drawn as one quad per run of them along a row.
    void addVisibleTiles(DrawList2D& out, const CanvasRect& area, const glm::vec4& colour) const;

    std::shared_ptr<const TextureData> m_sprite;
    glm::vec4 m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    FillMethod m_fillMethod = FillMethod::None;
    FillOrigin m_fillOrigin = FillOrigin::Left;
    bool m_fillClockwise = true;
    float m_fillAmount = 1.0f;
    bool m_preserveAspect = false;
    bool m_skipsClearTiles = false;
    // Which tiles of m_tiledSprite (at m_tiledRevision) show anything, row by row.
    mutable std::shared_ptr<const TextureData> m_tiledSprite;
    mutable std::uint64_t m_tiledRevision = 0;
    mutable std::vector<std::uint8_t> m_visibleTiles;
    mutable std::vector<Vertex2D> m_fan; // reused between frames so radial fills allocate once
};

} // namespace eng

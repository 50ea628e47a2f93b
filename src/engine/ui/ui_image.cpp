#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

// Texture coordinates follow the geometry: a point of the area maps linearly into the uv rectangle.
glm::vec2 uvAt(const CanvasRect& area, const glm::vec4& uv, const glm::vec2& p) {
    const glm::vec2 t = (p - area.min()) / area.size();
    return {uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y};
}

glm::vec2 originDirection(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Left:
            return {-1.0f, 0.0f};
        case FillOrigin::Right:
            return {1.0f, 0.0f};
        case FillOrigin::Top:
            return {0.0f, -1.0f};
        case FillOrigin::Bottom:
            break;
    }
    return {0.0f, 1.0f};
}

// Where a ray from the centre of the unit square [-1, 1]^2 leaves it.
glm::vec2 squareBoundary(float angle) {
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    return d / std::max(std::abs(d.x), std::abs(d.y));
}

} // namespace

void Image::setSprite(std::shared_ptr<const TextureData> texture, const glm::vec4& uvRect) {
    m_sprite = std::move(texture);
    m_uvRect = uvRect;
}

void Image::setFillAmount(float amount) {
    m_fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

void Image::populate(DrawList2D& out) const {
    const glm::vec4 colour = drawColour();
    CanvasRect area = rect();
    if (colour.a <= 0.0f || area.width <= 0.0f || area.height <= 0.0f) {
        return;
    }
    if (m_preserveAspect && m_sprite && m_sprite->width > 0 && m_sprite->height > 0) {
        const float spriteW = static_cast<float>(m_sprite->width) * std::abs(m_uvRect.z - m_uvRect.x);
        const float spriteH = static_cast<float>(m_sprite->height) * std::abs(m_uvRect.w - m_uvRect.y);
        if (spriteW > 0.0f && spriteH > 0.0f) {
            const float fit = std::min(area.width / spriteW, area.height / spriteH);
            const glm::vec2 size{spriteW * fit, spriteH * fit};
            const glm::vec2 min = area.center() - size * 0.5f;
            area = {min.x, min.y, size.x, size.y};
        }
    }

    const float f = m_fillMethod == FillMethod::None ? 1.0f : m_fillAmount;
    if (f <= 0.0f) {
        return;
    }
    glm::vec2 min = area.min();
    glm::vec2 max = area.max();
    switch (m_fillMethod) {
        case FillMethod::None:
            if (m_skipsClearTiles && m_sprite && !m_sprite->rgba.empty() &&
                m_uvRect == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) {
                addVisibleTiles(out, area, colour);
                return;
            }
            break;
        case FillMethod::Horizontal:
            if (m_fillOrigin == FillOrigin::Right) {
                min.x = max.x - area.width * f;
            } else {
                max.x = min.x + area.width * f;
            }
            break;
        case FillMethod::Vertical:
            if (m_fillOrigin == FillOrigin::Top) {
                max.y = min.y + area.height * f;
            } else {
                min.y = max.y - area.height * f;
            }
            break;
        case FillMethod::Radial360:
            if (f < 1.0f) {
                addRadial(out, area, colour);
                return;
            }
            break;
    }
    out.addQuad(min, max, uvAt(area, m_uvRect, min), uvAt(area, m_uvRect, max), colour, m_sprite);
}

void Image::addVisibleTiles(DrawList2D& out, const CanvasRect& area, const glm::vec4& colour) const {
    const TextureData& t = *m_sprite;
    const int columns = (t.width + kClearTile - 1) / kClearTile;
    const int rows = (t.height + kClearTile - 1) / kClearTile;
    if (m_tiledSprite != m_sprite || m_tiledRevision != t.revision) {
        m_tiledSprite = m_sprite;
        m_tiledRevision = t.revision;
        // Where a texel's alpha lies: the fourth byte of four, or the one byte of a coverage texel. A
        // picture with fewer bytes than its size says is drawn whole.
        const std::size_t stride = t.format == TexelFormat::Coverage8 ? 1 : 4, alpha = stride - 1;
        const std::size_t texelCount = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
        const bool readable = t.rgba.size() >= texelCount * stride;
        m_visibleTiles.assign(static_cast<std::size_t>(columns * rows), readable ? 0 : 1);
        // A tile shows when a texel in it or one texel round it is not clear: filtering blends the
        // neighbours' edge texels into a tile's border pixels.
        for (int y = 0; readable && y < t.height; ++y) {
            for (int x = 0; x < t.width; ++x) {
                const std::size_t texel = static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                                          static_cast<std::size_t>(x);
                if (t.rgba[texel * stride + alpha] == 0) {
                    continue;
                }
                for (int ty = std::max(0, (y - 1) / kClearTile);
                     ty <= std::min(rows - 1, (y + 1) / kClearTile); ++ty) {
                    for (int tx = std::max(0, (x - 1) / kClearTile);
                         tx <= std::min(columns - 1, (x + 1) / kClearTile); ++tx) {
                        m_visibleTiles[static_cast<std::size_t>(ty * columns + tx)] = 1;
                    }
                }
            }
        }
    }
    const glm::vec2 texels(static_cast<float>(t.width), static_cast<float>(t.height));
    const auto at = [&](int texelX, int texelY) {
        return glm::min(glm::vec2(static_cast<float>(texelX), static_cast<float>(texelY)) / texels,
                        glm::vec2(1.0f));
    };
    for (int ty = 0; ty < rows; ++ty) {
        for (int tx = 0; tx < columns;) {
            if (!m_visibleTiles[static_cast<std::size_t>(ty * columns + tx)]) {
                ++tx;
                continue;
            }
            const int first = tx;
            while (tx < columns && m_visibleTiles[static_cast<std::size_t>(ty * columns + tx)]) {
                ++tx;
            }
            const glm::vec2 uv0 = at(first * kClearTile, ty * kClearTile);
            const glm::vec2 uv1 = at(tx * kClearTile, (ty + 1) * kClearTile);
            out.addQuad(area.min() + uv0 * area.size(), area.min() + uv1 * area.size(), uv0, uv1, colour,
                        m_sprite);
        }
    }
}

void Image::addRadial(DrawList2D& out, const CanvasRect& area, const glm::vec4& colour) const {
    constexpr float kPi = std::numbers::pi_v<float>;
    const glm::vec2 centre = area.center();
    const glm::vec2 half = area.size() * 0.5f;
    const glm::vec2 start = originDirection(m_fillOrigin);
    const float a0 = std::atan2(start.y, start.x);
    // With y pointing down, a growing angle turns clockwise on screen.
    const float sign = m_fillClockwise ? 1.0f : -1.0f;
    const float sweep = 2.0f * kPi * m_fillAmount;

    m_fan.clear();
    auto push = [&](const glm::vec2& unit) {
        const glm::vec2 p = centre + unit * half;
        m_fan.push_back({p, uvAt(area, m_uvRect, p), colour});
    };
    // The centre first: the pie is star-shaped around it, so a fan from there covers it exactly even
    // when the sweep is past half a turn and the outline is no longer convex.
    push(glm::vec2(0.0f));
    push(squareBoundary(a0));
    // The start is an edge midpoint, so the corners lie an eighth, three eighths, ... of a turn on.
    for (int k = 0; k < 4; ++k) {
        const float rel = kPi * 0.25f + static_cast<float>(k) * kPi * 0.5f;
        if (rel < sweep) {
            push(squareBoundary(a0 + sign * rel));
        }
    }
    push(squareBoundary(a0 + sign * sweep));
    out.addFan(m_fan, m_sprite);
}

} // namespace eng

/*
 * Turns drawing calls into pixels in CPU memory and computes the repeating noise painted with
 * them. A shape clips its bounding box to the canvas, measures the signed distance from each pixel
 * centre to its outline, and passes the resulting coverage to blend, which composites it over what
 * is there, so later calls lie on top of earlier ones. A process-wide flag, read when a canvas is
 * made, decides whether it holds pixels; later changes don't affect it. Noise hashes the corners
 * of a wrapped grid and interpolates between them.
 */
#include "content/menu_stage_paint.h"

#include "engine/render/draw_list_2d.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace game::paint {
namespace {

std::atomic<bool>& pixelsWantedFlag() {
    static std::atomic<bool> wanted{true};
    return wanted;
}

} // namespace

void setPixelsWanted(bool wanted) {
    pixelsWantedFlag().store(wanted, std::memory_order_relaxed);
}

bool pixelsWanted() {
    return pixelsWantedFlag().load(std::memory_order_relaxed);
}

Canvas::Canvas(int width, int height, const glm::vec4& fill)
    : m_width(std::max(width, 1)), m_height(std::max(height, 1)) {
    if (pixelsWanted()) {
        // Both sizes are at least 1, so a painted canvas has at least one pixel and an empty
        // vector means blank. Widening before the product avoids int overflow.
        m_pixels.assign(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill);
    }
}

void Canvas::blend(int x, int y, const glm::vec4& colour, float cover) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || cover <= 0.0f || !painted()) {
        return;
    }
    glm::vec4& dst = m_pixels[index(x, y)];
    const float a = colour.a * std::min(cover, 1.0f);
    // Source-over for straight alpha: 0.5 over 0.5 gives 0.75, and dividing by that weights the
    // new colour 2/3 and the old 1/3.
    const float outA = a + dst.a * (1.0f - a);
    if (outA <= 0.0f) {
        return;
    }
    const glm::vec3 rgb = (glm::vec3(colour) * a + glm::vec3(dst) * dst.a * (1.0f - a)) / outA;
    dst = {rgb, outA};
}

void Canvas::verticalGradient(const glm::vec4& top, const glm::vec4& bottom, int y0, int y1) {
    if (!painted()) {
        return;
    }
    y1 = y1 < 0 ? m_height : std::min(y1, m_height);
    y0 = std::max(y0, 0);
    for (int y = y0; y < y1; ++y) {
        // Dividing by rows - 1 gives the last row the full bottom colour: three rows get 0, 0.5
        // and 1, a single row the top colour. The ramp spans the rows left after clipping.
        const float t = y1 - y0 > 1 ? static_cast<float>(y - y0) / static_cast<float>(y1 - y0 - 1) : 0.0f;
        const glm::vec4 c = glm::mix(top, bottom, t);
        for (int x = 0; x < m_width; ++x) {
            blend(x, y, c);
        }
    }
}

void Canvas::fillRect(glm::vec2 min, glm::vec2 max, const glm::vec4& colour) {
    fillRoundedRect(min, max, 0.0f, colour);
}

void Canvas::fillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& colour) {
    if (!painted()) {
        return;
    }
    const glm::vec2 centre = (min + max) * 0.5f;
    const glm::vec2 half = (max - min) * 0.5f;
    // Capped at half the shorter side: a 100 by 20 bar asked for 30 gets 10 and becomes a pill.
    radius = std::min({radius, half.x, half.y});
    // No extra margin is needed: pixel centres outside these rounded bounds are at least half a
    // pixel off the shape, where coverage is 0.
    const int x0 = std::max(0, static_cast<int>(std::floor(min.x))),
              x1 = std::min(m_width, static_cast<int>(std::ceil(max.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(min.y))),
              y1 = std::min(m_height, static_cast<int>(std::ceil(max.y)));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // p is measured from the centre of the corner arc. With half 50 and radius 10, a pixel
            // centre 48 out on both axes gives (8, 8), a length of 11.31 and a distance of 1.31:
            // outside.
            const glm::vec2 p = glm::abs(glm::vec2(x + 0.5f, y + 0.5f) - centre) - half + glm::vec2(radius);
            const float d =
                glm::length(glm::max(p, glm::vec2(0.0f))) + std::min(std::max(p.x, p.y), 0.0f) - radius;
            blend(x, y, colour, coverage(d));
        }
    }
}

void Canvas::fillEllipse(glm::vec2 centre, glm::vec2 radii, const glm::vec4& colour) {
    if (!painted()) {
        return;
    }
    // The casts cut off fractions and the upper bound is exclusive, hence 1 below and 2 above:
    // centre 10 with radius 3 visits pixels 6 to 14, leaving room for the soft edge.
    const int x0 = std::max(0, static_cast<int>(centre.x - radii.x - 1.0f));
    const int x1 = std::min(m_width, static_cast<int>(centre.x + radii.x + 2.0f));
    const int y0 = std::max(0, static_cast<int>(centre.y - radii.y - 1.0f));
    const int y1 = std::min(m_height, static_cast<int>(centre.y + radii.y + 2.0f));
    const float r = std::min(radii.x, radii.y);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 q = (glm::vec2(x + 0.5f, y + 0.5f) - centre) / glm::max(radii, glm::vec2(0.01f));
            // Distance in the scale of the smaller radius: exact for circles, close enough for ellipses.
            blend(x, y, colour, coverage((glm::length(q) - 1.0f) * r));
        }
    }
}

void Canvas::strokeCircle(glm::vec2 centre, float radius, float width, const glm::vec4& colour) {
    if (!painted()) {
        return;
    }
    const float outer = radius + width * 0.5f;
    const int x0 = std::max(0, static_cast<int>(centre.x - outer - 1.0f));
    const int x1 = std::min(m_width, static_cast<int>(centre.x + outer + 2.0f));
    const int y0 = std::max(0, static_cast<int>(centre.y - outer - 1.0f));
    const int y1 = std::min(m_height, static_cast<int>(centre.y + outer + 2.0f));
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // With radius 10 and width 4, a pixel centre 11 away gives -1, fully covered, and one
            // 12.25 away gives 0.25, a quarter covered.
            const float d =
                std::abs(glm::length(glm::vec2(x + 0.5f, y + 0.5f) - centre) - radius) - width * 0.5f;
            blend(x, y, colour, coverage(d));
        }
    }
}

void Canvas::fillPolygon(const std::vector<glm::vec2>& points, const glm::vec4& colour) {
    if (points.size() < 3 || !painted()) {
        return;
    }
    glm::vec2 lo = points.front(), hi = points.front();
    for (const glm::vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const int x0 = std::max(0, static_cast<int>(lo.x) - 1),
              x1 = std::min(m_width, static_cast<int>(hi.x) + 2);
    const int y0 = std::max(0, static_cast<int>(lo.y) - 1),
              y1 = std::min(m_height, static_cast<int>(hi.y) + 2);
    const std::size_t n = points.size();
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 p(x + 0.5f, y + 0.5f);
            // Signed distance to a polygon (Inigo Quilez's formulation, even-odd inside test).
            float d = glm::dot(p - points[0], p - points[0]);
            float s = 1.0f;
            for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) {
                const glm::vec2 e = points[j] - points[i], w = p - points[i];
                // b runs from the nearest point of the edge to p; the floor under the divisor
                // keeps a repeated point from dividing by zero.
                const glm::vec2 b =
                    w - e * std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-6f), 0.0f, 1.0f);
                d = std::min(d, glm::dot(b, b));
                // An edge crossed by the horizontal ray from p flips the sign. One end tests >=
                // and the other <, so a corner where the outline passes through the ray isn't
                // counted twice.
                const bool c1 = p.y >= points[i].y, c2 = p.y<points[j].y, c3 = e.x * w.y> e.y * w.x;
                if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                    s = -s;
                }
            }
            blend(x, y, colour, coverage(s * std::sqrt(d)));
        }
    }
}

void Canvas::line(glm::vec2 a, glm::vec2 b, float width, const glm::vec4& colour) {
    if (!painted()) {
        return;
    }
    const float r = width * 0.5f;
    const int x0 = std::max(0, static_cast<int>(std::min(a.x, b.x) - r - 1.0f));
    const int x1 = std::min(m_width, static_cast<int>(std::max(a.x, b.x) + r + 2.0f));
    const int y0 = std::max(0, static_cast<int>(std::min(a.y, b.y) - r - 1.0f));
    const int y1 = std::min(m_height, static_cast<int>(std::max(a.y, b.y) + r + 2.0f));
    const glm::vec2 e = b - a;
    // When a equals b this floor leaves t at 0, and a round dot of the line's width is drawn.
    const float len2 = std::max(glm::dot(e, e), 1e-6f);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const glm::vec2 w = glm::vec2(x + 0.5f, y + 0.5f) - a;
            const float t = std::clamp(glm::dot(w, e) / len2, 0.0f, 1.0f);
            blend(x, y, colour, coverage(glm::length(w - e * t) - r));
        }
    }
}

void Canvas::multiply(const glm::vec4& factor) {
    for (glm::vec4& p : m_pixels) {
        p = glm::clamp(p * factor, 0.0f, 1.0f);
    }
}

void Canvas::vignette(float strength) {
    if (!painted()) {
        return;
    }
    const glm::vec2 centre(m_width * 0.5f, m_height * 0.5f);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const glm::vec2 q = (glm::vec2(x + 0.5f, y + 0.5f) - centre) / centre;
            // The squared distance is 2 at a corner and 1 at mid-edge, so strength 0.4 leaves 0.6
            // of the brightness in the corners, 0.8 at mid-edge and 1 in the centre.
            const float k = 1.0f - strength * std::clamp(glm::dot(q, q) * 0.5f, 0.0f, 1.0f);
            glm::vec4& p = m_pixels[index(x, y)];
            p = {glm::vec3(p) * k, p.a};
        }
    }
}

std::shared_ptr<eng::TextureData> Canvas::toTexture() const {
    auto tex = std::make_shared<eng::TextureData>();
    tex->width = m_width;
    tex->height = m_height;
    tex->rgba.resize(m_pixels.size() * 4);
    for (std::size_t i = 0; i < m_pixels.size(); ++i) {
        for (int c = 0; c < 4; ++c) {
            // To the nearest level by truncating v * 255 + 0.5 (never negative); no library call.
            const float v = std::clamp(m_pixels[i][c], 0.0f, 1.0f);
            tex->rgba[i * 4 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(v * 255.0f + 0.5f);
        }
    }
    tex->revision = 1;
    return tex;
}

namespace {

float lattice(int x, int y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition, so a corner hashes to the same value in each run.
    // The 24 bits kept fit a float exactly.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffffu) / static_cast<float>(0xffffff);
}

// v modulo n in [0, n); most lattice indices already lie there, which skips the division.
int wrap(int v, int n) {
    // As unsigned, a negative v is huge, so one comparison checks both ends.
    if (static_cast<unsigned>(v) < static_cast<unsigned>(n)) {
        return v;
    }
    const int m = v % n;
    return m < 0 ? m + n : m;
}

// The lattice index after a wrapped one.
int nextWrapped(int wrapped, int n) {
    return wrapped + 1 == n ? 0 : wrapped + 1;
}

} // namespace

float valueNoise(float x, float y, int cell, int period, std::uint32_t seed) {
    assert(cell > 0 && period >= cell);
    // The repeat is a whole number of cells: period 100 with cell 16 gives 6 cells and repeats
    // after 96.
    const int cells = std::max(period / cell, 1);
    // Dividing by a power of two is multiplying by its inverse, to the bit; the pictures' cells are.
    const bool powerOfTwo = (cell & (cell - 1)) == 0;
    const float inverse = 1.0f / static_cast<float>(cell);
    const float fx = powerOfTwo ? x * inverse : x / static_cast<float>(cell);
    const float fy = powerOfTwo ? y * inverse : y / static_cast<float>(cell);
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    // Smoothstep has no slope at either end, so neighbouring cells join without creases.
    const float sx = tx * tx * (3.0f - 2.0f * tx), sy = ty * ty * (3.0f - 2.0f * ty);
    const int x0 = wrap(ix, cells), x1 = nextWrapped(x0, cells), y0 = wrap(iy, cells),
              y1 = nextWrapped(y0, cells);
    const float a = lattice(x0, y0, seed), b = lattice(x1, y0, seed);
    const float c = lattice(x0, y1, seed), d = lattice(x1, y1, seed);
    return glm::mix(glm::mix(a, b, sx), glm::mix(c, d, sx), sy);
}

float fractalNoise(float x, float y, int cell, int period, int octaves, std::uint32_t seed) {
    float sum = 0.0f, weight = 1.0f, total = 0.0f;
    // The cell halves down to 1 and then stops: 8 yields at most four octaves, 8, 4, 2 and 1.
    for (int o = 0; o < octaves && cell >= 1; ++o) {
        sum += valueNoise(x, y, cell, period, seed + static_cast<std::uint32_t>(o) * 101u) * weight;
        total += weight;
        weight *= 0.5f;
        cell /= 2;
    }
    // Dividing by the weights used, 1.75 for three octaves, keeps the range when octaves were cut
    // short; none at all gives the middle value.
    return total > 0.0f ? sum / total : 0.5f;
}

} // namespace game::paint

// Menu paint: a small CPU canvas for the menu's procedural pictures — gun skins, creature hides, the
// cards of the mode, weather and environment panels, icons — and tileable noise to paint them with.
//
// Pixels are straight RGBA floats in [0, 1], origin at the top left, x right, y down (as TextureData).
// Shapes are drawn with a one-pixel soft edge so pictures stay smooth when the UI scales them. Noise is
// periodic in both axes with the given period in pixels, so a texture painted with a period equal to
// its size tiles without seams. Pure CPU work; any thread.
//
// A run that draws nothing (headless, no screenshot) paints no pixels: see setPixelsWanted.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
struct TextureData;
}

namespace game::paint {

// Whether pictures get their pixels; on unless switched off. A run that will never draw (headless
// without a screenshot) switches it off before it makes its first picture: every Canvas made while it
// is off is blank, and every picture it gives has its size and no pixels (TextureData::rgba empty), so
// the layouts that size themselves by a picture are unchanged and no CPU time goes into pixels nobody
// sees. Set it before the first picture is made: pictures are cached for the run, and of those only the
// menu's cards and the title screens' pictures are painted again if they were made blank (a benchmark
// that measures both ways in one process). Any thread.
void setPixelsWanted(bool wanted);
bool pixelsWanted();

class Canvas {
public:
    // Blank (see painted()) when made while pixelsWanted() is off.
    Canvas(int width, int height, const glm::vec4& fill = glm::vec4(0.0f));

    int width() const { return m_width; }
    int height() const { return m_height; }
    // False for a blank canvas: drawing on it does nothing and at() reads transparent black. Painters
    // that work pixel by pixel skip their loops when it is false.
    bool painted() const { return !m_pixels.empty(); }
    glm::vec4 at(int x, int y) const { return painted() ? m_pixels[index(x, y)] : glm::vec4(0.0f); }
    void set(int x, int y, const glm::vec4& colour) {
        if (painted()) {
            m_pixels[index(x, y)] = colour;
        }
    }
    // Alpha-blends colour over the pixel with the given coverage (0..1); outside the canvas: nothing.
    void blend(int x, int y, const glm::vec4& colour, float coverage = 1.0f);

    // Top colour to bottom colour over the rows [y0, y1).
    void verticalGradient(const glm::vec4& top, const glm::vec4& bottom, int y0 = 0, int y1 = -1);
    void fillRect(glm::vec2 min, glm::vec2 max, const glm::vec4& colour);
    void fillRoundedRect(glm::vec2 min, glm::vec2 max, float radius, const glm::vec4& colour);
    void fillEllipse(glm::vec2 centre, glm::vec2 radii, const glm::vec4& colour);
    void fillCircle(glm::vec2 centre, float radius, const glm::vec4& colour) {
        fillEllipse(centre, {radius, radius}, colour);
    }
    // A ring between radius - width / 2 and radius + width / 2.
    void strokeCircle(glm::vec2 centre, float radius, float width, const glm::vec4& colour);
    // A convex or concave polygon (even-odd rule).
    void fillPolygon(const std::vector<glm::vec2>& points, const glm::vec4& colour);
    // A thick line with round ends.
    void line(glm::vec2 a, glm::vec2 b, float width, const glm::vec4& colour);

    // Every pixel times a colour (rgb) and optionally alpha.
    void multiply(const glm::vec4& factor);
    // Dark edges falling off towards the centre; strength 0..1.
    void vignette(float strength);

    // An RGBA8 texture of the pixels (smooth filtering); of a blank canvas, its size without pixels.
    std::shared_ptr<eng::TextureData> toTexture() const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
    }
    // Coverage of a pixel centre given its signed distance to a shape's edge (negative inside).
    static float coverage(float signedDistance) { return glm::clamp(0.5f - signedDistance, 0.0f, 1.0f); }

    int m_width;
    int m_height;
    std::vector<glm::vec4> m_pixels;
};

// Value noise in [0, 1] at pixel (x, y), smooth between lattice points `cell` pixels apart, periodic
// with `period` pixels (a multiple of cell). Seeds pick independent fields.
float valueNoise(float x, float y, int cell, int period, std::uint32_t seed);
// Octaves of value noise, each half the cell of the last, weights halving; result in [0, 1].
float fractalNoise(float x, float y, int cell, int period, int octaves, std::uint32_t seed);

// Straight colour from rgb, alpha 1.
inline glm::vec4 opaque(const glm::vec3& rgb) {
    return {rgb, 1.0f};
}

} // namespace game::paint

// The glyph atlas behind Text3D: printable ASCII baked once from the DejaVu Sans font.
#pragma once

#include "engine/render/draw_list_2d.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {

struct GlyphQuad {
    glm::vec2 min, max;     // in font pixels, y down, relative to the pen on the baseline
    glm::vec2 uvMin, uvMax; // atlas uvs, rows from the top
    float advance;          // pen move in font pixels
};

class FontAtlas {
public:
    // The atlas, baked on first use; null (logged once) when the font cannot be read.
    static const FontAtlas* get();

    std::shared_ptr<const TextureData> texture;
    float pixelHeight = 0.0f;  // baked line height in pixels
    float ascent = 0.0f;       // baseline below the top of a line, pixels
    GlyphQuad glyphs[95] = {}; // characters 32..126
    // The glyph of a character; anything outside printable ASCII maps to '?'.
    const GlyphQuad& glyph(char c) const;
};

} // namespace eng

/*
 * Lays text out line by line and emits a textured quad for each glyph that has width. Enabling or
 * disabling a component adds it to or removes it from the list behind all(). measure() and
 * appendSprites() read the same atlas and turn font pixels into metres with the same factor, so
 * the block height from one fits the lines placed by the other.
 */
#include "engine/render/text_3d.h"

#include "engine/core/transform.h"
#include "engine/render/font_atlas_internal.h"
#include "engine/render/render_registry_internal.h"

#include <algorithm>

namespace eng {

std::shared_ptr<const TextureData> Text3D::atlas() {
    const FontAtlas* font = FontAtlas::get();
    return font ? font->texture : nullptr;
}

const std::vector<Ref<Text3D>>& Text3D::all() {
    return RenderRegistry<Text3D>::list();
}
void Text3D::onEnable() {
    RenderRegistry<Text3D>::add(this);
}
void Text3D::onDisable() {
    RenderRegistry<Text3D>::remove(this);
}

glm::vec2 Text3D::measure() const {
    const FontAtlas* font = FontAtlas::get();
    if (!font || text.empty()) {
        return glm::vec2(0.0f);
    }
    float widest = 0.0f, line = 0.0f;
    int lines = 1;
    for (char c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
            continue;
        }
        line += font->glyph(c).advance;
    }
    // The last line has no newline after it, so its width is compared here.
    widest = std::max(widest, line);
    const float metresPerPixel = characterSize / font->pixelHeight;
    return {widest * metresPerPixel, static_cast<float>(lines) * characterSize};
}

void Text3D::appendSprites(std::vector<SpriteVertex>& out, const glm::vec3& cameraRight,
                           const glm::vec3& cameraUp) const {
    const FontAtlas* font = FontAtlas::get();
    if (!font || text.empty()) {
        return;
    }
    const Transform& t = transform();
    const glm::vec3 scale = t.lossyScale();
    // The object's scale goes into the axes, so the layout below stays in the unscaled metres that
    // measure() returns.
    const glm::vec3 right = (faceCamera ? cameraRight : t.right()) * scale.x;
    const glm::vec3 up = (faceCamera ? cameraUp : t.up()) * scale.y;
    const float k = characterSize / font->pixelHeight; // metres per font pixel
    const glm::vec2 block = measure();
    const std::uint32_t colour32 = packColour(colour);
    const glm::vec3 centre = t.position();

    // Each line is centred on its own width; the block is centred vertically on the object.
    std::size_t start = 0;
    int lineIndex = 0;
    // Using <= lets an empty last line take its turn. For "ab\ncd" (size 5) start runs 0, 3, 6,
    // and 6 ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        float width = 0.0f;
        for (std::size_t i = start; i < end; ++i) {
            width += font->glyph(text[i]).advance;
        }
        float penX = -width * 0.5f * k;
        // Down from the block's top by whole lines, then by the ascent. Two lines of 0.5 m have
        // their tops at 0.5 and 0.
        const float baseline =
            block.y * 0.5f - static_cast<float>(lineIndex) * characterSize - font->ascent * k;
        for (std::size_t i = start; i < end; ++i) {
            const GlyphQuad& g = font->glyph(text[i]);
            // A glyph without width adds no quad but still moves the pen.
            if (g.max.x > g.min.x) {
                // Font pixels run y down; the world runs y up.
                const glm::vec2 lo{penX + g.min.x * k, baseline - g.max.y * k};
                const glm::vec2 hi{penX + g.max.x * k, baseline - g.min.y * k};
                const glm::vec2 mid = (lo + hi) * 0.5f;
                appendSpriteQuad(out, centre + right * mid.x + up * mid.y, right, up, (hi - lo) * 0.5f,
                                 g.uvMin, g.uvMax, colour32);
            }
            penX += g.advance * k;
        }
        start = end + 1;
        ++lineIndex;
    }
}

} // namespace eng

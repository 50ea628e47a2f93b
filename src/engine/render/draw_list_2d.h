// DrawList2D: the screen-space triangles that the UI hands to the renderer each frame.
//
// Plain data, free of GL: the UI fills it (quads of images, glyphs of text labels) in canvas pixels
// with the origin at the top left, and the renderer draws it over the 3D view in order, each command
// with its own texture (or none for flat colour) and an optional scissor rectangle. Textures are
// CPU-side RGBA8 images; the renderer uploads one again when its revision changes. A texture can also
// stand for a picture the renderer makes on the GPU (a camera's RenderTexture, e.g. the minimap): then
// gpuTexture is set by the renderer and rgba stays empty; UI code passes it along like any other.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

// How a TextureData's bytes are laid out.
enum class TexelFormat : std::uint8_t {
    Rgba8,    // four bytes a texel: red, green, blue, alpha
    Coverage8 // one byte a texel: the alpha of white (glyph atlases), a quarter of the memory of Rgba8
};

struct TextureData {
    int width = 0;
    int height = 0;
    TexelFormat format = TexelFormat::Rgba8;
    std::vector<std::uint8_t> rgba; // width * height texels of the format's size, rows from the top
    std::uint64_t revision = 0;     // bump after changing the pixels
    bool smooth = true;             // linear filtering (else nearest)
    bool repeat = false;            // the UI wraps coordinates outside [0, 1] (scrolling strips), else clamps
    // The renderer gives it a mip chain, made on the CPU at each upload, so that it stays smooth drawn
    // small. Off for a picture drawn at its own size whose pixels change often (a glyph atlas): each
    // change then uploads the one level.
    bool mipmaps = true;
    // Set by the renderer only: non-zero for a render target's colour texture (rows bottom up on the
    // GPU; the renderer flips it when drawing). Zero while no GL context has drawn into it.
    std::uint32_t gpuTexture = 0;
};

struct Vertex2D {
    glm::vec2 position; // canvas pixels, origin top left, y down
    glm::vec2 uv;
    glm::vec4 colour; // straight (not premultiplied) RGBA in [0, 1]
};

struct DrawCommand2D {
    std::shared_ptr<const TextureData> texture; // null: untextured
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool scissor = false;
    glm::vec4 scissorRect{0.0f}; // x, y, width, height in canvas pixels
};

struct DrawList2D {
    glm::vec2 canvasSize{1280.0f, 720.0f}; // the reference size the positions are given in
    std::vector<Vertex2D> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<DrawCommand2D> commands;

    void clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Appends an axis-aligned quad (two triangles). uvMin goes with min (top left). The quad joins the last
    // command when that one has the same texture, or has no indices yet (it then takes this texture);
    // otherwise a new command starts, inheriting the last command's scissor. So to change the scissor,
    // push an empty DrawCommand2D with the wanted scissor before adding.
    void addQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin, const glm::vec2& uvMax,
                 const glm::vec4& colour, const std::shared_ptr<const TextureData>& texture);
    // Appends a convex polygon fan around fan[0] (used for radial fills), same merging rule. Fewer than
    // three vertices add nothing.
    void addFan(const std::vector<Vertex2D>& fan, const std::shared_ptr<const TextureData>& texture);
};

} // namespace eng

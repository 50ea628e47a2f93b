/*
 * Draws 2D triangle lists over a render target and reads the shown frame back into memory.
 * drawOverlay uploads a whole list once into one vertex and one index buffer, then walks the
 * commands in order, changing the scissor, the texture and the flip flag before each draw. It
 * leaves depth testing and culling off and the target's framebuffer bound, so a later pass must
 * set the state it needs. readLastFrame works from m_shown alone and turns GL's rows into a
 * top-down, opaque picture.
 */
#include "engine/render/gl_renderer_internal.h"

#include <algorithm>
#include <cstring>

namespace eng {

void GlRenderer::drawOverlay(const DrawList2D& list, const GlTarget& target) {
    const glm::ivec2 size{target.width, target.height};
    if (list.vertices.empty() || list.indices.empty()) {
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1.0
    // gives 0.5 + 1.0 * 0.5 = 1.0. With GL_SRC_ALPHA for alpha too it would drop to 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    glBindVertexArray(m_overlayVao);
    const std::size_t vertexBytes = list.vertices.size() * sizeof(Vertex2D);
    const std::size_t indexBytes = list.indices.size() * sizeof(std::uint32_t);
    // The capacities only grow, so a short list after a long one keeps the larger allocation size.
    m_overlayVertexCapacity = std::max(m_overlayVertexCapacity, vertexBytes);
    m_overlayIndexCapacity = std::max(m_overlayIndexCapacity, indexBytes);
    glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
    // Passing null gives the buffer fresh storage, so the driver need not wait for earlier draws
    // that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_overlayVertexCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), list.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_overlayIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_overlayIndexCapacity), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), list.indices.data());

    glUseProgram(m_overlayProgram.id);
    // A canvas side below 1 counts as 1, which keeps the division for toPixels finite.
    const glm::vec2 canvas = glm::max(list.canvasSize, glm::vec2(1.0f));
    glUniform2f(m_overlayProgram.canvas, canvas.x, canvas.y);
    const glm::vec2 toPixels = glm::vec2(size) / canvas;
    for (const DrawCommand2D& cmd : list.commands) {
        // Skips empty commands and ranges past the list's end: with 90 indices, a command of 9
        // starting at 84 would reach 93.
        if (cmd.indexCount == 0 || cmd.firstIndex + cmd.indexCount > list.indices.size()) {
            continue;
        }
        if (cmd.scissor) {
            // Canvas rectangles run from the top left; GL's scissor from the bottom left.
            const glm::vec4 r = cmd.scissorRect;
            glEnable(GL_SCISSOR_TEST);
            // With a 600 high canvas on a 1200 high target, a rectangle at y 10 of height 20
            // starts at (600 - 10 - 20) * 2 = 1140 and is 40 high. Negative sizes become 0, as GL
            // rejects them.
            glScissor(static_cast<GLint>(r.x * toPixels.x),
                      static_cast<GLint>((canvas.y - r.y - r.w) * toPixels.y),
                      std::max(0, static_cast<GLsizei>(r.z * toPixels.x)),
                      std::max(0, static_cast<GLsizei>(r.w * toPixels.y)));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        noteDrawn(overlayVariant(overlayTextureKindOf(cmd.texture.get())));
        const bool gpuPicture = bindTexture(0, cmd.texture, cmd.texture && cmd.texture->repeat);
        glUniform1f(m_overlayProgram.flipV, gpuPicture ? 1.0f : 0.0f);
        // The offset is in bytes, so firstIndex 6 becomes 24.
        drawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.indexCount), GL_UNSIGNED_INT,
                     cmd.firstIndex * sizeof(std::uint32_t));
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
}

FrameImage GlRenderer::readLastFrame() const {
    FrameImage image;
    // With no shown frame the caller gets the image as default constructed.
    if (!m_shown) {
        return image;
    }
    image.width = m_shown->width;
    image.height = m_shown->height;
    image.rgba.resize(static_cast<std::size_t>(image.width * image.height * 4));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_shown->fbo);
    // Rows are packed tightly, matching the buffer size and the row length used below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom up; pictures run top down. The picture is opaque whatever alpha blending left.
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from the outside in. At height 5, rows 0 and 1 trade places with 4 and 3, and row
    // 2 stays.
    for (int y = 0; y < image.height / 2; ++y) {
        std::uint8_t* a = image.rgba.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = image.rgba.data() + static_cast<std::size_t>(image.height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

} // namespace eng

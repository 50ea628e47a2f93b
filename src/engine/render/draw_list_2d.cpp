/*
 * Appends quads and triangle fans to one shared vertex list and index list, cut into draw commands
 * by texture. commandFor() must run before any index is added, because it records the current end
 * of the index list as a command's start; the caller then raises indexCount by what it appends.
 */
#include "engine/render/draw_list_2d.h"

namespace eng {
namespace {

// The command that the next triangles go into, following the merge rule in the header.
DrawCommand2D& commandFor(DrawList2D& list, const std::shared_ptr<const TextureData>& texture) {
    if (!list.commands.empty()) {
        DrawCommand2D& last = list.commands.back();
        // A command with nothing in it yet is retargeted but keeps its scissor, so clipping set on
        // it beforehand applies to what follows.
        if (last.indexCount == 0) {
            last.texture = texture;
            last.firstIndex = static_cast<std::uint32_t>(list.indices.size());
            return last;
        }
        // Only the last command is considered, which preserves draw order: textures A, B, A give
        // three commands.
        if (last.texture == texture) {
            return last;
        }
    }
    DrawCommand2D next;
    next.texture = texture;
    next.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    // Clipping carries over, so a change of texture does not end it.
    if (!list.commands.empty()) {
        next.scissor = list.commands.back().scissor;
        next.scissorRect = list.commands.back().scissorRect;
    }
    list.commands.push_back(std::move(next));
    return list.commands.back();
}

} // namespace

void DrawList2D::addQuad(const glm::vec2& min, const glm::vec2& max, const glm::vec2& uvMin,
                         const glm::vec2& uvMax, const glm::vec4& colour,
                         const std::shared_ptr<const TextureData>& texture) {
    DrawCommand2D& command = commandFor(*this, texture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({min, uvMin, colour});
    vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, colour});
    vertices.push_back({max, uvMax, colour});
    vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, colour});
    // Two triangles share the diagonal from min to max. With base 4 the indices are 4, 5, 6 and 4,
    // 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
        indices.push_back(base + i);
    }
    command.indexCount += 6;
}

void DrawList2D::addFan(const std::vector<Vertex2D>& fan, const std::shared_ptr<const TextureData>& texture) {
    // Leaves before commandFor(), so a degenerate fan neither adds nor retargets a command.
    if (fan.size() < 3) {
        return;
    }
    DrawCommand2D& command = commandFor(*this, texture);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.insert(vertices.end(), fan.begin(), fan.end());
    // Every triangle starts at the first vertex, so n vertices give n - 2 triangles: five give
    // 0-1-2, 0-2-3 and 0-3-4.
    for (std::uint32_t i = 1; i + 1 < fan.size(); ++i) {
        indices.push_back(base);
        indices.push_back(base + i);
        indices.push_back(base + i + 1);
        command.indexCount += 3;
    }
}

} // namespace eng

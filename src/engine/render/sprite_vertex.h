// SpriteVertex: one corner of a camera-facing quad (particles, 3D text), in world space. The
// components that own sprites append their quads here and the renderer draws all of them together.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

struct SpriteVertex {
    glm::vec3 position;
    glm::vec2 uv;         // rows from the top of the sprite texture
    std::uint32_t colour; // RGBA8, red in the lowest byte
};

// Packs straight RGBA in [0, 1] into SpriteVertex::colour.
std::uint32_t packColour(const glm::vec4& colour);

// Appends a quad as two triangles (six vertices): centre +- right * halfSize.x +- up * halfSize.y, uv
// rectangle (uvMin at the top left).
void appendSpriteQuad(std::vector<SpriteVertex>& out, const glm::vec3& centre, const glm::vec3& right,
                      const glm::vec3& up, const glm::vec2& halfSize, const glm::vec2& uvMin,
                      const glm::vec2& uvMax, std::uint32_t colour);

} // namespace eng

/*
 * Appends a box to a triangle soup as eight shared corners and two triangles per face. Indices are
 * offset by the vertices already present, so many boxes can share one soup.
 */
#include "content/box_geometry.h"

#include <array>

namespace game {

void appendBox(const StaticBox& box, eng::TriangleSoup& soup, std::vector<std::uint8_t>& notWalkable) {
    const glm::vec3 h = box.size * 0.5f;
    const glm::vec3 c = box.center;
    const auto base = static_cast<std::uint32_t>(soup.vertices.size());
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is
        // therefore +x, -y, +z.
        soup.vertices.push_back(c +
                                glm::vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z));
    }
    // Each face as four corner indices; the winding is fixed below against the face's outward axis.
    struct Face {
        std::array<std::uint32_t, 4> corners;
        glm::vec3 outward;
    };
    const Face faces[] = {
        {{0, 1, 3, 2}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 2, 6, 4}, {-1, 0, 0}},
        {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}}, {{2, 3, 7, 6}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        auto emit = [&](std::uint32_t a, std::uint32_t b, std::uint32_t d) {
            const glm::vec3 n = glm::cross(soup.vertices[base + b] - soup.vertices[base + a],
                                           soup.vertices[base + d] - soup.vertices[base + a]);
            // A normal pointing inward means the wrong winding, and swapping two corners reverses
            // it. Corners 0, 1, 3 give +z on the -z face, so they are swapped.
            if (glm::dot(n, f.outward) < 0.0f) {
                std::swap(b, d);
            }
            soup.indices.insert(soup.indices.end(), {base + a, base + b, base + d});
            notWalkable.push_back(box.walkable ? 0 : 1);
        };
        emit(f.corners[0], f.corners[1], f.corners[2]);
        emit(f.corners[0], f.corners[2], f.corners[3]);
    }
}

} // namespace game

// Geometry: plain triangle data passed between engine systems (static colliders to the navmesh
// builder, procedural meshes to physics). World or local space as the producer documents.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

struct TriangleSoup {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t>
        indices; // three per triangle; cross(v1 - v0, v2 - v0) points out of the front face

    void clear() {
        vertices.clear();
        indices.clear();
    }
    std::size_t triangleCount() const { return indices.size() / 3; }
    // Appends another soup, offsetting its indices.
    void append(const TriangleSoup& other);
};

} // namespace eng

// Box geometry shared by scene builders and their preparers: the same axis-aligned boxes become
// static colliders on the main thread and navmesh triangles on the loading thread.
#pragma once

#include "engine/core/geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace game {

struct StaticBox {
    glm::vec3 center;
    glm::vec3 size;
    bool walkable = true; // false: no agent may walk on it (a river bed, water)
};

// Appends a box's 12 triangles, front faces outward; notWalkable gets one flag per triangle.
void appendBox(const StaticBox& box, eng::TriangleSoup& soup, std::vector<std::uint8_t>& notWalkable);

} // namespace game

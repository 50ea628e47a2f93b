// Implicit surface: a smooth closed mesh from a signed distance field sampled on a grid.
//
// Creatures and other organic models are described as distance fields (negative inside) built from
// blended primitives; this turns the sampled field into triangles by surface nets: one vertex in every
// grid cell the surface crosses (at the mean of the crossings on the cell's edges), one quad across
// every crossed grid edge. A field that is positive on the whole border of the grid gives a watertight
// mesh. The mesh's triangles face out (towards positive values) and get smooth normals; colours, uvs
// and skin data are left to the caller. Pure CPU work, safe on any thread.
#pragma once

#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {

// Samples at origin + (x, y, z) * cellSize for x in [0, size.x), and so on; value(x, y, z) at
// index x + size.x * (y + size.y * z).
struct SampledField {
    glm::vec3 origin{0.0f};
    float cellSize = 1.0f;
    glm::ivec3 size{0};
    std::vector<float> values;

    SampledField() = default;
    // A grid over [lo, hi] (grown by two cells each side), every sample set to fill.
    SampledField(const glm::vec3& lo, const glm::vec3& hi, float cellSize, float fill);

    float& at(int x, int y, int z) { return values[static_cast<std::size_t>(x + size.x * (y + size.y * z))]; }
    float at(int x, int y, int z) const {
        return values[static_cast<std::size_t>(x + size.x * (y + size.y * z))];
    }
    glm::vec3 point(int x, int y, int z) const { return origin + glm::vec3(x, y, z) * cellSize; }
};

// The surface at value 0. smoothingPasses moves each vertex part of the way to the mean of its
// neighbours (0 keeps the raw net). Empty when the field never changes sign.
std::shared_ptr<Mesh> meshImplicitSurface(const SampledField& field, int smoothingPasses = 1);

} // namespace eng

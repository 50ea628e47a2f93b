// Mesh: triangle data on the CPU — positions, normals, vertex colours, uvs and indices — that the
// renderer uploads to the GPU the first time it draws it, and again whenever its revision changes.
//
// A skinned mesh also carries, per vertex, up to four bone indices and their weights (summing to 1);
// SkinnedMeshRenderer deforms it by the pose of its bones on the GPU.
//
// Meshes are shared (std::shared_ptr) by every renderer that shows them; procedural builders
// (mesh_builders.h) make them and may run on a worker thread. After editing the arrays, call
// markChanged() so the bounds and the GPU copy follow. Triangles wind so that cross(v1 - v0, v2 - v0)
// points out of the front face (the convention of TriangleSoup). Units are metres, in the local space
// of the object that renders the mesh.
#pragma once

#include "engine/core/geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    glm::vec3 centre() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
    // The box that holds this one after a transform (e.g. a model matrix).
    Bounds transformed(const glm::mat4& m) const;
};

class Mesh {
public:
    Mesh();
    static std::shared_ptr<Mesh> create() { return std::make_shared<Mesh>(); }

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;     // empty or one per position
    std::vector<glm::vec4> colours;     // empty (white) or one per position, RGBA in [0, 1]
    std::vector<glm::vec2> uvs;         // empty (zero) or one per position
    std::vector<std::uint32_t> indices; // three per triangle
    // Skinning: empty, or one entry per position. Indices count into the renderer's bone list.
    std::vector<glm::u8vec4> boneIndices;
    std::vector<glm::vec4> boneWeights;

    bool skinned() const { return !boneIndices.empty() && boneIndices.size() == positions.size(); }

    // Recomputes the bounds and bumps the revision. Must follow any edit of the arrays.
    void markChanged();
    // Area-weighted smooth normals from the triangles (then markChanged).
    void recalculateNormals();

    const Bounds& bounds() const { return m_bounds; }
    std::uint64_t revision() const { return m_revision; }
    std::size_t triangleCount() const { return indices.size() / 3; }
    // The triangles, transformed by m, for physics and navigation.
    TriangleSoup toSoup(const glm::mat4& m = glm::mat4(1.0f)) const;
    // Appends another mesh transformed by m (normals by its inverse transpose); missing colours and
    // uvs become white and zero.
    void append(const Mesh& other, const glm::mat4& m = glm::mat4(1.0f));

private:
    Bounds m_bounds;
    std::uint64_t m_revision = 0;
};

} // namespace eng

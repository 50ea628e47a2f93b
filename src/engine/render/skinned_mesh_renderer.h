// SkinnedMeshRenderer: draws one smooth mesh deformed by a skeleton — the mesh's vertices follow up to
// four bones each, by their weights, on the GPU.
//
// Bones are ordinary scene objects (usually children of the renderer's object, in any hierarchy); the
// renderer keeps weak references to them in the order of the mesh's bone indices, and a bind pose for
// each: the bone's placement in the renderer's local space when the mesh was made to fit it. A vertex is
// drawn at sum over its bones of weight x boneWorld x inverse(bindPose) x position, so a skeleton at its
// bind pose shows the mesh exactly as built. A destroyed bone holds its vertices at the bind pose.
//
// The vertex colour's alpha of a skinned mesh is how much of the material's main texture shows (1: the
// texture times the vertex colour, 0: the vertex colour alone), so one hide texture can cover a body
// whose eyes, horns and teeth keep their own colours.
//
// Renderers that share a mesh and a material are drawn in one instanced call, each with its own pose;
// they cast shadows like any mesh renderer. Headless nothing is drawn, but bounds and skin matrices
// still answer. Main thread only.
#pragma once

#include "engine/render/mesh_renderer.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class Transform;

class SkinnedMeshRenderer final : public MeshRenderer {
public:
    // Most bones one renderer may have (the mesh's indices are bytes).
    static constexpr int kMaxBones = 255;

    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : MeshRenderer(std::move(mesh), std::move(material)) {}

    // Sets the bones and takes their current placement as the bind pose. At most kMaxBones (asserted).
    void setBones(const std::vector<Transform*>& bones);
    int boneCount() const { return static_cast<int>(m_bones.size()); }
    Transform* bone(int index) const;
    const glm::mat4& bindPose(int index) const { return m_bindPoses[static_cast<std::size_t>(index)]; }

    // World-space skin matrix of a bone: boneWorld x inverse(bindPose) (the renderer's world matrix for a
    // bone that is gone).
    glm::mat4 skinMatrix(int index) const;
    // Where the mesh's vertex i is drawn in world space, computed on the CPU as the GPU does.
    glm::vec3 skinnedPosition(std::size_t vertex) const;

    // The box around the bones' world positions, grown by how far the mesh reaches from its bones.
    Bounds worldBounds() const override;
    const SkinnedMeshRenderer* skinned() const override { return this; }

private:
    std::vector<Ref<Transform>> m_bones;
    std::vector<glm::mat4> m_bindPoses;        // bone in renderer space at bind time
    std::vector<glm::mat4> m_inverseBindPoses; // its inverse, cached
    float m_reach = 0.0f;                      // metres (renderer space) from a vertex to its heaviest bone
};

} // namespace eng

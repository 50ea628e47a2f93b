/*
 * Poses a mesh by a skeleton on the CPU side: it holds the bones with their bind poses and works
 * out skin matrices, posed vertices and a world box from them. setBones() takes the bind pose from
 * where the bones stand at that moment and measures the mesh's reach, so the mesh and the bones'
 * placement must be ready before it. Afterwards the bones' transforms are read afresh on each
 * query, and nothing has to be called when they move. Where a bone is missing, the renderer's own
 * world matrix stands in for it.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>

namespace eng {

// Replaces the whole skeleton. The three lists grow in step, one entry per bone, so one index
// serves them all. A null bone still takes its slot, with an identity bind pose, because leaving
// it out would shift the mesh's bone indices after it.
void SkinnedMeshRenderer::setBones(const std::vector<Transform*>& bones) {
    assert(static_cast<int>(bones.size()) <= kMaxBones);
    // Bind poses are kept relative to the renderer. Right after binding, boneWorld x
    // inverse(bindPose) therefore comes out as the renderer's world matrix, which shows the mesh
    // undeformed.
    const glm::mat4 toLocal = glm::inverse(transform().localToWorldMatrix());
    m_bones.clear();
    m_bindPoses.clear();
    m_inverseBindPoses.clear();
    for (Transform* b : bones) {
        m_bones.emplace_back(b);
        const glm::mat4 bind = b ? toLocal * b->localToWorldMatrix() : glm::mat4(1.0f);
        m_bindPoses.push_back(bind);
        m_inverseBindPoses.push_back(glm::inverse(bind));
    }
    // Starts again from zero so that a former skeleton's reach does not linger. The reach belongs
    // to the mesh held now, and a mesh without skinning leaves it at zero.
    m_reach = 0.0f;
    if (const Mesh* m = mesh().get(); m && m->skinned()) {
        for (std::size_t i = 0; i < m->positions.size(); ++i) {
            const glm::vec4 w = m->boneWeights[i];
            int heaviest = 0;
            for (int k = 1; k < 4; ++k) {
                // A tie keeps the earlier slot: weights 0.4, 0.4, 0.2, 0 pick slot 0.
                heaviest = w[k] > w[heaviest] ? k : heaviest;
            }
            const std::size_t b = m->boneIndices[i][heaviest];
            // A vertex whose index lies past the given bones adds nothing to the reach. Column 3
            // of a bind pose is the bone's position in renderer space, the same space as the
            // mesh's positions.
            if (b < m_bindPoses.size()) {
                m_reach = std::max(m_reach, glm::length(m->positions[i] - glm::vec3(m_bindPoses[b][3])));
            }
        }
    }
}

// Null for an index out of range as well as for a bone that is gone; skinMatrix() relies on this
// check before it indexes the inverse bind poses.
Transform* SkinnedMeshRenderer::bone(int index) const {
    return index >= 0 && index < boneCount() ? m_bones[static_cast<std::size_t>(index)].get() : nullptr;
}

glm::mat4 SkinnedMeshRenderer::skinMatrix(int index) const {
    const Transform* b = bone(index);
    if (!b) {
        return transform().localToWorldMatrix();
    }
    return b->localToWorldMatrix() * m_inverseBindPoses[static_cast<std::size_t>(index)];
}

// The mesh must be set and the vertex in range; neither is checked. Positions are blended here
// where the shader blends matrix rows, which gives the same point because the transform is linear.
// Weights are used as they are, so they should sum to 1.
glm::vec3 SkinnedMeshRenderer::skinnedPosition(std::size_t vertex) const {
    const Mesh& m = *mesh();
    const glm::vec4 p(m.positions[vertex], 1.0f);
    if (!m.skinned()) {
        return glm::vec3(transform().localToWorldMatrix() * p);
    }
    glm::vec3 out(0.0f);
    for (int k = 0; k < 4; ++k) {
        if (const float w = m.boneWeights[vertex][k]; w > 0.0f) {
            out += w * glm::vec3(skinMatrix(m.boneIndices[vertex][k]) * p);
        }
    }
    return out;
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (m_bones.empty()) {
        return MeshRenderer::worldBounds();
    }
    // Inverted limits: the first live bone replaces both. If no bone is alive, lo.x stays above
    // hi.x, and the test below falls back to the box of the plain mesh.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const Ref<Transform>& ref : m_bones) {
        if (const Transform* b = ref.get()) {
            const glm::vec3 p = b->position();
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    if (lo.x > hi.x) {
        return MeshRenderer::worldBounds();
    }
    // The reach was measured in renderer space, so it is scaled to world size by the largest axis,
    // by magnitude since a mirrored axis is negative. A reach of 0.4 under scale (1, -2, 1) grows
    // the box by 0.8 on each side.
    const glm::vec3 s = transform().lossyScale();
    const float grow = m_reach * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    return {lo - glm::vec3(grow), hi + glm::vec3(grow)};
}

} // namespace eng

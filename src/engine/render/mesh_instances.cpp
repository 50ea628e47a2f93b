/*
 * Holds the placements of one mesh and derives from them what drawing needs: a normal matrix per
 * copy and one box round them all. Both ways of replacing the copies end in instancesChanged,
 * which rebuilds the derived data in full. Enabling and disabling add the set to and remove it
 * from the registry that all() reads.
 */
#include "engine/render/mesh_instances.h"

#include "engine/render/render_registry_internal.h"

#include <cassert>

namespace eng {

MeshInstances::MeshInstances(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                             std::vector<glm::mat4> instances)
    : m_mesh(std::move(mesh)), m_material(std::move(material)) {
    // Runs after the mesh member is set, because the bounds are computed from it.
    setInstances(std::move(instances));
}

void MeshInstances::setInstances(std::vector<glm::mat4> instances) {
    assert(m_mesh || instances.empty());
    m_models = std::move(instances);
    instancesChanged();
}

void MeshInstances::assignInstances(std::span<const glm::mat4> instances) {
    assert(m_mesh || instances.empty());
    m_models.assign(instances.begin(), instances.end());
    instancesChanged();
}

void MeshInstances::reserveInstances(std::size_t count) {
    m_models.reserve(count);
    // The normal matrices grow with the copies, so both lists need the room for a refill to avoid
    // allocating.
    m_normals.reserve(count);
}

// Keeps m_normals parallel to m_models, index for index. The mesh's bounds are read only here, so
// a later change to the mesh doesn't reach the box until the copies are set again.
void MeshInstances::instancesChanged() {
    m_normals.clear();
    m_normals.reserve(m_models.size());
    m_bounds = {};
    for (std::size_t i = 0; i < m_models.size(); ++i) {
        m_normals.push_back(glm::transpose(glm::inverse(glm::mat3(m_models[i]))));
        const Bounds b = m_mesh->bounds().transformed(m_models[i]);
        // The first copy replaces the empty box, which would otherwise stretch the result to the
        // origin.
        if (i == 0) {
            m_bounds = b;
        } else {
            m_bounds.min = glm::min(m_bounds.min, b.min);
            m_bounds.max = glm::max(m_bounds.max, b.max);
        }
    }
}

const std::vector<Ref<MeshInstances>>& MeshInstances::all() {
    return RenderRegistry<MeshInstances>::list();
}
void MeshInstances::onEnable() {
    RenderRegistry<MeshInstances>::add(this);
}
void MeshInstances::onDisable() {
    RenderRegistry<MeshInstances>::remove(this);
}

} // namespace eng

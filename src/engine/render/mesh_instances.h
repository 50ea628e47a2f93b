// MeshInstances: many copies of one mesh with one material, placed by a list of world matrices and
// drawn in a single instanced call — grass tufts, trees, rocks and other scenery that would cost one
// scene object each as MeshRenderers.
//
// The copies ignore the owning object's transform: each matrix is a full local-to-world placement.
// The whole set is culled as one box against the view (so scatter into patches a few tens of metres
// wide), and a set further from the camera than maxDrawDistance is not drawn at all. Drawn while the
// component is enabled and its object active, on the object's layer. setInstances() is the only way
// to change the copies; it computes the bounds and the normal matrices once. Main thread only; the
// matrices themselves may be built on a worker.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <span>
#include <vector>

namespace eng {

class MeshInstances : public Component {
public:
    MeshInstances() = default;
    MeshInstances(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material,
                  std::vector<glm::mat4> instances = {});

    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    const std::shared_ptr<Material>& material() const { return m_material; }
    void setMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

    // Replaces the copies. The mesh must be set first (the bounds come from it).
    void setInstances(std::vector<glm::mat4> instances);
    // The same, copying into the set's own storage, which it keeps: refilled with no more copies than
    // it held before, the set allocates nothing (for sets refilled while the game runs).
    void assignInstances(std::span<const glm::mat4> instances);
    // Room for this many copies, so that refills up to it allocate nothing.
    void reserveInstances(std::size_t count);
    const std::vector<glm::mat4>& instances() const { return m_models; }
    const std::vector<glm::mat3>& normalMatrices() const { return m_normals; }
    std::size_t count() const { return m_models.size(); }
    // The box round every copy, in world space (empty at the origin without copies).
    const Bounds& worldBounds() const { return m_bounds; }

    bool castShadows = true;
    // Metres from the camera to the nearest point of the bounds beyond which the set is skipped;
    // 0 draws it at any distance.
    float maxDrawDistance = 0.0f;

    static const std::vector<Ref<MeshInstances>>& all();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void instancesChanged();

    std::shared_ptr<Mesh> m_mesh;
    std::shared_ptr<Material> m_material;
    std::vector<glm::mat4> m_models;
    std::vector<glm::mat3> m_normals;
    Bounds m_bounds;
};

} // namespace eng

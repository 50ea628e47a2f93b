// MeshRenderer: draws a shared Mesh with a shared Material at its object's transform.
//
// It draws while it is enabled and its object is active in the hierarchy, on the layer of its object
// (cameras skip layers outside their culling mask). Renderers that share a mesh and a material are
// drawn together in one instanced call, so many copies of a prop cost one draw. A renderer without
// a mesh or a material draws nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <vector>

namespace eng {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
        : m_mesh(std::move(mesh)), m_material(std::move(material)) {}

    const std::shared_ptr<Mesh>& mesh() const { return m_mesh; }
    void setMesh(std::shared_ptr<Mesh> mesh) { m_mesh = std::move(mesh); }
    // The shared material: changing it changes every renderer that uses it.
    const std::shared_ptr<Material>& material() const { return m_material; }
    void setMaterial(std::shared_ptr<Material> material) { m_material = std::move(material); }

    // Drawn into the sun's shadow map (transparent materials never are).
    bool castShadows = true;

    // The mesh bounds in world space (empty at the object's position without a mesh).
    virtual Bounds worldBounds() const;
    // Skinned renderers (skinned_mesh_renderer.h) deform their mesh by bones; plain ones return null.
    virtual const class SkinnedMeshRenderer* skinned() const { return nullptr; }

    // Every active-and-enabled renderer, in the order they became so.
    static const std::vector<Ref<MeshRenderer>>& all();

    // Has the renderer upload `mesh` before it draws its next frame, though nothing may show it yet:
    // for the meshes a renderer will switch to (levels of detail), so that the switch uploads nothing
    // in the middle of play. A renderer's own mesh is queued so when the renderer becomes enabled, so
    // that what comes into view later is on the GPU already. Does nothing while no GL renderer runs.
    static void uploadAhead(const std::shared_ptr<Mesh>& mesh);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    std::shared_ptr<Mesh> m_mesh;
    std::shared_ptr<Material> m_material;
};

} // namespace eng

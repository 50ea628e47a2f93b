#include "engine/render/mesh_renderer.h"

#include "engine/core/transform.h"
#include "engine/render/render_registry_internal.h"

namespace eng {

Bounds MeshRenderer::worldBounds() const {
    if (!m_mesh) {
        const glm::vec3 p = transform().position();
        return {p, p};
    }
    return m_mesh->bounds().transformed(transform().localToWorldMatrix());
}

const std::vector<Ref<MeshRenderer>>& MeshRenderer::all() {
    return RenderRegistry<MeshRenderer>::list();
}
void MeshRenderer::onEnable() {
    RenderRegistry<MeshRenderer>::add(this);
}
void MeshRenderer::onDisable() {
    RenderRegistry<MeshRenderer>::remove(this);
}

} // namespace eng

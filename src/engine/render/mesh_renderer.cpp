/*
 * Tracks enabled renderers in a shared registry and queues their meshes for early upload. Enabling
 * registers the renderer, then queues its mesh; disabling only unregisters it, so a queued entry
 * stays. The queue holds weak pointers, so waiting there keeps no mesh alive.
 */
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
    uploadAhead(m_mesh);
}
void MeshRenderer::onDisable() {
    RenderRegistry<MeshRenderer>::remove(this);
}

void MeshRenderer::uploadAhead(const std::shared_ptr<Mesh>& mesh) {
    if (mesh && meshUploadsWanted()) {
        pendingMeshUploads().emplace_back(mesh);
    }
}

std::vector<std::weak_ptr<Mesh>>& pendingMeshUploads() {
    static std::vector<std::weak_ptr<Mesh>> meshes;
    return meshes;
}

// Starts false; until it is set, uploadAhead() drops requests instead of saving them.
bool& meshUploadsWanted() {
    static bool wanted = false;
    return wanted;
}

} // namespace eng

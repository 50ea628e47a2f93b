/*
 * Holds a list of renderers with their meshes and swaps each one's mesh as the viewer moves. The
 * frame update measures only how far the camera has moved or zoomed; past a threshold it runs the
 * selection pass, which stores the new viewpoint for later comparisons. Adding an entry resets
 * that viewpoint, so the next update with a camera chooses again.
 */
#include "content/mission/world/scenery_lod.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <cmath>

namespace game {

void SceneryLod::add(eng::MeshRenderer* renderer, std::array<std::shared_ptr<eng::Mesh>, 3> meshes,
                     const glm::vec3& at, std::array<float, 2> switchAt) {
    // Every level goes to the GPU now, so that walking about never uploads one mid-play.
    for (const std::shared_ptr<eng::Mesh>& mesh : meshes) {
        eng::MeshRenderer::uploadAhead(mesh);
    }
    m_entries.push_back({eng::Ref<eng::MeshRenderer>(renderer), std::move(meshes), at, switchAt});
    m_lastEye = glm::vec3(1e9f);
}

void SceneryLod::lateUpdate() {
    if (const eng::Camera* camera = eng::Camera::main()) {
        const glm::vec3 eye = camera->transform().position();
        const float zoom = camera->orthographic
                               ? 1.0f
                               : std::max(1.0f, std::tan(glm::radians(30.0f)) /
                                                    std::tan(glm::radians(camera->fieldOfView() * 0.5f)));
        if (glm::length(eye - m_lastEye) > 4.0f || std::abs(zoom - m_lastZoom) > 0.1f * m_lastZoom) {
            chooseFor(eye, zoom);
        }
    }
}

void SceneryLod::chooseFor(const glm::vec3& eye, float zoom) {
    m_lastEye = eye;
    m_lastZoom = std::max(zoom, 1.0f);
    for (Entry& e : m_entries) {
        eng::MeshRenderer* renderer = e.renderer.get();
        if (!renderer) {
            continue;
        }
        // Zoom shortens the distance: a 20-degree view gives zoom 3.27, so a tree 200 m away
        // counts as 61 m.
        const float d = glm::length(glm::vec2(eye.x - e.at.x, eye.z - e.at.z)) / m_lastZoom;
        int level = d < e.switchAt[0] ? 0 : d < e.switchAt[1] ? 1 : 2;
        // A missing coarse mesh falls back to the next finer one; level 0 has no fallback.
        while (level > 0 && !e.meshes[static_cast<std::size_t>(level)]) {
            --level;
        }
        if (level != e.shown) {
            e.shown = level;
            renderer->setMesh(e.meshes[static_cast<std::size_t>(level)]);
        }
    }
}

} // namespace game

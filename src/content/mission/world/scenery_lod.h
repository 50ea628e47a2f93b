// SceneryLod: levels of detail for scenery drawn by MeshRenderers — terrain chunks and trees. Each
// entry has up to three meshes, finest first, and the distances at which the next coarser one takes
// over; the entry's renderer shows the mesh for the main camera's distance to the entry's point,
// divided by the camera's zoom (a scope's narrow view magnifies what it sees, so it sees the finer
// meshes farther away). Meshes are swapped only when the camera has moved a few metres or zoomed
// since the last choice. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <vector>

namespace eng {
class MeshRenderer;
}

namespace game {

class SceneryLod : public eng::Component {
public:
    // meshes: finest first (missing coarser levels may be null); switchAt: metres, ascending.
    void add(eng::MeshRenderer* renderer, std::array<std::shared_ptr<eng::Mesh>, 3> meshes,
             const glm::vec3& at, std::array<float, 2> switchAt);
    // Chooses every entry's mesh for a viewpoint now; zoom >= 1 is the view's magnification over a
    // plain 60-degree one.
    void chooseFor(const glm::vec3& eye, float zoom = 1.0f);
    std::size_t size() const { return m_entries.size(); }

protected:
    void lateUpdate() override;

private:
    struct Entry {
        eng::Ref<eng::MeshRenderer> renderer;
        std::array<std::shared_ptr<eng::Mesh>, 3> meshes;
        glm::vec3 at;
        std::array<float, 2> switchAt;
        int shown = -1;
    };
    std::vector<Entry> m_entries;
    glm::vec3 m_lastEye{1e9f};
    float m_lastZoom = 1.0f;
};

} // namespace game

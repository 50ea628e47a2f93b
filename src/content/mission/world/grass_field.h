// GrassField: the grass tufts round the camera. The ground near the main camera is divided into
// square cells; cells within the radius are filled with tufts (the same ones every time a cell comes
// back, from a seed per cell), cells that fall behind are emptied and reused. Tufts are instance sets
// faded out towards the radius by the foliage shader's dithered fade, so no edge shows. Density
// follows the land: lusher on moist ground, none under water or on steep rock or wet shore.
//
// The radius comes from the quality preset in force when the field is set up. Cells change only when
// the camera crosses a cell border, so frames in between do no work. Main thread only.
#pragma once

#include "content/mission/world/landform.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {
class MeshInstances;
}

namespace game {

class GrassField : public eng::Component {
public:
    static constexpr float kCellSize = 8.0f;

    // tufts: the tuft models (at least one); density: tufts per square metre on the best ground.
    void setUp(std::shared_ptr<const LandGrid> land, std::vector<std::shared_ptr<eng::Mesh>> tufts,
               const glm::vec4& tint, float density);
    float radius() const { return m_radius; }
    // Tufts in the filled cells now.
    std::size_t tuftCount() const;
    // Fills the cells round a point at once (the field does this itself for the main camera).
    void centreOn(const glm::vec3& point);

protected:
    void lateUpdate() override;

private:
    struct Cell {
        glm::ivec2 key{0};
        bool used = false;
        std::vector<eng::Ref<eng::MeshInstances>> sets; // one per tuft model
    };
    void fill(Cell& cell);
    void addCell(); // a free cell with an empty set per tuft model
    // The most tufts a cell gives one tuft model.
    std::size_t tuftsPerSet() const;

    std::shared_ptr<const LandGrid> m_land;
    std::vector<std::shared_ptr<eng::Mesh>> m_tufts;
    std::shared_ptr<eng::Material> m_material;
    float m_density = 1.0f;
    float m_radius = 30.0f;
    std::vector<Cell> m_cells;
    std::vector<std::vector<glm::mat4>> m_placements; // fill()'s lists, one per tuft model
    glm::ivec2 m_centre{1 << 30};
};

} // namespace game

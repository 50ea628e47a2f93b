/*
 * Plants grass in a patch of square cells that follows a point, using a pool made in advance.
 * setUp() fixes the reach, material and pool and must run first, as centreOn() returns at once
 * without land or tuft models. Late update passes the main camera's position to centreOn(), which
 * frees cells now out of range and has fill() plant the newly wanted ones. fill() scatters
 * candidates and lets water, slope and the land's masks decide which stay.
 */
#include "content/mission/world/grass_field.h"

#include "content/mission/world/plant_models.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_instances.h"
#include "engine/render/quality_settings.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace game {

void GrassField::setUp(std::shared_ptr<const LandGrid> land, std::vector<std::shared_ptr<eng::Mesh>> tufts,
                       const glm::vec4& tint, float density) {
    m_land = std::move(land);
    m_tufts = std::move(tufts);
    // Grass is among the most costly layers on a slow renderer, so its reach and thickness follow the
    // quality preset.
    const int level = eng::QualitySettings::level();
    m_radius = level == 0 ? 26.0f : level == 1 ? 38.0f : 55.0f;
    m_density = density * (level == 0 ? 0.6f : level == 1 ? 0.8f : 1.0f);
    m_material = eng::Material::create(eng::ShaderKind::Foliage, tint);
    m_material->name = "Grass";
    m_material->setMainTexture(plantAtlas());
    m_material->setVector("_Fade", {m_radius * 0.55f, m_radius, 0.0f, 0.0f});
    // A cell far outside any map, so the first centreOn() sees a change and fills the field.
    m_centre = glm::ivec2(1 << 30);
    // Every cell the radius can ever need is made now, so that walking about makes no objects.
    const int reach = static_cast<int>(std::ceil(m_radius / kCellSize));
    // A square of cells covers the round reach: 55 m / 8 m rounds up to 7, giving 15 x 15 = 225
    // cells.
    const auto cells = static_cast<std::size_t>((2 * reach + 1) * (2 * reach + 1));
    m_cells.reserve(cells);
    while (m_cells.size() < cells) {
        addCell();
        for (auto& set : m_cells.back().sets) {
            set->gameObject().setActive(false);
        }
    }
}

void GrassField::addCell() {
    Cell& cell = m_cells.emplace_back();
    for (const auto& mesh : m_tufts) {
        eng::GameObject* go = eng::GameObject::create("GrassCell", &transform());
        auto* set = go->addComponent<eng::MeshInstances>(mesh, m_material);
        set->castShadows = false;
        set->reserveInstances(tuftsPerSet());
        cell.sets.emplace_back(set);
    }
}

// Models take candidates in turn, so the added one covers the remainder of the division. At
// density 2 with three models, 8 x 8 x 2 = 128 candidates give 42 + 1 = 43.
std::size_t GrassField::tuftsPerSet() const {
    const auto candidates = static_cast<std::size_t>(kCellSize * kCellSize * m_density);
    return candidates / std::max<std::size_t>(m_tufts.size(), 1) + 1;
}

std::size_t GrassField::tuftCount() const {
    std::size_t n = 0;
    for (const Cell& cell : m_cells) {
        for (const auto& set : cell.sets) {
            if (const eng::MeshInstances* s = set.get(); s && cell.used) {
                n += s->count();
            }
        }
    }
    return n;
}

void GrassField::lateUpdate() {
    if (const eng::Camera* camera = eng::Camera::main()) {
        centreOn(camera->transform().position());
    }
}

void GrassField::centreOn(const glm::vec3& point) {
    if (!m_land || m_tufts.empty()) {
        return;
    }
    // Rounding down rather than towards zero keeps cells apart across the origin: x = -3 gives
    // cell -1, where a plain cast would give 0.
    const glm::ivec2 centre(static_cast<int>(std::floor(point.x / kCellSize)),
                            static_cast<int>(std::floor(point.z / kCellSize)));
    if (centre == m_centre) {
        return;
    }
    m_centre = centre;
    const int reach = static_cast<int>(std::ceil(m_radius / kCellSize));
    const auto wanted = [&](glm::ivec2 key) {
        // 0.71 of a cell is just over half its diagonal (5.68 m against 5.66 m), so a cell counts
        // even when only its corner comes within the radius.
        const glm::vec2 mid = (glm::vec2(key) + 0.5f) * kCellSize;
        return glm::length(mid - glm::vec2(point.x, point.z)) < m_radius + kCellSize * 0.71f;
    };
    // Freeing comes before filling so that the slots given up here can be taken again below.
    for (Cell& cell : m_cells) {
        if (cell.used && !wanted(cell.key)) {
            cell.used = false;
            for (auto& set : cell.sets) {
                if (eng::MeshInstances* s = set.get()) {
                    s->gameObject().setActive(false);
                }
            }
        }
    }
    for (int dz = -reach; dz <= reach; ++dz) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const glm::ivec2 key = centre + glm::ivec2(dx, dz);
            if (!wanted(key) || std::any_of(m_cells.begin(), m_cells.end(),
                                            [&](const Cell& c) { return c.used && c.key == key; })) {
                continue;
            }
            auto free = std::find_if(m_cells.begin(), m_cells.end(), [](const Cell& c) { return !c.used; });
            if (free == m_cells.end()) {
                addCell();
                free = m_cells.end() - 1;
            }
            free->key = key;
            free->used = true;
            fill(*free);
        }
    }
}

void GrassField::fill(Cell& cell) {
    const LandGrid& land = *m_land;
    // Unsigned arithmetic gives negative keys a well-defined wrap. Adding, dropping or reordering
    // draws from this generator changes where the tufts stand.
    std::mt19937 rng(static_cast<std::uint32_t>(cell.key.x) * 73856093u ^
                     static_cast<std::uint32_t>(cell.key.y) * 19349663u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // The lists are kept from cell to cell, and each set keeps its storage, so a refill allocates
    // nothing once the field has filled its cells a few times.
    std::vector<std::vector<glm::mat4>>& placements = m_placements;
    placements.resize(cell.sets.size());
    for (auto& list : placements) {
        list.clear();
        list.reserve(tuftsPerSet());
    }
    const int candidates = static_cast<int>(kCellSize * kCellSize * m_density);
    const glm::vec2 corner = glm::vec2(cell.key) * kCellSize;
    for (int i = 0; i < candidates; ++i) {
        const glm::vec2 p = corner + glm::vec2(unit(rng), unit(rng)) * kCellSize;
        const float keep = unit(rng);
        if (land.underWater(p, 0.35f) || land.slopeAt(p) > 0.42f) {
            continue;
        }
        // The chance of staying: 1 on fully moist ground away from the shore, 0.35 on the driest,
        // and 0.15 where both masks are 1.
        const float lush =
            (0.35f + 0.65f * land.maskAt(land.moisture, p)) * (1.0f - 0.85f * land.maskAt(land.shore, p));
        if (keep > lush) {
            continue;
        }
        glm::mat4 m =
            glm::translate(glm::mat4(1.0f), glm::vec3(p.x, land.heights.heightAt(p.x, p.y) - 0.04f, p.y));
        m = glm::rotate(m, unit(rng) * 6.2832f, glm::vec3(0, 1, 0));
        // Dealing by candidate number keeps each list within the tuftsPerSet() reserve. The
        // divisor is above zero because centreOn() turns back without tuft models.
        placements[static_cast<std::size_t>(i) % placements.size()].push_back(
            glm::scale(m, glm::vec3(0.7f + 0.6f * unit(rng))));
    }
    for (std::size_t k = 0; k < cell.sets.size(); ++k) {
        if (eng::MeshInstances* s = cell.sets[k].get()) {
            // Empty lists are assigned as well, or the slot would go on showing its last cell's
            // tufts.
            s->assignInstances(placements[k]);
            s->gameObject().setActive(true);
        }
    }
}

} // namespace game

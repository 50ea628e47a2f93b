#include "content/mission/world/world_map.h"

#include "content/box_geometry.h"
#include "content/mission/world/grass_field.h"
#include "content/mission/world/scenery_lod.h"
#include "content/mission/world/terrain_surface.h"
#include "dressing/water_motion.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_instances.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <limits>

namespace game {
namespace {

// The hunting ground's triangles for the navmesh: ground under the water is there (so the shore ends
// cleanly) but marked as not walkable.
void appendGround(const LandGrid& land, float half, eng::TriangleSoup& soup,
                  std::vector<std::uint8_t>& notWalkable) {
    const eng::Heightfield& hf = land.heights;
    const int lo = std::max(0, static_cast<int>((-half - hf.origin.x) / hf.cellSize));
    const int hi = std::min(hf.columns - 1, static_cast<int>((half - hf.origin.x) / hf.cellSize) + 1);
    const auto base = static_cast<std::uint32_t>(soup.vertices.size());
    const auto span = static_cast<std::uint32_t>(hi - lo + 1);
    for (int iz = lo; iz <= hi; ++iz) {
        for (int ix = lo; ix <= hi; ++ix) {
            soup.vertices.push_back(hf.origin + glm::vec3(static_cast<float>(ix) * hf.cellSize,
                                                          hf.sample(ix, iz),
                                                          static_cast<float>(iz) * hf.cellSize));
        }
    }
    const float wet = land.waterLevel - 0.25f;
    for (std::uint32_t z = 0; z + 1 < span; ++z) {
        for (std::uint32_t x = 0; x + 1 < span; ++x) {
            const std::uint32_t p00 = base + z * span + x, p10 = p00 + 1, p01 = p00 + span, p11 = p01 + 1;
            soup.indices.insert(soup.indices.end(), {p00, p01, p11, p00, p11, p10});
            const bool a =
                soup.vertices[p00].y < wet || soup.vertices[p01].y < wet || soup.vertices[p11].y < wet;
            const bool b =
                soup.vertices[p00].y < wet || soup.vertices[p11].y < wet || soup.vertices[p10].y < wet;
            notWalkable.push_back(a ? 1 : 0);
            notWalkable.push_back(b ? 1 : 0);
        }
    }
}

eng::TriangleSoup islandSoup(const LandGrid& land, const Landform::Island& island, glm::vec3& centre) {
    const eng::Heightfield& hf = land.heights;
    centre = {island.centre.x, land.waterLevel, island.centre.y};
    eng::TriangleSoup soup;
    const float reach = island.radius + 4.0f;
    for (int iz = 0; iz + 1 < hf.rows; ++iz) {
        for (int ix = 0; ix + 1 < hf.columns; ++ix) {
            const glm::vec3 p = hf.origin + glm::vec3(static_cast<float>(ix) * hf.cellSize, 0.0f,
                                                      static_cast<float>(iz) * hf.cellSize);
            if (glm::length(glm::vec2(p.x, p.z) - island.centre) > reach) {
                continue;
            }
            const auto at = [&](int x, int z) {
                return hf.origin +
                       glm::vec3(static_cast<float>(x) * hf.cellSize, hf.sample(x, z),
                                 static_cast<float>(z) * hf.cellSize) -
                       centre;
            };
            if (std::max({hf.sample(ix, iz), hf.sample(ix + 1, iz), hf.sample(ix, iz + 1),
                          hf.sample(ix + 1, iz + 1)}) < land.waterLevel - 0.5f) {
                continue;
            }
            const auto base = static_cast<std::uint32_t>(soup.vertices.size());
            soup.vertices.insert(soup.vertices.end(),
                                 {at(ix, iz), at(ix + 1, iz), at(ix, iz + 1), at(ix + 1, iz + 1)});
            soup.indices.insert(soup.indices.end(), {base, base + 2, base + 3, base, base + 3, base + 1});
        }
    }
    return soup;
}

std::shared_ptr<eng::Material> plantMaterial(const char* name, const glm::vec4& tint) {
    auto m = eng::Material::create(eng::ShaderKind::Foliage, tint);
    m->name = name;
    m->setMainTexture(plantAtlas());
    return m;
}

// Texture widths per frame: ripples that run about a metre a second at 60 frames a second.
constexpr float kRiverFlowPerFrame = 0.003f;

} // namespace

ClearGround levelGroundToKeepClear(const std::vector<LevelData>& levels, const std::string& map) {
    ClearGround clear;
    for (const LevelData& level : levels) {
        if (level.map != map) {
            continue;
        }
        clear.spots.push_back({level.spawn, 9.0f});
        for (const CreaturePlacement& c : level.creatures) {
            clear.spots.push_back({c.at, 4.0f});
            clear.lanes.push_back({level.spawn, c.at});
        }
        for (const glm::vec2& t : level.treasure) {
            clear.spots.push_back({t, 3.0f});
        }
        for (const glm::vec2& w : level.waypoints) {
            clear.spots.push_back({w, 3.0f});
        }
    }
    return clear;
}

glm::vec3 WorldObjects::waterNear(glm::vec2 xz) const {
    glm::vec3 best(0.0f);
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const glm::vec3& spot : waterSpots) {
        const float d = glm::length(glm::vec2(spot.x, spot.z) - xz);
        if (d < bestDistance) {
            bestDistance = d;
            best = spot;
        }
    }
    return best;
}

eng::NavMeshBuildSettings worldNavSettings() {
    eng::NavMeshBuildSettings nav;
    nav.cellSize = 0.9f;
    nav.cellHeight = 0.25f;
    nav.agentRadius = 0.6f;
    nav.agentHeight = 2.0f;
    nav.agentMaxClimb = 0.8f;
    nav.agentMaxSlope = 40.0f;
    // Small tiles: every tree and rock is a hole in the walkable area, and Recast's triangulation of a
    // tile's outline grows much faster than the number of holes in it.
    nav.tileSize = 24;
    return nav;
}

PreparedWorld prepareWorldMap(const WorldRequest& request, const std::function<void(float)>& progress) {
    const auto report = [&](float f) {
        if (progress) {
            progress(f);
        }
    };
    PreparedWorld w;
    const Landform& form = *request.landform;
    w.mapName = form.name;
    w.biome = request.biome;
    auto land = std::make_shared<LandGrid>(makeLandGrid(form, request.biome));
    report(0.2f);
    w.terrain = makeTerrainChunks(*land, request.biome);
    w.water = makeWaterSheets(*land, form.river, form.riverWidth);
    report(0.3f);
    w.scenery = scatterScenery(*land, request.biome, form.seed, request.keepClear, request.leanPlants);
    report(0.45f);

    eng::TriangleSoup soup;
    std::vector<std::uint8_t> notWalkable;
    // The navmesh covers the hunting ground and the foot of the mountains round it.
    float navHalf = form.playRadius + 15.0f;
    if (form.island) {
        // ... and the island, where the giant ape lives.
        const Landform::Island& is = *form.island;
        navHalf =
            std::max(navHalf, std::max(std::abs(is.centre.x), std::abs(is.centre.y)) + is.radius + 5.0f);
    }
    appendGround(*land, navHalf, soup, notWalkable);
    for (const auto& [centre, size] : obstacleBoxes(w.scenery)) {
        if (std::max(std::abs(centre.x), std::abs(centre.z)) < navHalf) {
            appendBox({centre, size, false}, soup, notWalkable);
        }
    }
    // Shipped baked, and kept between runs: building a map's navmesh is most of a mission load.
    w.navMesh = eng::buildNavMeshCached(
        soup, notWalkable, worldNavSettings(), [&](float f) { report(0.45f + 0.5f * f); }, &w.navMeshSource);
    if (form.island) {
        glm::vec3 centre;
        w.islandGround = islandSoup(*land, *form.island, centre);
        w.islandCentre = centre;
        const glm::vec2 c = form.island->centre;
        w.islandTop = {c.x, land->heights.heightAt(c.x, c.y), c.y};
        w.islandRadius = form.island->radius * 0.55f;
    }
    for (const Landform::Lake& lake : form.lakes) {
        w.waterSpots.push_back({lake.centre.x, form.waterLevel, lake.centre.y});
    }
    for (const glm::vec2& bend : form.river) {
        w.waterSpots.push_back({bend.x, form.waterLevel, bend.y});
    }
    w.land = std::move(land);
    report(1.0f);
    return w;
}

WorldObjects buildWorldMap(PreparedWorld& w, eng::GameObject* dressingRoot) {
    WorldObjects out;
    const eng::Heightfield& h = w.land->heights;
    out.terrain = eng::GameObject::create("Terrain");
    auto* lod = out.terrain->addComponent<SceneryLod>();
    const auto ground = makeTerrainMaterial(w.biome);
    // On Low (the software renderer's preset) the ground's coarser levels come nearer: there a far
    // chunk's finest triangles are a few pixels each, and llvmpipe shades a whole 4x4 block for every
    // triangle that touches one.
    const bool low = eng::QualitySettings::level() == 0;
    const std::array<float, 2> groundDetailFrom = low ? std::array{45.0f, 110.0f} : std::array{90.0f, 190.0f};
    for (const TerrainChunk& chunk : w.terrain) {
        eng::GameObject* go = eng::GameObject::create("TerrainChunk", &out.terrain->transform());
        auto* renderer = go->addComponent<eng::MeshRenderer>(chunk.lods[2], ground);
        // Far ground is flat enough from the sun's view that its coarse shadow is the same.
        lod->add(renderer, {chunk.lods[0], chunk.lods[1], chunk.lods[2]}, chunk.centre, groundDetailFrom);
        // The minimap sees the ground from high above, where the finest chunks' triangles would be a
        // pixel or two each: it draws copies at the middle detail, on the layer only it draws.
        eng::GameObject* map = eng::GameObject::create("MapChunk", &out.terrain->transform());
        map->setLayer(eng::layers::kMapMarker);
        map->addComponent<eng::MeshRenderer>(chunk.lods[1], ground)->castShadows = false;
    }
    out.terrain->addComponent<eng::HeightfieldCollider>(h.columns, h.rows, h.heights, h.cellSize, h.origin);
    out.terrain->setLayer(eng::layers::kGround);

    out.water = makeWaterMaterial(w.biome);
    if (w.water.still) {
        eng::GameObject* water = eng::GameObject::create("Water");
        water->setTag("Water");
        water->setLayer(eng::layers::kWater);
        auto* renderer = water->addComponent<eng::MeshRenderer>(w.water.still, out.water);
        renderer->castShadows = false;
    }
    if (w.water.flowing) {
        // The river's ripples run on by themselves; the lakes' follow the mission's water scroll.
        eng::GameObject* river = eng::GameObject::create("River");
        river->setTag("Water");
        river->setLayer(eng::layers::kWater);
        auto flowing = makeWaterMaterial(w.biome);
        flowing->name = "River";
        auto* renderer = river->addComponent<eng::MeshRenderer>(w.water.flowing, std::move(flowing));
        renderer->castShadows = false;
        river->addComponent<WaterMotion>()->motionSpeed = kRiverFlowPerFrame;
        out.river = river;
    }
    if (w.islandCentre) {
        // The flying reptiles settle on touching this object, so its collider is the island's own ground.
        eng::GameObject* island = eng::GameObject::create("DINOISLAND");
        island->transform().setPosition(*w.islandCentre);
        island->addComponent<eng::MeshCollider>(std::move(w.islandGround));
        island->setLayer(eng::layers::kGround);
        out.island = island;
        out.islandTop = w.islandTop;
        out.islandRadius = w.islandRadius;
    }
    out.waterSpots = w.waterSpots;

    eng::GameObject* root = dressingRoot ? dressingRoot : eng::GameObject::create("Scenery");
    out.dressing = root;
    const auto plants = plantMaterial("Plants", glm::vec4(1.0f));
    const auto dryPlants = plantMaterial("DryPlants", glm::vec4(1.7f, 1.3f, 0.8f, 1.0f));
    const auto rocks = eng::Material::create(eng::ShaderKind::Lit);
    rocks->name = "Rocks";
    auto* treeLod = root->addComponent<SceneryLod>();
    const auto materialOf = [&](const SceneryModel& model) {
        return !model.plant ? rocks : model.dryTint ? dryPlants : plants;
    };
    for (const SceneryPiece& piece : w.scenery.pieces) {
        const SceneryModel& model = w.scenery.models[static_cast<std::size_t>(piece.model)];
        eng::GameObject* go = eng::GameObject::create(piece.tree ? "Tree" : "Rock", &root->transform());
        const glm::mat4& m = piece.placement;
        const float scale = glm::length(glm::vec3(m[0]));
        go->transform().setPosition(glm::vec3(m[3]));
        go->transform().setRotation(glm::quat_cast(glm::mat3(m) / scale));
        go->transform().setLocalScale(glm::vec3(scale));
        // Scenery stops shots and keeps the kill camera's target views out of the trees.
        go->setLayer(eng::layers::kScenery);
        auto* renderer = go->addComponent<eng::MeshRenderer>(model.farMesh ? model.farMesh : model.mesh,
                                                             materialOf(model));
        if (model.farMesh) {
            // A big boulder keeps its fine facets farther away than a tree or a stone.
            const float farFrom = model.plant ? 45.0f : std::max(45.0f, 12.0f * scale);
            treeLod->add(renderer, {model.mesh, model.farMesh, nullptr}, glm::vec3(m[3]), {farFrom, 1e9f});
        }
        go->addComponent<eng::BoxCollider>(piece.boxSize, piece.boxCentre);
        if (piece.tree) {
            go->setTag("Trees");
        }
    }
    // Undergrowth only matters near the hunter; how near follows the quality preset.
    const int quality = eng::QualitySettings::level();
    const float reach = quality == 0 ? 60.0f : quality == 1 ? 90.0f : 125.0f;
    for (SceneryPatch& patch : w.scenery.patches) {
        const SceneryModel& model = w.scenery.models[static_cast<std::size_t>(patch.model)];
        eng::GameObject* go = eng::GameObject::create("Undergrowth", &root->transform());
        auto* set =
            go->addComponent<eng::MeshInstances>(model.mesh, materialOf(model), std::move(patch.placements));
        set->maxDrawDistance = reach;
        set->castShadows = false;
    }
    std::vector<std::shared_ptr<eng::Mesh>> grass;
    for (int index : w.scenery.grassModels) {
        grass.push_back(w.scenery.models[static_cast<std::size_t>(index)].mesh);
    }
    eng::GameObject* grassObject = eng::GameObject::create("Grass", &root->transform());
    auto* field = grassObject->addComponent<GrassField>();
    field->setUp(w.land, std::move(grass), glm::vec4(1.0f), w.scenery.grassDensity);
    return out;
}

} // namespace game

// World map: a mission's place, prepared and built — the land of a landform for one biome, its
// splatted terrain and water, the navmesh over the hunting ground (terrain, rocks and tree trunks as
// obstacles, lake and river beds not walkable), the scenery and, where the landform has one, the
// island object "DINOISLAND" whose collider is the island's ground.
//
// prepareWorldMap() is the heavy half and runs on the scene's loading thread; buildWorldMap() makes
// the scene objects on the main thread at activation. The grass round the player is a GrassField
// (grass_field.h) fed from the same land.
#pragma once

#include "content/mission/level_data.h"
#include "content/mission/world/landform.h"
#include "content/mission/world/scenery_scatter.h"
#include "content/mission/world/terrain_surface.h"
#include "engine/core/geometry.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/render/material.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class GameObject;
}

namespace game {

struct WorldRequest {
    const Landform* landform = nullptr; // must be set
    Biome biome = Biome::Forest;
    // Where the scenery leaves the ground free.
    ClearGround keepClear;
    // Trees with fewer leaf cards (see makePlant), for the Low preset: on a software renderer the
    // layered cards of the crowns are most of a frame's cost.
    bool leanPlants = false;
};

struct PreparedWorld {
    std::string mapName;
    Biome biome = Biome::Forest;
    std::shared_ptr<const LandGrid> land;
    std::vector<TerrainChunk> terrain;
    WaterSheets water; // both null on a dry map
    SceneryLayout scenery;
    eng::NavMeshData navMesh;
    eng::NavCacheReport navMeshSource;     // built, or read from the player's cache or the shipped bake
    std::optional<glm::vec3> islandCentre; // at the water line
    eng::TriangleSoup islandGround;        // around islandCentre, in its local space
    glm::vec3 islandTop{0.0f};             // the middle of its plateau
    float islandRadius = 0.0f;             // of the plateau
    std::vector<glm::vec3> waterSpots;     // lake centres and river bends, at the water line
};

// The ground the scenery of a map keeps clear: every spawn, creature, chest and waypoint of the levels
// played on it, and a shooting lane from each spawn to each of its level's creatures, so that the first
// shot of a hunt has an open line (and the kill camera room to ride beside the bullet).
ClearGround levelGroundToKeepClear(const std::vector<LevelData>& levels, const std::string& map);

// progress gets fractions in [0, 1].
PreparedWorld prepareWorldMap(const WorldRequest& request, const std::function<void(float)>& progress = {});

// The navmesh settings of every map (the level check uses the same).
eng::NavMeshBuildSettings worldNavSettings();

struct WorldObjects {
    eng::GameObject* terrain = nullptr;
    eng::GameObject* dressing = nullptr;  // the biome's scenery root (left active)
    std::shared_ptr<eng::Material> water; // lakes and sea
    eng::GameObject* river = nullptr;     // the river's flowing water, or null
    eng::GameObject* island = nullptr;    // "DINOISLAND", or null on a map without one
    glm::vec3 islandTop{0.0f};
    float islandRadius = 0.0f;
    std::vector<glm::vec3> waterSpots;
    // The water spot nearest a map point (the origin at the water line on a dry map).
    glm::vec3 waterNear(glm::vec2 xz) const;
};

// Makes the terrain (heightfield collider), the water (lakes and sea, and the river, which flows by its
// own WaterMotion; both tagged "Water"), "DINOISLAND" and the scenery
// under dressingRoot (or a new root "Scenery" when null). Moves the scenery models out of prepared.
WorldObjects buildWorldMap(PreparedWorld& prepared, eng::GameObject* dressingRoot);

} // namespace game

// Scenery scatter: where a map's trees, rocks, cliffs and bushes stand for one biome, chosen from the
// land's slope, height, moisture and shore on a jittered grid, kept off the water and clear of the
// spots the levels use (spawns, creatures, chests, waypoints).
//
// Pure CPU work for the loading thread. The result names models by index into its own model list, so
// the main thread only makes objects and instance sets from it.
#pragma once

#include "content/mission/world/landform.h"
#include "content/mission/world/plant_models.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace game {

struct SceneryModel {
    std::shared_ptr<eng::Mesh> mesh;
    std::shared_ptr<eng::Mesh> farMesh; // trees and rocks: the coarse version shown from afar (else null)
    bool plant = true;                  // foliage material (else rock, lit)
    bool dryTint = false;               // plants: the sun-bleached shrub material of the desert
};

// A solid piece of scenery: its own scene object with a box collider (trees are tagged "Trees").
struct SceneryPiece {
    int model;
    glm::mat4 placement;
    glm::vec3 boxSize; // collider, in the piece's local space (unscaled)
    glm::vec3 boxCentre;
    bool tree;
};

// Undergrowth drawn as instance sets, one per patch and model.
struct SceneryPatch {
    int model;
    std::vector<glm::mat4> placements;
};

struct SceneryLayout {
    std::vector<SceneryModel> models;
    std::vector<SceneryPiece> pieces;
    std::vector<SceneryPatch> patches;
    // Grass models for the tufts round the player (indices into models), and how lush each biome is.
    std::vector<int> grassModels;
    float grassDensity = 1.0f; // tufts per square metre where the ground is best for grass
};

// Spots and lanes that must stay free of trees and rocks.
struct ClearGround {
    std::vector<glm::vec3> spots; // x, z, radius in metres
    std::vector<glm::vec4> lanes; // shooting lanes from (x, y) to (z, w), kLaneRadius either side
    static constexpr float kLaneRadius = 2.5f;
};

// leanPlants: the trees are made lean (see makePlant).
SceneryLayout scatterScenery(const LandGrid& land, Biome biome, int seed, const ClearGround& clear,
                             bool leanPlants = false);

// The navmesh obstacles of the solid pieces, as boxes in world space (centre, size; axis aligned).
std::vector<std::pair<glm::vec3, glm::vec3>> obstacleBoxes(const SceneryLayout& layout);

} // namespace game

// Mission wildlife: the self-driven creatures that roam a mission scene beside the level's hunted
// targets. They are no targets (the level's kill count never sees them), but they notice, chase and bite
// the player like any predator, pay 100 coins when shot dead and are gone 5 s later.
//
// The dinosaurs are a pair of utahraptors (bigger and darker than the hunted raptor) and a roaring
// tyrannosaur (DinoAI, the tyrannosaur's attack calling RexRoar::Roar), the giant ape on the island
// "DINOISLAND" (KingKongAI) and two flying reptiles (PteraAi) that drift between waypoints over the island,
// one of them resting on it at the start, and dive at a player who comes near. The animals are a wolf pair, a
// bear and two deer that never attack (AnimalAI).
//
// Wildlife never looks like the quarry: a kind the level hunts is left out of its wildlife, so that
// every creature of the briefing's kind is one that counts. On the first kCalmLevels levels of a mode a
// new player's first minutes belong to the hunt: the walkers start and wander only where they cannot
// notice a player at the spawn (their look distance and a margin away from it); later, their rounds
// may bring them by.
//
// Each creature root carries, in child order: 0 "LabelPivot" (the distance label "Distance" inside it,
// the first child that the death reward hides), "footStep", "Attack" and "idle" (the creature-AI
// package's sound objects: steps by distance walked, attack cries, calls now and then; each active only
// in its look; the flier has none and calls from its root), then the body of its kind (colliders on
// the head and body layers). A CreatureSounds gives each its yelps and last cry. Waypoints live under
// objects of their own; all of it sits under one root "Wildlife". Call inside a mission scene's builder
// (main thread).
#pragma once

#include "platform/creature_ai.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class NavSystem;
} // namespace eng

namespace game {

// The ground under a map point (x, z), as a world position.
using GroundAt = std::function<glm::vec3(glm::vec2)>;

// Where the island is: the object named "DINOISLAND" whose collider is its ground, the centre of its
// top and its radius there.
struct IslandSite {
    eng::GameObject* island = nullptr;
    glm::vec3 top{0.0f};
    float radius = 0.0f;
};

// A stand-in island for a map that has none of its own: a low sandy plateau "DINOISLAND" on the ground
// at `at`, with its collider. The map's own island takes its place where the terrain makes one.
IslandSite buildIslandStandIn(const GroundAt& ground, glm::vec2 at, float radius);

enum class Wildlife { Dinosaurs, Animals };

struct LandGrid;

// The spawn round which the wildlife's haunts on the ground are laid out.
constexpr glm::vec2 kWildlifeLayoutSpawn{0.0f, -60.0f};

// Every haunt of the wildlife on the ground — where a creature starts and the waypoints it walks to —
// as laid out round kWildlifeLayoutSpawn. The island's haunts are placed round the island instead.
std::vector<glm::vec2> wildlifeHaunts(Wildlife wildlife);

// Where a haunt lies on a map whose level spawns at `spawn`: moved with the spawn, kept inside the
// hunting ground, settled on the nearest dry, gentle ground and then on the navmesh point nearest to
// that, when nav has a mesh. A point on the ground.
glm::vec3 settleHaunt(const LandGrid& land, const eng::NavSystem* nav, glm::vec2 haunt, glm::vec2 spawn);

// What the level being played asks of its wildlife.
struct WildlifeLevel {
    glm::vec2 spawn{kWildlifeLayoutSpawn};
    bool keepClearOfSpawn = false;        // the first kCalmLevels levels of a mode
    std::vector<std::string> huntedKinds; // the level's quarry, by kind name
};

// How far beyond its look distance a walker keeps from the spawn of a level that keeps clear of it.
constexpr float kSpawnClearanceMargin = 20.0f;
// The levels of a mode, counted from the first, whose wildlife keeps its rounds clear of the spawn.
constexpr int kCalmLevels = 2;

// Builds the wildlife under a new root "Wildlife" and returns it. kinds are the creature kinds of
// data/creatures.json (a missing kind leaves its creatures out, with an error naming it); island is where
// the ape and the fliers live (dinosaurs only; without one they are left out).
eng::GameObject* buildWildlife(Wildlife wildlife, const std::vector<eng::CreatureKind>& kinds,
                               const GroundAt& ground, const std::optional<IslandSite>& island,
                               const WildlifeLevel& level = {});

// What the wildlife of the running scene has done so far. Counts survive a creature only while it is
// in the scene: one removed after its death takes its counts with it.
struct WildlifeTally {
    int creatures = 0;
    int noticed = 0;
    int bites = 0;
    float damage = 0.0f;
};
WildlifeTally wildlifeTally();

} // namespace game

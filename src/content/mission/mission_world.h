// Mission world: the place a mission scene prepares for a level — the map the level names, in the
// environment the player chose, with the ground that the mode's levels on that map keep clear — and
// every such place the scenes can ask for, which is what the build bakes the navmeshes of.
//
// One function makes the request for the scenes and for the bake, so that a shipped navmesh is made
// from the very input a mission builds it from.
#pragma once

#include "content/mission/level_data.h"
#include "content/mission/world/world_map.h"

#include <string>
#include <vector>

namespace game {

// The world of the level at index level of a mode's levels (clamped to the list); without levels, the
// first map with nothing kept clear.
WorldRequest missionWorldRequest(const std::vector<LevelData>* levels, int level, Biome biome,
                                 bool leanPlants);

struct MissionWorld {
    std::string label; // "Dino_Mode on Isla Bay (Snow)"
    WorldRequest request;
};

// Every world the mission scenes of every mode can prepare from these levels: each map a mode's levels
// use, in each environment. Modes that play the same levels share their worlds. The Low preset's lean
// trees change the leaf cards only, not the ground or the obstacles, so the requests are made with
// full trees and stand for both.
std::vector<MissionWorld> everyMissionWorld(const LevelCatalogue& levels);

} // namespace game

// The game's object layers, in one table: the physics layers that colliders sit on and hits report
// (what a shot strikes, what a camera sweep or a ray skips), and the layers that only cameras cull by.
// Every folder that puts an object on a layer or reads the layer of a hit takes the number from here.
#pragma once

#include "engine/physics/physics_types.h"

namespace eng::layers {

// Physics.
inline constexpr int kIgnoreRaycast =
    kIgnoreRaycastLayer;                 // 2: dead creatures, ragdoll bones, the drone's own body
inline constexpr int kCreatureBody = 6;  // a creature's body box: a body shot
inline constexpr int kChest = 7;         // chests: a shot opens them
inline constexpr int kScenery = 8;       // trees and rocks: they block target-side cameras
inline constexpr int kGround = 9;        // the terrain and the island: hills hide things from cameras
inline constexpr int kCreatureHead = 19; // a creature's head sphere: a head shot

// Cameras only.
inline constexpr int kWater = 4;      // lakes and rivers (no collider: shots find water by its tag)
inline constexpr int kGunStage = 10;  // the menu's gun stage, seen by its own camera
inline constexpr int kMapMarker = 12; // seen only by the minimap camera: its markers, its copy of the ground
inline constexpr int kShowcase = 23;  // the creature showcase stage, seen by its own camera

} // namespace eng::layers

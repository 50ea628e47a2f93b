// The drone mode's player: the armed drone with its follow camera, its gun and its HUD readouts.
//
// buildDroneRig makes the drone of drone_flight.h at a world position and heading, hovering, kept inside
// the level's limits, with the player body (FirstPersonPlayer: the mission's "player", whose hit points
// the drone mode never lowers), the gun (DroneShooting with the 3D crosshair, the muzzle flash, the
// flesh and ground effects and the gun's sound; the data below), the PlayerShootingController that
// hands the last kill to the kill camera (its minimum distance under the gun's 25-unit gate), and the
// view "FPS_Camera" (Camera, audio listener, DroneFollowCamera). addDroneHud lays the climb controls on
// the touch-controls panel and the altitude readout on the HUD. Call inside a scene builder.
#pragma once

#include <glm/glm.hpp>

namespace eng {
class GameObject;
class Transform;
} // namespace eng

namespace game {

// The gun's designer values: a heavier round than the default 10 at a faster rate, so that an
// Allosaurus of 200 takes eight seconds of fire rather than twenty.
inline constexpr float kDroneGunDamage = 25.0f;
inline constexpr float kDroneGunInterval = 0.3f; // seconds between rounds
inline constexpr float kDroneGunRange = 250.0f;
inline constexpr float kDroneHoverHeight = 14.0f;       // metres above the spawn at the start
inline constexpr float kDroneKillCameraMinimum = 12.0f; // the shooting controller's own minimum

struct DroneRigParts {
    eng::GameObject* drone = nullptr;  // the root: flight, gun, player body, shooting controller
    eng::GameObject* camera = nullptr; // "FPS_Camera"
};

// levelHalfSize: the drone stays within [-levelHalfSize, levelHalfSize] on x and z.
DroneRigParts buildDroneRig(const glm::vec3& spawn, float yawDegrees, float levelHalfSize);

// hudCanvas: the mission canvas; controlsPanel: the touch-controls panel on it.
void addDroneHud(const DroneRigParts& rig, eng::Transform& hudCanvas, eng::Transform& controlsPanel);

} // namespace game

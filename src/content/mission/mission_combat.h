// The combat side of a mission scene: the player's look-and-walk rig with its scoped rifle, the kill
// camera, and the mission chest template.
//
// The player rig (buildPlayerRig) is the body object "Player" (FirstPersonPlayer, a Rigidbody that only
// yaws through the look, PlayerMovementController), its pitch child "FPS_Camera" (the view Camera, the
// audio listener, the Scope with ScopeControls) and under that "FPS_Weapon" (FirstPersonWeapon with the
// guns, ShotHitResolution, PlayerShootingController with the bullet template and "BulletSpawn" at the
// muzzle) holding the first-person rifle model. The scope overlay is built alongside. The look is the
// PlayerMovementController alone; there is no CameraLook on the rig.
//
// buildKillCamera makes the scene's BulletTimeController with the standard candidates and the
// cinematic camera, hides `canvas` during a sequence, and points the rifle's PlayerShootingController
// at it. makeTreasureBoxTemplate is the chest GameManager places at a TreasurePosition: root
// "TreasureBOX" with DestoryChest and the layer-7 collider, child 0 "TreasureIcon" (the marker over the
// chest), child 1 "Chest" (BoxEffects, the second-to-last child the rifle's hit looks up), child 2
// "Base" — or, for the drone's gun, "Base" before "Chest", which is then the last child. Call inside a
// scene builder (main thread).
#pragma once

#include "engine/core/prefab.h"
#include "platform/shooter_kit.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class BulletTimeController;

struct PlayerRig {
    eng::GameObject* body = nullptr;   // "Player"
    eng::GameObject* camera = nullptr; // "FPS_Camera"
    eng::GameObject* weapon = nullptr; // "FPS_Weapon"
};

// Coins a mission chest credits.
inline constexpr int kTreasureReward = 250;

PlayerRig buildPlayerRig(const glm::vec3& at, const std::vector<eng::GunStats>& guns);

// canvas: the HUD object hidden while the cinematic camera shows. weapon: the rifle object of the rig.
BulletTimeController* buildKillCamera(eng::GameObject* canvas, eng::GameObject* weapon);

// Where the chest's BoxEffects sits among the root's children: the rifle looks at the second-to-last
// child of what it hits, the drone's gun at the last.
enum class ChestSlot { SecondToLast, LastChild };
eng::Prefab makeTreasureBoxTemplate(ChestSlot slot = ChestSlot::SecondToLast);

} // namespace game

// The kill camera's standard set-up, for the mission scenes: the visible bullet template, the camera
// path candidates (bullet-side passes for short, middle and long shots on either side of the bullet,
// and target-side views around the creature), their dolly templates, and the cinematic camera that
// carries the brain. Paths are authored in the anchor's space: +Z along the bullet's flight, so at the
// target -Z looks back toward the shooter. Main thread only.
#pragma once

#include "engine/core/prefab.h"
#include "platform/physics_layers.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {
class CameraBrain;
class Transform;
} // namespace eng

namespace game {

class BulletTimeController;

struct KillCameraRigOptions {
    std::vector<int> blockingLayers{eng::layers::kScenery}; // layers that block a target-side camera
    float fieldOfView = 45.0f;                              // of the cinematic virtual cameras, degrees
    float targetDollySpeed = 1.0f;                          // units per second along the target-side paths
};

// Root "Bullet" with Bullet: child 0 "Visual" (brass body, spinning) holding "Cap" and "Shell", each
// with a Rigidbody without gravity until it is shed.
eng::Prefab makeBulletTemplate();
// A path template whose root carries a SmoothPath through the points.
eng::Prefab makePathTemplate(std::string name, std::vector<glm::vec3> points);
// A dolly template: root with DollyCart (speed) and CameraCartController (followTarget), child
// "VirtualCamera" with a VirtualCamera of the field of view.
eng::Prefab makeDollyTemplate(float speed, float fieldOfView);

// Creates the candidate objects under parent (null: roots) and appends them to the controller's
// bulletTackingSetup (bands (25, 60), (60, 150), (150, 100000) units, two sides each) and
// enemyTrackingSetup (three views).
void buildKillCameraCandidates(BulletTimeController& controller, eng::Transform* parent,
                               const KillCameraRigOptions& options = {});

// The cinematic camera: object "KillCamera" (inactive) with a Camera drawn over the player's view
// (depth 10) and the CameraBrain.
eng::CameraBrain* buildCinematicCamera();

} // namespace game

// PlayerShootingController: hands a kill shot to the visible bullet and the kill camera. It sits on the
// rifle object (and on the drone in the drone mode) and keeps no state; it applies no damage and plays
// no sound itself — the bullet delivers the damage when it arrives. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "platform/shooter_kit.h"

namespace game {

class Bullet;
class BulletTimeController;

class PlayerShootingController : public eng::Component {
public:
    eng::Ref<BulletTimeController> bulletTimeController; // null: the bullet flies without a camera
    eng::Prefab bulletTemplate;                          // root carries Bullet
    eng::Ref<eng::Transform> bulletSpawnTransform;       // null: this object's transform
    float shootingForce = 40.0f;                         // bullet speed, units per second
    // Least spawn-to-hit distance for a kill shot to be shown; keep it at most the 25-unit gate of the
    // hit resolution, or a kill shot could freeze a creature without launching a bullet.
    float minDistanceToPlayAnimation = 20.0f;

    // Launches a bullet from the spawn point toward hit.point carrying dmg and the blood effect object,
    // and starts the kill camera on it in the same frame. A hit nearer than minDistanceToPlayAnimation
    // does nothing. Returns the bullet, or null when none was made.
    Bullet* Shoot(const eng::ShotHit& hit, float dmg, eng::Transform* Blood);
};

} // namespace game

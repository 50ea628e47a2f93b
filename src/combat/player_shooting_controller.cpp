/*
 * Turns a resolved hit into a flying bullet: it checks the distance, instantiates the template at
 * the spawn pose, launches the bullet and hands it to the kill camera.
 */
#include "combat/player_shooting_controller.h"

#include "combat/bullet.h"
#include "combat/bullet_time_controller.h"
#include "engine/core/game_object.h"

namespace game {

Bullet* PlayerShootingController::Shoot(const eng::ShotHit& hit, float dmg, eng::Transform* Blood) {
    eng::Transform& spawn = bulletSpawnTransform ? *bulletSpawnTransform : transform();
    // With the default of 20, a hit at 19.9 units returns null and one at exactly 20 goes on.
    if (glm::distance(hit.point, spawn.position()) < minDistanceToPlayAnimation) {
        return nullptr;
    }
    eng::GameObject* made = bulletTemplate.instantiate(spawn.position(), spawn.rotation());
    Bullet* bullet = made ? made->getComponent<Bullet>() : nullptr;
    if (!bullet) {
        return nullptr;
    }
    eng::Transform* hitObject = hit.object ? &hit.object->transform() : nullptr;
    bullet->Launch(shootingForce, hitObject, hit.point, dmg, Blood);
    // Follows Launch, so the camera gets a bullet already under way.
    if (BulletTimeController* camera = bulletTimeController.get()) {
        camera->StartSequence(bullet, hit.point);
    }
    return bullet;
}

} // namespace game

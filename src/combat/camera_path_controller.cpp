#include "combat/camera_path_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "platform/camera_rig.h"

#include <algorithm>

namespace game {

bool BulletPathController::CheckIfPathISClear(eng::Transform& target, float distance,
                                              const glm::quat& orientation) {
    eng::BoxCollider* box = boxCollider.get();
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    if (!box || !physics) {
        return true;
    }
    const glm::vec3 centre = target.transformPoint(box->center());
    eng::RaycastHit hit;
    return !physics->boxCast(centre, box->size() * 0.5f, target.forward(), orientation, distance, hit, ~mask);
}

bool EnemyPathController::CheckIfPathISClear(eng::Transform& target, float /*distance*/,
                                             const glm::quat& orientation) {
    eng::BoxCollider* box = boxCollider.get();
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    if (!box || !physics) {
        return true;
    }
    const glm::vec3 centre = target.position() + box->center();
    std::vector<eng::Collider*> found;
    physics->overlapBox(centre, box->size() * 0.5f, orientation, found, eng::kAllLayers);
    for (eng::Collider* c : found) {
        const int layer = c->gameObject().layer();
        if (std::find(excludedMasks.begin(), excludedMasks.end(), layer) != excludedMasks.end()) {
            eng::log::info(c->gameObject().name());
            eng::log::error("not free");
            return false;
        }
    }
    return true;
}

void CameraCartController::awake() {
    cart = getComponent<eng::DollyCart>();
    virtualCamera = getComponentInChildren<eng::VirtualCamera>(true);
}

void CameraCartController::InitDolly(eng::SmoothPath* dollyTrack, eng::Transform* target, float speed) {
    eng::DollyCart* c = cart.get();
    if (c) {
        if (speed != 0.0f) {
            c->speed = speed;
        }
        c->path = dollyTrack;
    }
    if (followTarget) {
        if (eng::VirtualCamera* cam = virtualCamera.get()) {
            cam->lookAt = target;
        }
    }
}

} // namespace game

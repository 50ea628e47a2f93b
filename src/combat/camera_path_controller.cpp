/*
 * Tests whether a camera path has room and a clear view, and sets up the dolly that rides it. Both
 * path types first query physics with their box, one by sweeping it and one by overlap, and then
 * share the same line-of-sight test. A missing box or physics world ends the test early as clear,
 * so the sight test is skipped as well.
 */
#include "combat/camera_path_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "platform/camera_rig.h"

#include <algorithm>

namespace game {

bool CameraPathController::keepsSubjectInSight(const glm::vec3& origin, const glm::quat& rotation,
                                               const glm::vec3& subject, const glm::vec3& travel) const {
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    if (!physics || viewPoints.empty() || sightBlockers == 0) {
        return true;
    }
    // The full length is needed before the first ray, as each sample's share of the travel is its
    // distance along the path divided by it.
    float length = 0.0f;
    for (std::size_t i = 1; i < viewPoints.size(); ++i) {
        length += glm::distance(viewPoints[i - 1], viewPoints[i]);
    }
    // Moves subject and camera by the same share of the travel, so the ray keeps its direction and
    // length and only its start shifts. With points 4 and 6 units apart and a travel of 100, the
    // samples lie at 0, 20, 40, 70 and 100.
    const auto seen = [&](const glm::vec3& point, float along) {
        const glm::vec3 moved = travel * (length > 0.0f ? along / length : 0.0f);
        const glm::vec3 from = subject + moved;
        const glm::vec3 toCamera = origin + moved + rotation * point - from;
        const float d = glm::length(toCamera);
        eng::RaycastHit hit;
        // A camera practically on the subject counts as seeing it, which also avoids dividing by a
        // zero length. The ray stops at the camera, so things behind it do not matter.
        return d < 1e-3f || !physics->raycast(from, toCamera / d, d, hit, sightBlockers);
    };
    float along = 0.0f;
    for (std::size_t i = 0; i < viewPoints.size(); ++i) {
        if (i > 0) {
            const float step = glm::distance(viewPoints[i - 1], viewPoints[i]);
            // Checked before along grows, so the midpoint lies half a step past the previous
            // point.
            if (!seen((viewPoints[i - 1] + viewPoints[i]) * 0.5f, along + step * 0.5f)) {
                return false;
            }
            along += step;
        }
        if (!seen(viewPoints[i], along)) {
            return false;
        }
    }
    return true;
}

bool BulletPathController::CheckIfPathISClear(eng::Transform& target, float distance,
                                              const glm::quat& orientation) {
    eng::BoxCollider* box = boxCollider.get();
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    if (!box || !physics) {
        return true;
    }
    const glm::vec3 centre = target.transformPoint(box->center());
    eng::RaycastHit hit;
    // The mask names the layers to ignore and is inverted for the query: a mask of 4 leaves out
    // layer 2 alone.
    if (physics->boxCast({.center = centre,
                          .halfExtents = box->size() * 0.5f,
                          .orientation = orientation,
                          .direction = target.forward(),
                          .maxDistance = distance,
                          .layerMask = ~mask},
                         hit)) {
        return false;
    }
    // The path rides under the bullet, offset by this candidate's own placement.
    return keepsSubjectInSight(target.transformPoint(transform().position()),
                               target.rotation() * transform().rotation(), target.position(),
                               target.forward() * distance);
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
    // Collects from all layers, because excludedMasks holds layer indices, which are compared one
    // by one below.
    physics->overlapBox(centre, box->size() * 0.5f, orientation, found, eng::kAllLayers);
    for (eng::Collider* c : found) {
        const int layer = c->gameObject().layer();
        if (std::find(excludedMasks.begin(), excludedMasks.end(), layer) != excludedMasks.end()) {
            eng::log::info(c->gameObject().name());
            eng::log::error("not free");
            return false;
        }
    }
    // The travel is zero as the target-side path does not move with its subject, so every ray
    // starts at the anchor.
    return keepsSubjectInSight(target.position(), orientation, target.position(), glm::vec3(0.0f));
}

void CameraCartController::awake() {
    cart = getComponent<eng::DollyCart>();
    virtualCamera = getComponentInChildren<eng::VirtualCamera>(true);
}

void CameraCartController::InitDolly(eng::SmoothPath* dollyTrack, eng::Transform* target, float speed) {
    eng::DollyCart* c = cart.get();
    if (c) {
        // Zero means no speed was worked out, so the template's value stays. The path is assigned
        // either way, and a null track replaces the template's path.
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

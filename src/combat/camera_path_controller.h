// Camera path candidates of the kill camera, and the dolly that rides one.
//
// A candidate is a scene object carrying a CameraPathController: the path template to copy, and a box
// (its BoxCollider's centre and size; keep that collider disabled, it only describes the space the
// camera needs) that a physics query checks for obstacles before the candidate is used. Bullet-side
// candidates sweep the box along the bullet's flight; target-side candidates look for blockers on
// listed layers around the target. The candidate object's own position and rotation are read as the
// offset of the path from its anchor. On top of its box, a candidate with viewPoints and sightBlockers
// set is clear only while the camera keeps its subject in sight along the whole ride: a path that would
// dip into a hillside, or put a hill between the camera and the bullet or the creature, is not used.
// Queries ignore trigger colliders. Without a PhysicsWorld every candidate counts as clear. Main thread
// only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace eng {
class BoxCollider;
class DollyCart;
class SmoothPath;
class VirtualCamera;
} // namespace eng

namespace game {

class CameraPathController : public eng::Component {
public:
    eng::Prefab path;                       // the smooth path template (root carries eng::SmoothPath)
    eng::Ref<eng::BoxCollider> boxCollider; // the space the camera needs; null: always clear
    // The points the camera passes, in the path's own space (those of the path template), and the layer
    // bits that hide the camera's subject from it (the ground, scenery). Either empty: sight not checked.
    std::vector<glm::vec3> viewPoints;
    std::uint32_t sightBlockers = 0;

    // Whether the space is free for a camera anchored at `target`. distance: units from the anchor to
    // the kill shot's hit point; orientation: rotation of the box.
    virtual bool CheckIfPathISClear(eng::Transform& target, float distance, const glm::quat& orientation) = 0;

protected:
    // Whether a camera riding viewPoints, placed at `origin` with `rotation`, sees `subject` from every
    // point: nothing on sightBlockers lies between them. `travel` is how far the path and its subject move
    // together during the ride (the bullet's flight), spread over the points by their distance along the
    // path. Also checks the midpoints between the points.
    bool keepsSubjectInSight(const glm::vec3& origin, const glm::quat& rotation, const glm::vec3& subject,
                             const glm::vec3& travel) const;
};

class BulletPathController : public CameraPathController {
public:
    std::uint32_t mask = 0; // layer bits the sweep ignores

    // Clear when a box swept `distance` along the anchor's forward from the box centre (carried from
    // the anchor's local space into the world) hits nothing on the layers outside `mask`, and the camera,
    // riding with the bullet over that distance, keeps it in sight.
    bool CheckIfPathISClear(eng::Transform& target, float distance, const glm::quat& orientation) override;
};

class EnemyPathController : public CameraPathController {
public:
    std::vector<int> excludedMasks; // plain layer indices (not bits) that block the camera

    // Not clear when a collider overlapping the box (centre = anchor position + box centre, in world
    // axes) lies on a listed layer: its object's name and then "not free" are logged. Nor when the camera,
    // on the path placed at the anchor with `orientation`, loses sight of the anchor. The distance is not
    // used.
    bool CheckIfPathISClear(eng::Transform& target, float distance, const glm::quat& orientation) override;
};

// On the root of a dolly template: the cart on the same object and the virtual camera among its
// descendants, found at creation.
class CameraCartController : public eng::Component {
public:
    bool followTarget = false;
    eng::Ref<eng::DollyCart> cart;
    eng::Ref<eng::VirtualCamera> virtualCamera;

    // Puts the cart on dollyTrack; a speed of 0 keeps the template's speed. With followTarget the
    // camera looks at target.
    void InitDolly(eng::SmoothPath* dollyTrack, eng::Transform* target, float speed);

protected:
    void awake() override;
};

} // namespace game

#include "app/fixed_view.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"

namespace game {
namespace {

// The ground under a map point: the highest collider a ray from far above meets, or 0 without physics.
glm::vec3 abovePlace(const ViewPlace& place) {
    constexpr float kTop = 2000.0f;
    float ground = 0.0f;
    if (eng::PhysicsWorld* physics = eng::PhysicsWorld::current()) {
        eng::RaycastHit hit;
        if (physics->raycast({place.x, kTop, place.z}, {0.0f, -1.0f, 0.0f}, 2.0f * kTop, hit)) {
            ground = hit.point.y;
        }
    }
    return {place.x, ground + place.height, place.z};
}

} // namespace

void FixedView::afterLateUpdate() {
    const glm::vec3 eye = abovePlace(m_spec.eye);
    const glm::vec3 target = abovePlace(m_spec.target);
    // Every camera that paints the screen's picture (the player's, a cut-scene's, the kill camera's), so
    // the view is held whichever of them is showing; overlays and map cameras keep their places.
    for (const eng::Ref<eng::Camera>& ref : eng::Camera::all()) {
        eng::Camera* camera = ref.get();
        if (!camera || camera->targetTexture || camera->orthographic ||
            camera->clearFlags == eng::CameraClear::DepthOnly) {
            continue;
        }
        eng::Transform& t = camera->gameObject().transform();
        t.setPosition(eye);
        if (glm::length(target - eye) > 1e-3f) {
            t.lookAt(target);
        }
    }
}

} // namespace game

#include "platform/drone_flight.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "platform/touch_controls.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The camera keeps this far from a surface that it was pulled in front of.
constexpr float kSurfaceGap = 0.15f;
// Nearer than this to the drone the camera stops closing in, whatever is in the way.
constexpr float kNearest = 1.2f;

} // namespace

void DroneFollowCamera::start() {
    if (const Camera* camera = getComponent<Camera>()) {
        m_fieldOfView = camera->fieldOfView();
    }
    snap();
}

void DroneFollowCamera::snap() {
    place(1.0f);
}

void DroneFollowCamera::lateUpdate() {
    if (const TouchControls* c = findWhileMissing(controls, m_controlsSearch)) {
        distance = std::clamp(distance + c->zoomInput() * zoomStep, minDistance, maxDistance);
        if (Camera* camera = getComponent<Camera>(); camera && m_fieldOfView > 0.0f) {
            const float wanted = c->scopeHeld() ? scopeFieldOfView : m_fieldOfView;
            const float fov = camera->fieldOfView();
            camera->setFieldOfView(fov +
                                   (wanted - fov) * (1.0f - std::exp(-10.0f * Time::unscaledDeltaTime())));
        }
    }
    place(1.0f - std::exp(-smoothing * Time::deltaTime()));
}

glm::vec3 DroneFollowCamera::wantedPosition() const {
    const DroneFlightController* drone = target.get();
    if (!drone) {
        return transform().position();
    }
    const glm::vec3 at = drone->transform().position();
    return at - drone->aimDirection() * distance + glm::vec3(0.0f, distance * heightRatio, 0.0f);
}

void DroneFollowCamera::place(float blend) {
    const DroneFlightController* drone = target.get();
    if (!drone) {
        return;
    }
    const glm::vec3 at = drone->transform().position();
    // Smooth towards the wanted place, then make sure nothing lies between the drone and the result:
    // the smoothing may lag the camera into a tree that the wanted place is clear of.
    glm::vec3 pos = glm::mix(transform().position(), wantedPosition(), std::clamp(blend, 0.0f, 1.0f));
    if (PhysicsWorld* physics = PhysicsWorld::current()) {
        const glm::vec3 span = pos - at;
        const float length = glm::length(span);
        RaycastHit hit;
        if (length > 1.0e-3f &&
            physics->sphereCast(at, collisionRadius, span / length, length, hit, obstacleLayers)) {
            pos = at + span / length * std::max(kNearest, hit.distance - kSurfaceGap);
        }
        // Never below the ground (or a roof) under the camera: probe from the drone's height down.
        const glm::vec3 probe{pos.x, std::max(pos.y, at.y) + 1.0f, pos.z};
        if (physics->raycast(probe, {0.0f, -1.0f, 0.0f}, probe.y - pos.y + groundClearance, hit,
                             obstacleLayers)) {
            pos.y = std::max(pos.y, hit.point.y + groundClearance);
        }
    }
    transform().setPosition(pos);
    transform().lookAt(at + drone->aimDirection() * lookAhead);
}

} // namespace eng

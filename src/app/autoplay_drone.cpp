#include "app/autoplay_drone.h"

#include "app/autoplay.h"
#include "app/autoplay_internal.h"
#include "drone/drone_shooting.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/game_manager.h"
#include "platform/creature_ai.h"
#include "platform/drone_flight.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <cmath>

namespace game::autoplay {

namespace {

constexpr float kTurnGain = 0.35f;       // share of the aim error turned per frame
constexpr float kMaxTurnPerFrame = 5.0f; // degrees
constexpr float kLookAhead = 14.0f;      // metres of flight path checked for obstacles
constexpr float kSlideAfter = 0.6f;      // seconds of hidden target before sliding round
constexpr float kSlideSwap = 5.0f;       // seconds of sliding one way before trying the other

// Where to aim at a creature: the middle of its body collider, else a metre above its feet.
glm::vec3 bodyPoint(eng::GameObject& root, eng::GameObject** bodyObject) {
    for (eng::Collider* c : root.getComponentsInChildren<eng::Collider>()) {
        if (c->gameObject().layer() == eng::layers::kCreatureBody) {
            *bodyObject = &c->gameObject();
            return c->transform().transformPoint(c->center());
        }
    }
    *bodyObject = &root;
    return root.transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
}

// Whether the first thing the ray meets belongs to root's hierarchy.
bool meets(const glm::vec3& from, const glm::vec3& dir, float range, const eng::GameObject& root) {
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    eng::RaycastHit hit;
    return physics && physics->raycast(from, dir, range, hit) && hit.gameObject &&
           hit.gameObject->transform().root() == &root.transform();
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

} // namespace

float droneStride(float distance, float yawError) {
    if (distance < kStandoff - 8.0f) {
        return -1.0f;
    }
    if (std::abs(yawError) > 35.0f) {
        return 0.0f;
    }
    if (distance > kStandoff + 15.0f) {
        return 1.0f;
    }
    return distance > kStandoff + 4.0f ? 0.4f : 0.0f;
}

PilotFrame DronePilot::fly(GameManager& m, eng::Input& input, const PilotParts& parts) {
    eng::GameObject* body = m.player.get();
    auto* flight = body ? body->getComponent<eng::DroneFlightController>() : nullptr;
    auto* gun = body ? body->getComponent<DroneShooting>() : nullptr;
    if (!flight || !gun) {
        release(input);
        return PilotFrame::NoDrone;
    }
    const float dt = eng::Time::deltaTime();
    if (!parts.controls || dt <= 0.0f) {
        release(input);
        return PilotFrame::Flying;
    }

    // The nearest living dinosaur.
    eng::GameObject* target = nullptr;
    float nearest = 0.0f;
    int living = 0;
    const glm::vec3 drone = flight->transform().position();
    for (eng::GameObject* t : m.livingTargets()) {
        ++living;
        const float d = flatDistance(drone, t->transform().position());
        if (!target || d < nearest) {
            target = t;
            nearest = d;
        }
    }
    if (!target) {
        release(input);
        return PilotFrame::Flying;
    }
    eng::GameObject* bodyObject = nullptr;
    const glm::vec3 aim = bodyPoint(*target, &bodyObject);
    const eng::Transform& muzzle = gun->origin ? *gun->origin : flight->transform();
    const glm::vec2 error = aimError(muzzle.position(), muzzle.forward(), aim);

    // Turn and tilt the gun onto it, in the look axes' units as the flight reads them.
    const glm::vec2 step = glm::clamp(error * kTurnGain, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    setAxis(input, "Mouse X", m_lookX, step.x / flight->yawPerLookUnit);
    setAxis(input, "Mouse Y", m_lookY, step.y / flight->pitchPerLookUnit);

    // Sight: what hides the target from the gun makes the drone slide round it.
    const glm::vec3 toAim = aim - muzzle.position();
    const bool seen = meets(muzzle.position(), glm::normalize(toAim), glm::length(toAim) + 3.0f, *target);
    m_hiddenFor = seen ? 0.0f : m_hiddenFor + dt;
    if (m_hiddenFor > kSlideAfter + kSlideSwap) {
        m_slide = -m_slide;
        m_hiddenFor = kSlideAfter;
    }
    const bool sliding = m_hiddenFor > kSlideAfter && nearest < kStandoff + 25.0f;
    setAxis(input, "Horizontal", m_side, sliding ? m_slide : 0.0f);

    // The last kill must come from far enough for the kill camera: back off before the lethal shot.
    const auto* ai = target->getComponent<eng::CreatureAI>();
    const bool lethal = gun->damageAmt >= static_cast<float>(ai->health);
    const float gateDistance = glm::distance(drone, bodyObject->transform().position());
    const bool tooNearForTheLast = lethal && living == 1 && gateDistance < kKillCameraDistance;
    float forward = droneStride(nearest, error.x);
    if (tooNearForTheLast) {
        forward = -1.0f;
    }

    // Height: within its band over the ground, and over whatever lies ahead on the flight path.
    bool up = flight->altitude() < kMinAltitude;
    bool down = flight->altitude() > kMaxAltitude;
    const glm::vec3 v = flight->velocity();
    const glm::vec3 path =
        glm::length(glm::vec2(v.x, v.z)) > 1.0f ? glm::normalize(glm::vec3(v.x, 0.0f, v.z)) : glm::vec3(0.0f);
    eng::RaycastHit hit;
    if (path != glm::vec3(0.0f) && eng::PhysicsWorld::current() &&
        eng::PhysicsWorld::current()->sphereCast(drone, 1.2f, path, kLookAhead, hit,
                                                 flight->obstacleLayers) &&
        hit.gameObject && hit.gameObject->transform().root() != &target->transform()) {
        up = true;
        down = false;
        forward *= 0.3f;
    }
    setAxis(input, "Vertical", m_forward, forward);
    setKey(input, 0, up);
    setKey(input, 1, down && !up);

    // Fire while the gun's own ray is on the target.
    const bool onTarget = meets(muzzle.position(), muzzle.forward(), gun->Range, *target);
    if (m_stopAt == "crosshair" && onTarget && seen) {
        return PilotFrame::Screenshot;
    }
    if (m_stopAt == "drone") {
        // The wheel brings the follow camera in, as a person zooms to look at the drone.
        const eng::DroneFollowCamera* follow = parts.followCamera;
        if (follow && follow->distance > follow->minDistance + 0.01f) {
            input.injectWheel(1.0f);
        } else if (follow && (m_closeFor += dt) > 1.5f) {
            return PilotFrame::Screenshot;
        }
    }
    setFire(input, onTarget && !tooNearForTheLast);
    return PilotFrame::Flying;
}

void DronePilot::setKey(eng::Input& input, int which, bool down) {
    bool& held = which == 0 ? m_up : m_down;
    if (held != down) {
        input.injectKey(which == 0 ? eng::Key::Space : eng::Key::Q, down);
        held = down;
    }
}

void DronePilot::setFire(eng::Input& input, bool down) {
    if (m_fire != down) {
        input.injectMouseButton(0, down);
        m_fire = down;
    }
}

void DronePilot::release(eng::Input& input) {
    setAxis(input, "Vertical", m_forward, 0.0f);
    setAxis(input, "Horizontal", m_side, 0.0f);
    setAxis(input, "Mouse X", m_lookX, 0.0f);
    setAxis(input, "Mouse Y", m_lookY, 0.0f);
    setKey(input, 0, false);
    setKey(input, 1, false);
    setFire(input, false);
}

} // namespace game::autoplay

/*
 * Simulates a wheeled vehicle on a single rigidbody, with one downward ray per wheel, and carries
 * a driver object in it. The "Act" message seats a driver and unseat() releases it. While someone
 * is seated, update() turns input into m_throttle and m_steer, which fixedUpdate() converts into
 * suspension, drive, brake and grip forces. In return, fixedUpdate() leaves each wheel's contact
 * and compression behind for update() to place the visuals.
 */
#include "platform/vehicle.h"

#include "engine/audio/footstep_sounds.h"
#include "engine/audio/sound_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kCoastDrag = 0.08f; // share of the wheel's rolling speed lost per second without throttle

} // namespace

void VehicleController::awake() {
    m_body = getComponent<Rigidbody>();
    // The engine's loop sounds from the bonnet; update() sets its revs.
    auto* engine = gameObject().addComponent<SoundLoop>("engine_loop", 0.0f);
    engine->spatialBlend = 1.0f;
    engine->minDistance = 6.0f;
    engine->glideSeconds = 0.25f;
    m_engineSound = engine;
}

void VehicleController::receiveMessage(std::string_view message, GameObject* argument) {
    // A second "Act" while seated must do nothing: it would clear the list below and leave the
    // first driver's parts switched off for good.
    if (message != "Act" || !argument || m_driver) {
        return;
    }
    m_driver = argument;
    // The driver rides along: its own body would fight the chassis, so it goes to sleep until it gets out.
    m_disabledDriverParts.clear();
    for (Rigidbody* rb : argument->getComponentsInChildren<Rigidbody>()) {
        // Only parts that were on are remembered, so unseat() does not switch on something that
        // was already off before boarding.
        if (rb->enabled()) {
            rb->setEnabled(false);
            m_disabledDriverParts.emplace_back(rb);
        }
    }
    for (Collider* c : argument->getComponentsInChildren<Collider>()) {
        if (c->enabled()) {
            c->setEnabled(false);
            m_disabledDriverParts.emplace_back(c);
        }
    }
    // Nor does it walk: riding along must not sound like footsteps.
    for (FootstepSounds* steps : argument->getComponentsInChildren<FootstepSounds>()) {
        if (steps->enabled()) {
            steps->setEnabled(false);
            m_disabledDriverParts.emplace_back(steps);
        }
    }
    Transform& at = seat ? *seat : transform();
    argument->transform().setParent(&at, false);
    argument->transform().setLocalPosition(glm::vec3(0.0f));
    argument->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void VehicleController::unseat() {
    // Fetched before the reset, which would otherwise lose the object that still has to be put
    // down.
    GameObject* driver = m_driver.get();
    m_driver.reset();
    m_throttle = m_steer = 0.0f;
    if (!driver) {
        return;
    }
    // The exit point is 2.2 units to the left. The ray starts 3 above it and runs 10 down, so it
    // finds ground up to 7 below; on a miss the driver keeps the vehicle's height.
    glm::vec3 out = transform().position() - transform().right() * 2.2f;
    if (PhysicsWorld* physics = PhysicsWorld::current()) {
        RaycastHit hit;
        if (physics->raycast(out + glm::vec3(0.0f, 3.0f, 0.0f), {0.0f, -1.0f, 0.0f}, 10.0f, hit)) {
            out.y = hit.point.y;
        }
    }
    const glm::vec3 f = transform().forward();
    driver->transform().setParent(nullptr, false);
    driver->transform().setPosition(out);
    // Only the heading is kept, so a driver leaving a tilted vehicle stands upright. A forward of
    // (1, 0, 0) gives a yaw of 90 degrees.
    driver->transform().setRotation(quatFromEuler({0.0f, glm::degrees(std::atan2(f.x, f.z)), 0.0f}));
    // Parts wake only after the move, otherwise the driver's colliders would come back inside the
    // chassis. A part destroyed during the ride is skipped.
    for (const Ref<Component>& part : m_disabledDriverParts) {
        if (Component* c = part.get()) {
            c->setEnabled(true);
        }
    }
    m_disabledDriverParts.clear();
}

// Signed speed along the vehicle's nose: negative in reverse, unaffected by sideways sliding, and
// 0 without a body.
float VehicleController::speed() const {
    const Rigidbody* body = m_body.get();
    return body ? glm::dot(body->velocity(), transform().forward()) : 0.0f;
}

int VehicleController::groundedWheels() const {
    return static_cast<int>(
        std::count_if(wheels.begin(), wheels.end(), [](const Wheel& w) { return w.grounded; }));
}

void VehicleController::update() {
    if (m_driver) {
        m_throttle = std::clamp(Input::getAxis("Vertical"), -1.0f, 1.0f);
        m_steer = std::clamp(Input::getAxis("Horizontal"), -1.0f, 1.0f);
    } else {
        m_throttle = m_steer = 0.0f;
    }
    // The engine idles while someone sits in, revs with the throttle and climbs with the road speed.
    if (SoundLoop* engine = m_engineSound.get()) {
        // The floor of 1 avoids dividing by a zero maxSpeed. At half of maxSpeed and full
        // throttle, pitch is 0.8 + 0.65 + 0.15 = 1.6 and volume is 0.45 + 0.3 + 0.1 = 0.85.
        const float speedShare = std::clamp(std::abs(speed()) / std::max(maxSpeed, 1.0f), 0.0f, 1.0f);
        engine->pitch = 0.8f + 1.3f * speedShare + 0.15f * std::abs(m_throttle);
        engine->volume = m_driver ? 0.45f + 0.3f * std::abs(m_throttle) + 0.2f * speedShare : 0.0f;
    }
    // Wheels sit where the suspension put them and roll with the ground speed.
    const float roll = glm::degrees(speed() * Time::deltaTime() / std::max(wheelRadius, 0.05f));
    for (Wheel& w : wheels) {
        if (Transform* v = w.visual.get()) {
            w.spin = std::fmod(w.spin + roll, 360.0f);
            // An unloaded wheel hangs the full suspensionRest below its mount; a fully compressed
            // one sits at the mount.
            const float drop = suspensionRest - w.compression;
            v->setLocalPosition(w.mount - glm::vec3(0.0f, drop, 0.0f));
            const float steer = w.steers ? m_steer * maxSteerDegrees : 0.0f;
            v->setLocalEulerAngles({w.spin, steer, 90.0f});
        }
    }
}

void VehicleController::fixedUpdate() {
    Rigidbody* body = m_body.get();
    PhysicsWorld* physics = PhysicsWorld::current();
    if (!body || !physics || !body->inPhysicsWorld() || body->isKinematic()) {
        return;
    }
    const float dt = Time::fixedDeltaTime();
    const Transform& t = transform();
    const glm::vec3 up = t.up();
    const glm::vec3 centre = t.position();
    // From the mount to the bottom of the tyre with the spring fully extended.
    const float reach = suspensionRest + wheelRadius;
    const float perWheelMass = body->mass() / static_cast<float>(wheels.size());
    const int driven = static_cast<int>(
        std::count_if(wheels.begin(), wheels.end(), [](const Wheel& w) { return w.driven; }));
    const float fwdSpeed = speed();

    for (Wheel& w : wheels) {
        const glm::vec3 mount = t.transformPoint(w.mount);
        RaycastHit hit;
        // The mount is inside the chassis box, which a ray starting inside it does not report.
        w.grounded = physics->raycast(mount, -up, reach, hit) && hit.rigidbody != body;
        if (!w.grounded) {
            w.compression = 0.0f;
            continue;
        }
        // With rest 0.3 and radius 0.4, reach is 0.7, so a hit at 0.55 compresses the spring by
        // 0.15.
        w.compression = std::clamp(reach - hit.distance, 0.0f, suspensionRest);
        const glm::vec3 pointVelocity =
            body->velocity() + glm::cross(body->angularVelocity(), mount - centre);
        const float closing = -glm::dot(pointVelocity, up);
        // Closing is positive while the mount sinks, so damping adds to the spring then and
        // subtracts on rebound. The floor of 0 keeps the ground from pulling the wheel down.
        const float load = std::max(0.0f, springRate * w.compression + damperRate * closing);
        body->addForceAtPosition(up * load, mount, ForceMode::Force);

        // Tyre forces act in the ground plane at the contact, lifted to the axle so they do not flip the
        // jeep.
        const glm::vec3 n = hit.normal;
        const float steerDeg = w.steers ? m_steer * maxSteerDegrees : 0.0f;
        glm::vec3 wheelForward = glm::angleAxis(glm::radians(steerDeg), up) * t.forward();
        // Removing the part along the normal keeps drive and braking parallel to a slope.
        wheelForward = glm::normalize(wheelForward - n * glm::dot(wheelForward, n));
        const glm::vec3 wheelRight = glm::normalize(glm::cross(n, wheelForward));
        const glm::vec3 at = hit.point + n * wheelRadius;

        float push = 0.0f;
        // An empty vehicle brakes itself. Throttle against the motion brakes only above 0.5, so at
        // -1 throttle a speed of 10 brakes, while 0.3 falls through to the engine and can change
        // direction.
        const bool braking = !m_driver || (m_throttle * fwdSpeed < 0.0f && std::abs(fwdSpeed) > 0.5f);
        if (braking) {
            const float rolling = glm::dot(pointVelocity, wheelForward);
            // The force that would cancel this wheel's share of the motion in exactly one step.
            // Clamping it to the limit brakes hard at speed without pushing past standstill.
            const float stop = -rolling * perWheelMass / dt;
            const float limit = brakeForce / static_cast<float>(wheels.size());
            push = std::clamp(stop, -limit, limit);
        } else if (w.driven && driven > 0 && std::abs(fwdSpeed) < maxSpeed) {
            push = engineForce * m_throttle / static_cast<float>(driven);
        }
        if (!braking && m_throttle == 0.0f) {
            push -= glm::dot(pointVelocity, wheelForward) * perWheelMass * kCoastDrag;
        }
        const float slip = glm::dot(pointVelocity, wheelRight);
        // Grip is limited by how hard the tyre is pressed onto the ground.
        const float gripLimit = load * 1.2f + 1.0f;
        // Sideways slip is cancelled the same way, scaled by sideGrip. A load of 3000 caps the
        // force at 3601; beyond that the tyre slides.
        const float side = std::clamp(-slip * perWheelMass * sideGrip / dt, -gripLimit, gripLimit);
        body->addForceAtPosition(wheelForward * push + wheelRight * side, at, ForceMode::Force);
    }
}

} // namespace eng

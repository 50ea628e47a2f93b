#include "platform/drone_flight.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_pointer_capture.h"
#include "engine/ui/ui_text.h"
#include "platform/touch_controls.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
// How hard the vertical loop closes on the wanted climb rate (1/s) and on the held height (1/s).
constexpr float kClimbGain = 5.0f;
constexpr float kHoldGain = 2.5f;
// Within this many metres of a limit the wanted speed towards it fades out.
constexpr float kLimitApproach = 12.0f;
// Impacts slower than this (m/s into the surface) are resting contact, not a knock-back.
constexpr float kKnockbackSpeed = 1.0f;

bool held(const Ref<Button>& button) {
    return button && button->isActiveAndEnabled() && button->state() == ButtonState::Pressed;
}

float fade(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

} // namespace

void DroneFlightController::awake() {
    m_body = getComponent<Rigidbody>();
    if (Rigidbody* body = m_body.get()) {
        body->setFreezeRotation(true);
        body->setDrag(airDrag);
        body->setUseGravity(true);
    }
    if (const auto* sphere = getComponent<SphereCollider>()) {
        m_radius = sphere->radius();
    }
    m_yaw = transform().eulerAngles().y;
}

void DroneFlightController::start() {
    // The drone aims with the mouse, as the rifle's rig does; panels still free the pointer.
    PointerCapture::setAimWanted(true);
}

void DroneFlightController::setHeading(float yawDegrees, float pitchDegrees) {
    m_yaw = yawDegrees;
    m_pitch = std::clamp(pitchDegrees, minPitch, maxPitch);
    transform().setRotation(quatFromEuler({0.0f, m_yaw, 0.0f}));
    if (Transform* g = gimbal.get()) {
        g->setLocalEulerAngles({m_pitch, 0.0f, 0.0f});
    }
}

glm::vec3 DroneFlightController::aimDirection() const {
    return quatFromEuler({m_pitch, m_yaw, 0.0f}) * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 DroneFlightController::velocity() const {
    const Rigidbody* body = m_body.get();
    return body ? body->velocity() : glm::vec3(0.0f);
}

bool DroneFlightController::controlsShown() {
    // A scene without touch controls (a test rig) flies from the devices alone.
    const TouchControls* c = findWhileMissing(controls, m_controlsSearch);
    return !c || c->isActiveAndEnabled();
}

void DroneFlightController::readInput() {
    m_move = glm::vec2(0.0f);
    m_climb = 0.0f;
    if (!controlsShown()) {
        return;
    }
    m_move = {Input::getAxisRaw("Horizontal"), Input::getAxisRaw("Vertical")};
    if (glm::length(m_move) > 1.0f) {
        m_move = glm::normalize(m_move);
    }
    // The bound keys and the shoulders, through the virtual buttons; the on-screen buttons too.
    const bool up = Input::getButton("Climb") || held(climbButton);
    const bool down = Input::getButton("Descend") || held(descendButton);
    m_climb = (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f);

    if (Time::deltaTime() > 0.0f) { // a paused game does not turn
        m_yaw += Input::getAxis("Mouse X") * yawPerLookUnit;
        m_pitch = std::clamp(m_pitch - Input::getAxis("Mouse Y") * pitchPerLookUnit, minPitch, maxPitch);
    }
}

void DroneFlightController::update() {
    readInput();
    setHeading(m_yaw, m_pitch);
    showTilt();
    if (Text* label = altitudeLabel.get()) {
        label->setText("ALT " + std::to_string(static_cast<int>(std::lround(m_altitude))) + " m");
    }
}

float DroneFlightController::probeGround(const glm::vec3& at) const {
    PhysicsWorld* physics = PhysicsWorld::current();
    RaycastHit hit;
    if (physics && physics->raycast(at, {0.0f, -1.0f, 0.0f}, kGroundProbe, hit, obstacleLayers)) {
        return hit.distance;
    }
    return kGroundProbe;
}

void DroneFlightController::fixedUpdate() {
    Rigidbody* body = m_body.get();
    if (!body || body->isKinematic()) {
        return;
    }
    const float dt = Time::fixedDeltaTime();
    m_sinceKnockback += dt;
    fly(*body, dt);
    sweepObstacles(*body, dt);
    keepInLimits(*body);
}

void DroneFlightController::fly(Rigidbody& body, float dt) {
    const glm::vec3 pos = transform().position();
    const glm::vec3 v = body.velocity();
    const float yaw = glm::radians(m_yaw);
    const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
    const glm::vec3 right{std::cos(yaw), 0.0f, -std::sin(yaw)};

    // Wanted horizontal velocity, faded out towards the level's edges.
    glm::vec3 wanted = (right * m_move.x + forward * m_move.y) * maxSpeed;
    if (wanted.x < 0.0f) {
        wanted.x *= fade((pos.x - limitsMin.x) / kLimitApproach);
    } else {
        wanted.x *= fade((limitsMax.x - pos.x) / kLimitApproach);
    }
    if (wanted.z < 0.0f) {
        wanted.z *= fade((pos.z - limitsMin.y) / kLimitApproach);
    } else {
        wanted.z *= fade((limitsMax.y - pos.z) / kLimitApproach);
    }

    // The lean gives the horizontal acceleration: it covers the air drag at the wanted speed and closes
    // the gap to it; the lean itself follows with the airframe's response.
    const glm::vec3 vh{v.x, 0.0f, v.z};
    glm::vec3 accel = wanted * airDrag + (wanted - vh) * speedGain;
    const float maxAccel = kGravity * std::tan(glm::radians(maxTilt));
    if (glm::length(accel) > maxAccel) {
        accel = glm::normalize(accel) * maxAccel;
    }
    const glm::vec2 tiltWanted{glm::dot(accel, right), glm::dot(accel, forward)};
    m_tilt += (tiltWanted - m_tilt) * (1.0f - std::exp(-tiltResponse * dt));
    const glm::vec3 horizontal = right * m_tilt.x + forward * m_tilt.y;

    // Vertical: the climb input sets the rate; centred, the controller holds the height it had.
    m_altitude = probeGround(pos);
    const float ground = pos.y - m_altitude;
    float climbRate = 0.0f;
    if (m_climb != 0.0f) {
        climbRate = m_climb * maxClimbRate;
        m_holding = false;
    } else {
        if (!m_holding) {
            m_holdHeight = pos.y;
            m_holding = true;
        }
        climbRate = std::clamp((m_holdHeight - pos.y) * kHoldGain, -maxClimbRate, maxClimbRate);
    }
    if (m_altitude < kGroundProbe) {
        if (m_altitude < minClearance) {
            climbRate = std::max(climbRate, (minClearance - m_altitude) * kHoldGain);
            m_holdHeight = std::max(m_holdHeight, ground + minClearance);
        }
        if (m_altitude > maxHeight) {
            climbRate = std::min(climbRate, (maxHeight - m_altitude) * kHoldGain);
            m_holdHeight = std::min(m_holdHeight, ground + maxHeight);
        }
    }
    const float vertical = std::max(0.0f, kGravity + (climbRate - v.y) * kClimbGain);

    // Thrust along the leaned body up, limited to what the rotors give; lift goes before lean.
    const float mass = body.mass();
    const float full = maxThrustRatio * kGravity;
    const float lift = std::min(vertical, full);
    glm::vec3 side = horizontal;
    const float sideRoom = std::sqrt(std::max(0.0f, full * full - lift * lift));
    if (glm::length(side) > sideRoom) {
        side = glm::normalize(side) * sideRoom;
    }
    const glm::vec3 thrust = side + glm::vec3(0.0f, lift, 0.0f);
    m_thrust = std::clamp(glm::length(thrust) / full, 0.0f, 1.0f);
    body.addForce(thrust * mass, ForceMode::Force);
}

void DroneFlightController::sweepObstacles(Rigidbody& body, float dt) {
    PhysicsWorld* physics = PhysicsWorld::current();
    glm::vec3 v = body.velocity();
    const float speed = glm::length(v);
    if (!physics || speed < 1.0e-3f) {
        return;
    }
    // The sphere, a little smaller than the collider so that resting contact is left to Bullet, swept a
    // step and a half ahead: a surface met there knocks the drone back before it can get in.
    const glm::vec3 dir = v / speed;
    RaycastHit hit;
    const float reach = speed * dt * 1.5f + m_radius * 0.15f;
    if (!physics->sphereCast(transform().position(), m_radius * 0.9f, dir, reach, hit, obstacleLayers)) {
        return;
    }
    const float into = glm::dot(v, hit.normal);
    if (into >= 0.0f) {
        return;
    }
    v -= (1.0f + bounce) * into * hit.normal;
    body.setVelocity(v);
    m_tilt *= 0.3f; // the airframe is thrown off its lean
    if (-into > kKnockbackSpeed) {
        ++m_knockbacks;
        m_sinceKnockback = 0.0f;
    }
}

void DroneFlightController::keepInLimits(Rigidbody& body) {
    glm::vec3 pos = transform().position();
    glm::vec3 v = body.velocity();
    const glm::vec3 before = pos;
    if (pos.x < limitsMin.x || pos.x > limitsMax.x) {
        pos.x = std::clamp(pos.x, limitsMin.x, limitsMax.x);
        v.x = 0.0f;
    }
    if (pos.z < limitsMin.y || pos.z > limitsMax.y) {
        pos.z = std::clamp(pos.z, limitsMin.y, limitsMax.y);
        v.z = 0.0f;
    }
    if (pos != before) {
        transform().setPosition(pos);
        body.setVelocity(v);
    }
}

void DroneFlightController::showTilt() {
    Transform* t = tiltBody.get();
    if (!t) {
        return;
    }
    // Leaning forward dips the nose (positive pitch); leaning right drops the right side.
    const float forward = glm::degrees(std::atan(m_tilt.y / kGravity));
    const float side = glm::degrees(std::atan(m_tilt.x / kGravity));
    // A knock-back shakes the airframe for a moment.
    const float shake = m_sinceKnockback < 0.4f ? 6.0f * (0.4f - m_sinceKnockback) / 0.4f : 0.0f;
    const float wobble = shake * std::sin(m_sinceKnockback * 60.0f);
    t->setLocalEulerAngles({forward + wobble, 0.0f, -side - wobble});
}

} // namespace eng

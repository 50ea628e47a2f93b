/*
 * Keeps a body's settings in the component and mirrors them into the Bullet body that m_handle
 * refers to while a physics world is installed. Setting changes write the member first and then go
 * through settingsChanged, which re-applies them or recreates the body. Velocity, force and sleep
 * calls look the body up afresh through liveBody; without one, velocities stay in the members and
 * forces do nothing. Enabling attaches the component to the world, and disabling or destroying it
 * detaches it.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_internal.h"

#include <algorithm>

namespace eng {
namespace {

// Bullet treats a mass of zero as a static object, so masses are kept above it: setMass(0) stores
// 1e-4.
constexpr float kMinMass = 1e-4f;

// Null when no world is installed, the handle is stale or the slot is not a Rigid body. Callers
// must not keep the pointer, because a rebuild replaces the body.
btRigidBody* liveBody(const PhysicsHandle& handle) {
    PhysicsWorldImpl* physics = currentPhysics();
    Body* body = physics ? physics->find(handle) : nullptr;
    return body ? body->rigid() : nullptr;
}

} // namespace

Rigidbody::Rigidbody(float mass) : m_mass(std::max(mass, kMinMass)) {}

Rigidbody::~Rigidbody() {
    // onDisable has normally removed the body already; a body must never outlive its component.
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->detachRigidbody(*this);
    }
}

void Rigidbody::setMass(float mass) {
    m_mass = std::max(mass, kMinMass);
    settingsChanged(false);
}

void Rigidbody::setUseGravity(bool useGravity) {
    m_useGravity = useGravity;
    settingsChanged(false);
}

void Rigidbody::setIsKinematic(bool kinematic) {
    // An unchanged value returns early, since a change here tears the body down and builds it
    // again.
    if (m_isKinematic != kinematic) {
        m_isKinematic = kinematic;
        settingsChanged(true);
    }
}

void Rigidbody::setDrag(float drag) {
    m_drag = std::max(drag, 0.0f);
    settingsChanged(false);
}

void Rigidbody::setAngularDrag(float drag) {
    m_angularDrag = std::max(drag, 0.0f);
    settingsChanged(false);
}

void Rigidbody::setFreezeRotation(bool freeze) {
    m_freezeRotation = freeze;
    settingsChanged(false);
}

glm::vec3 Rigidbody::velocity() const {
    const btRigidBody* body = liveBody(m_handle);
    return body ? toGlm(body->getLinearVelocity()) : m_velocity;
}

void Rigidbody::setVelocity(const glm::vec3& velocity) {
    m_velocity = velocity;
    if (btRigidBody* body = liveBody(m_handle)) {
        body->setLinearVelocity(toBt(velocity));
        // Bullet does not wake a sleeping body when its velocity is set, and a sleeping body is
        // not moved.
        body->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    const btRigidBody* body = liveBody(m_handle);
    return body ? toGlm(body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
    m_angularVelocity = velocity;
    if (btRigidBody* body = liveBody(m_handle)) {
        body->setAngularVelocity(toBt(velocity));
        body->activate(true);
    }
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
    btRigidBody* body = liveBody(m_handle);
    if (!body || m_isKinematic) {
        return;
    }
    body->activate(true);
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so the factor cancels: 3 m/s² on 2 kg becomes 6 N, and
            // 6 / 2 gives 3 again.
            body->applyCentralForce(f * m_mass);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body->setLinearVelocity(body->getLinearVelocity() + f);
            break;
    }
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    btRigidBody* body = liveBody(m_handle);
    if (!body || m_isKinematic) {
        return;
    }
    body->activate(true);
    const btVector3 f = toBt(force);
    // Bullet expects the point as a world-axes offset from the centre of mass and adds the torque
    // arm × force. With arm (0, 2, 0), a force (3, 0, 0) gives torque (0, 0, -6).
    const btVector3 arm = toBt(worldPoint) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * m_mass, arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // The mass cancels for the linear change only; the spin gained still depends on the
            // inertia.
            body->applyImpulse(f * m_mass, arm);
            break;
    }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
    btRigidBody* body = liveBody(m_handle);
    if (!body || m_isKinematic) {
        return;
    }
    body->activate(true);
    const btVector3 t = toBt(torque);
    // Acceleration needs the world inertia; a frozen or degenerate tensor cannot be inverted.
    const btMatrix3x3& invInertia = body->getInvInertiaTensorWorld();
    const bool invertible = std::abs(invInertia.determinant()) > 1e-12f;
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration:
            if (invertible) {
                // Inverting the inverse tensor gives the inertia, which Bullet divides out again:
                // inertia 4 and 3 rad/s² give torque 12, and 12 / 4 is 3.
                body->applyTorque(invInertia.inverse() * t);
            }
            break;
        case ForceMode::VelocityChange:
            // setAngularVelocity does not apply the angular factor, so it is multiplied in here;
            // an axis with factor 0 gains no spin.
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
}

bool Rigidbody::isSleeping() const {
    const btRigidBody* body = liveBody(m_handle);
    return body && body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (btRigidBody* body = liveBody(m_handle); body && !m_isKinematic) {
        // Cleared first, so that the body does not resume its old motion when something wakes it.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // The forcing variant sets the state even on a body whose deactivation is disabled, where
        // setActivationState would leave it unchanged.
        body->forceActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (btRigidBody* body = liveBody(m_handle)) {
        body->activate(true);
    }
}

bool Rigidbody::inPhysicsWorld() const {
    return liveBody(m_handle) != nullptr;
}

void Rigidbody::onEnable() {
    m_wantsWorld = true;
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->attachRigidbody(*this);
    }
}

void Rigidbody::onDisable() {
    m_wantsWorld = false;
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->detachRigidbody(*this);
    }
}

void Rigidbody::ignoreCollisionsWith(const Collider& collider) {
    if (std::find(m_ignored.begin(), m_ignored.end(), collider.id()) == m_ignored.end()) {
        // Stored as an id, so a destroyed collider leaves no dangling pointer here.
        m_ignored.push_back(collider.id());
        // Only the pair filter reads the list: putting the body back into the world with it is enough.
        PhysicsWorldImpl* physics = currentPhysics();
        if (Body* body = physics ? physics->find(m_handle) : nullptr) {
            // The body holds its own copy of the list, which has to be current before refilter
            // puts it back into the world.
            body->ignored = m_ignored;
            physics->refilter(*body);
        }
    }
}

void Rigidbody::settingsChanged(bool rebuild) {
    PhysicsWorldImpl* physics = currentPhysics();
    if (!physics || !physics->find(m_handle)) {
        return;
    }
    if (rebuild) {
        physics->detachRigidbody(*this);
        physics->attachRigidbody(*this);
    } else {
        physics->applyRigidbodySettings(*this);
    }
}

} // namespace eng

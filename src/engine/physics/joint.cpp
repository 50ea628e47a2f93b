/*
 * Records a rest pose between two bodies and tells the physics world when that record appears,
 * changes or goes away. No Bullet object is made here: connect() and setLimits() store frames and
 * angles, and changed() registers the joint afresh so that the world builds its constraint from
 * the new values.
 */
#include "engine/physics/joint.h"

#include "engine/core/transform.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigidbody.h"

#include <glm/gtx/quaternion.hpp>

#include <cassert>

namespace eng {

namespace {

// The rotation that turns `from` onto `to` (both unit length).
glm::quat turnOnto(const glm::vec3& from, const glm::vec3& to) {
    const float d = glm::dot(from, to);
    if (d < -0.9999f) {
        // Nearly opposite vectors give a cross product close to zero, so the half turn needs
        // another perpendicular. With `from` = (1, 0, 0) the helper is Y and the turn is about Z.
        const glm::vec3 side = std::abs(from.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        return glm::angleAxis(3.14159265f, glm::normalize(glm::cross(from, side)));
    }
    return glm::rotation(from, to);
}

} // namespace

Joint::~Joint() {
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->unregisterJoint(id());
    }
}

void Joint::connect(Rigidbody& connected, const glm::vec3& axis) {
    assert(&connected.gameObject() != &gameObject());
    m_connected = &connected;
    const float len = glm::length(axis);
    const glm::vec3 dir = len > 1e-6f ? axis / len : glm::vec3(1, 0, 0);
    // Bullet twists a cone about its frame's X axis and turns a hinge about its Z axis.
    m_selfFrame = turnOnto(m_kind == JointKind::Hinge ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0), dir);
    m_selfAnchor = glm::vec3(0.0f);
    const Transform& self = transform();
    const Transform& other = connected.transform();
    const glm::quat otherInverse = glm::inverse(other.rotation());
    // Offset in the connected body's rotated but unscaled space: unrotated bodies at heights 3 and
    // 2 give (0, 1, 0).
    m_connectedAnchor = otherInverse * (self.position() - other.position());
    m_connectedFrame = otherInverse * self.rotation() * m_selfFrame;
    changed();
}

void Joint::setLimits(float first, float second) {
    m_first = first;
    m_second = second;
    changed();
}

bool Joint::active() const {
    const PhysicsWorldImpl* physics = currentPhysics();
    return physics && physics->jointActive(id());
}

void Joint::changed() {
    if (PhysicsWorldImpl* physics = currentPhysics();
        physics && enabled() && gameObject().activeInHierarchy()) {
        // registerJoint() ignores an id already listed, so the old entry has to go first.
        physics->unregisterJoint(id());
        physics->registerJoint(id());
    }
}

void Joint::onEnable() {
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->registerJoint(id());
    }
}

void Joint::onDisable() {
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->unregisterJoint(id());
    }
}

} // namespace eng

/*
 * Keeps each collider's stored shape and its record in the physics world in step. Enabling
 * attaches the collider, disabling or destroying it detaches it, and a setter first stores the new
 * value and then goes through shapeChanged, which attaches again while the collider is enabled.
 * The record is reached through m_handle, which the queries look up in the current world. With no
 * current world, nothing is attached or detached and those queries answer null or false.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_internal.h"

#include <algorithm>
#include <cmath>

namespace eng {

Collider::Collider(ColliderKind kind, const glm::vec3& center) : m_kind(kind), m_center(center) {}

// The derived shape members are already destroyed here, so detaching may use only the base
// Collider.
Collider::~Collider() {
    // onDisable has normally removed the record already; a record must never outlive its collider.
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->detachCollider(*this);
    }
}

void Collider::setIsTrigger(bool trigger) {
    // Setting the same value again costs no rebuild; the other setters ask for one on every call.
    if (m_isTrigger != trigger) {
        m_isTrigger = trigger;
        shapeChanged();
    }
}

void Collider::setCenter(const glm::vec3& center) {
    m_center = center;
    shapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    const PhysicsWorldImpl* physics = currentPhysics();
    const Body* body = physics ? physics->find(m_handle) : nullptr;
    return body ? static_cast<Rigidbody*>(Object::lookup(body->rigidbody)) : nullptr;
}

bool Collider::inPhysicsWorld() const {
    const PhysicsWorldImpl* physics = currentPhysics();
    return physics && physics->find(m_handle);
}

void Collider::onEnable() {
    // Set before the world is looked up, so a collider enabled with no world present can still
    // join at its next shape change.
    m_wantsWorld = true;
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->attachCollider(*this);
    }
}

void Collider::onDisable() {
    m_wantsWorld = false;
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->detachCollider(*this);
    }
}

void Collider::shapeChanged() {
    if (!m_wantsWorld) {
        return;
    }
    if (PhysicsWorldImpl* physics = currentPhysics()) {
        physics->attachCollider(*this);
    }
}

BoxCollider::BoxCollider(const glm::vec3& size, const glm::vec3& center)
    : Collider(ColliderKind::Box, center), m_size(glm::abs(size)) {}

void BoxCollider::setSize(const glm::vec3& size) {
    m_size = glm::abs(size);
    shapeChanged();
}

SphereCollider::SphereCollider(float radius, const glm::vec3& center)
    : Collider(ColliderKind::Sphere, center), m_radius(std::fabs(radius)) {}

void SphereCollider::setRadius(float radius) {
    m_radius = std::fabs(radius);
    shapeChanged();
}

CapsuleCollider::CapsuleCollider(float radius, float height, CapsuleAxis axis, const glm::vec3& center)
    : Collider(ColliderKind::Capsule, center), m_radius(std::fabs(radius)), m_height(std::fabs(height)),
      m_axis(axis) {}

void CapsuleCollider::setRadius(float radius) {
    m_radius = std::fabs(radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    m_height = std::fabs(height);
    shapeChanged();
}

void CapsuleCollider::setAxis(CapsuleAxis axis) {
    m_axis = axis;
    shapeChanged();
}

MeshCollider::MeshCollider(TriangleSoup mesh)
    : Collider(ColliderKind::Mesh, glm::vec3(0.0f)), m_mesh(std::move(mesh)) {}

void MeshCollider::setMesh(TriangleSoup mesh) {
    m_mesh = std::move(mesh);
    shapeChanged();
}

HeightfieldCollider::HeightfieldCollider(int samplesX, int samplesZ, std::vector<float> heights,
                                         float cellSize, const glm::vec3& origin)
    : Collider(ColliderKind::Heightfield, origin), m_samplesX(samplesX), m_samplesZ(samplesZ),
      m_heights(std::move(heights)), m_cellSize(cellSize) {}

void HeightfieldCollider::setHeights(int samplesX, int samplesZ, std::vector<float> heights, float cellSize) {
    // All four fields change before the single rebuild, so the world never sees the new heights
    // with the old grid size.
    m_samplesX = samplesX;
    m_samplesZ = samplesZ;
    m_heights = std::move(heights);
    m_cellSize = cellSize;
    shapeChanged();
}

float HeightfieldCollider::sampleHeight(int x, int z) const {
    // This test also protects the clamps below, whose upper bound would be -1 with no samples.
    if (m_samplesX <= 0 || m_samplesZ <= 0 ||
        m_heights.size() != static_cast<std::size_t>(m_samplesX) * static_cast<std::size_t>(m_samplesZ)) {
        return 0.0f;
    }
    x = std::clamp(x, 0, m_samplesX - 1);
    z = std::clamp(z, 0, m_samplesZ - 1);
    // Rows of x lie one after another: on a 4 by 3 grid, sample (5, 1) is clamped to (3, 1) and
    // reads entry 1 * 4 + 3 = 7.
    return m_heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(m_samplesX) +
                     static_cast<std::size_t>(x)];
}

} // namespace eng

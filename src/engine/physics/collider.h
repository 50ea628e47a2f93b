// Colliders: the shapes that the physics world collides, casts rays against and reports contacts for.
//
// A collider is a component. It joins the installed PhysicsWorld when it becomes active-and-enabled and
// leaves when it is disabled or destroyed. Its layer is its object's layer (a change is noticed at the
// next fixed step, syncTransforms, or the first query of a frame). The object's world scale
// (Transform::lossyScale, absolute values) applies to the shape: boxes scale per axis, spheres by the largest
// axis, capsules' radius by the largest of the two cross axes and their height by the capsule axis.
//
// A collider joins the body of the Rigidbody on its own object when it is a non-trigger box, sphere or
// capsule (several such colliders form one compound body). Everything else — colliders on objects with
// no Rigidbody, triggers, mesh and heightfield colliders, and colliders on children of a Rigidbody's
// object — is a static collider that follows its transform whenever game code (or the parent body)
// moves it. Static colliders never collide with each other, and a follower never with the Rigidbody it
// sits under; which Rigidbody a collider belongs to is settled when it (or that Rigidbody) is enabled.
//
// Changing a shape property (size, radius, center, trigger flag, mesh, heights) rebuilds the collider in
// the world at once. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/geometry.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Rigidbody;

enum class ColliderKind { Box, Sphere, Capsule, Mesh, Heightfield };

// Ties a component to its record in a physics world. Bookkeeping of the physics module, not for game code.
struct PhysicsHandle {
    std::uint32_t world = 0; // serial of the PhysicsWorld holding the record; 0 = not in a world
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
};

class Collider : public Component {
public:
    ~Collider() override;

    ColliderKind kind() const { return m_kind; }

    // A trigger reports overlaps (onTriggerEnter) instead of colliding; ray casts skip triggers unless asked.
    bool isTrigger() const { return m_isTrigger; }
    void setIsTrigger(bool trigger);

    // Offset of the shape from the object's origin, in the object's local axes (scaled with the object).
    const glm::vec3& center() const { return m_center; }
    void setCenter(const glm::vec3& center);

    // The Rigidbody whose body carries or leads this collider: the one on the same object, else the
    // nearest enabled one up the parents (found when the collider joined). Null for plain static colliders.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is part of a physics world (enabled, a world installed, a usable shape).
    bool inPhysicsWorld() const;

protected:
    Collider(ColliderKind kind, const glm::vec3& center);
    void onEnable() override;
    void onDisable() override;
    // Rebuilds the collider in the world after a shape property changed (no-op while not in a world).
    void shapeChanged();

private:
    friend struct PhysicsWorldImpl;

    ColliderKind m_kind;
    bool m_wantsWorld = false; // between onEnable and onDisable
    bool m_isTrigger = false;
    glm::vec3 m_center;
    PhysicsHandle m_handle;
};

// An oriented box of `size` (full edge lengths, metres) around `center`.
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f));

    const glm::vec3& size() const { return m_size; }
    // Negative components are taken as their absolute value.
    void setSize(const glm::vec3& size);

private:
    glm::vec3 m_size;
};

class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f));

    float radius() const { return m_radius; }
    void setRadius(float radius);

private:
    float m_radius;
};

enum class CapsuleAxis { X, Y, Z };

// A capsule whose total length along `axis` is `height` (caps included, at least 2 * radius).
class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, CapsuleAxis axis = CapsuleAxis::Y,
                             const glm::vec3& center = glm::vec3(0.0f));

    float radius() const { return m_radius; }
    void setRadius(float radius);
    float height() const { return m_height; }
    void setHeight(float height);
    CapsuleAxis axis() const { return m_axis; }
    void setAxis(CapsuleAxis axis);

private:
    float m_radius;
    float m_height;
    CapsuleAxis m_axis;
};

// A static triangle mesh, in the object's local space (offset by center). Always static: on an object
// with a Rigidbody it follows the object but never joins the body. Both faces collide. A mesh without
// triangles, or with an index out of range, is logged as an error and stays out of the world.
class MeshCollider final : public Collider {
public:
    explicit MeshCollider(TriangleSoup mesh = {});

    const TriangleSoup& mesh() const { return m_mesh; }
    void setMesh(TriangleSoup mesh);

private:
    TriangleSoup m_mesh;
};

// A static height grid: `samplesX` × `samplesZ` heights (row-major, heights[z * samplesX + x]) spaced
// `cellSize` metres apart. Sample (x, z) lies at local point origin + (x * cellSize, height, z * cellSize);
// origin is the collider's center. Always static, like MeshCollider. A grid smaller than 2 × 2, a height
// count that does not match, or a non-positive cell size is logged as an error and stays out of the world.
class HeightfieldCollider final : public Collider {
public:
    HeightfieldCollider() : HeightfieldCollider(0, 0, {}, 1.0f) {}
    HeightfieldCollider(int samplesX, int samplesZ, std::vector<float> heights, float cellSize,
                        const glm::vec3& origin = glm::vec3(0.0f));

    int samplesX() const { return m_samplesX; }
    int samplesZ() const { return m_samplesZ; }
    float cellSize() const { return m_cellSize; }
    const std::vector<float>& heights() const { return m_heights; }
    const glm::vec3& origin() const { return center(); }
    void setHeights(int samplesX, int samplesZ, std::vector<float> heights, float cellSize);
    void setOrigin(const glm::vec3& origin) { setCenter(origin); }

    // Height of the grid at sample (x, z), clamped to the grid; 0 for an empty grid.
    float sampleHeight(int x, int z) const;

private:
    int m_samplesX;
    int m_samplesZ;
    std::vector<float> m_heights;
    float m_cellSize;
};

} // namespace eng

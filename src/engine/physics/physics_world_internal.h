// Internals of the physics world: the Bullet objects and the side table that maps them to components.
//
// Every Bullet collision object carries the index of its Body slot in its user index; a Body holds the
// ObjectIds of its components, never pointers to scene objects. Components hold a PhysicsHandle (world
// serial, slot, generation) that goes stale when the slot is freed or the world is replaced.
//
// Broadphase proxies carry a filter group that encodes what the pair filter and the query callbacks need:
// the layer in the low 5 bits, then whether a Rigidbody leads the object, whether it is a dynamic body,
// whether it is a trigger and whether it is a heightfield. Only this folder includes Bullet.
#pragma once

#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

namespace eng {

inline btVector3 toBt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline glm::vec3 toGlm(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::quat toGlm(const btQuaternion& q) {
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

constexpr int kGroupLayerBits = 31;
constexpr int kGroupLed = 1 << 5;     // a Rigidbody carries or leads the object
constexpr int kGroupDynamic = 1 << 6; // a dynamic (non-kinematic) body
constexpr int kGroupTrigger = 1 << 7;
constexpr int kGroupTerrain = 1 << 8; // a heightfield: ray casts test it themselves
constexpr int kGroupIgnores = 1 << 9; // a body with colliders it must not touch (see Body::ignored)

// One collider's shape inside a Body.
struct ShapePart {
    ObjectId collider;
    std::unique_ptr<btCollisionShape> shape;
    // Geometry that concave shapes point into; owned here so that it lives as long as the shape.
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    // Heightfield grid: samples per side and the height Bullet centres the grid on.
    int gridX = 0;
    int gridZ = 0;
    float gridMid = 0.0f;
    float gridLow = 0.0f;
    float gridHigh = 0.0f;
    // Placement of the shape relative to the object's origin (scale already applied).
    btTransform offset = btTransform::getIdentity();
};

enum class BodyKind {
    Static, // one collider; follows its transform
    Rigid,  // a Rigidbody with the compound of its object's solid convex colliders
};

struct Body {
    std::uint32_t generation = 1;
    bool used = false;
    BodyKind kind = BodyKind::Static;
    std::unique_ptr<btCollisionObject> object; // a btRigidBody for Rigid bodies
    std::unique_ptr<btCompoundShape> compound; // Rigid bodies only
    std::vector<ShapePart> parts;              // exactly one for Static bodies
    ObjectId owner;                            // the Collider (Static) or the Rigidbody (Rigid)
    ObjectId gameObject;
    ObjectId rigidbody; // the Rigidbody that carries (Rigid) or leads (Static follower) it; else none
    bool trigger = false;
    bool dynamic = false;
    bool terrain = false; // a heightfield (Static bodies only)
    int layer = 0;
    std::uint32_t stamp = 0;                       // transform change stamp the body was last placed at
    glm::vec3 scale{1.0f};                         // lossy scale the shapes were built for
    btVector3 velocityBefore = btVector3(0, 0, 0); // linear velocity before the last step (dynamic bodies)
    std::vector<ObjectId> ignored;                 // colliders this Rigid body never touches

    btRigidBody* rigid() const {
        return kind == BodyKind::Rigid ? static_cast<btRigidBody*>(object.get()) : nullptr;
    }
};

struct PhysicsWorldImpl;

struct PairFilter final : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorldImpl& impl) : impl(impl) {}
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    const PhysicsWorldImpl& impl;
};

// A Joint's constraint, while it is in the simulation (constraint set) or waiting for its bodies.
struct JointSlot {
    ObjectId joint;
    std::unique_ptr<btTypedConstraint> constraint;
    const btRigidBody* a = nullptr;
    const btRigidBody* b = nullptr;
};

// Routes Bullet's allocations through a pool of reused small blocks (bullet_block_pool.cpp). Done
// before main; calling it again changes nothing.
void installBulletBlockPool();

// A pair of colliders in contact, keyed by their packed ids (a < b).
struct ContactRecord {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool trigger = false;
    glm::vec3 point{0.0f};
    glm::vec3 normalOnA{0.0f}; // from b towards a
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
};

struct PhysicsWorldImpl {
    explicit PhysicsWorldImpl(std::uint32_t serial);
    ~PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;

    // ---- bodies (physics_bodies.cpp)
    Body* find(const PhysicsHandle& handle);
    const Body* find(const PhysicsHandle& handle) const;
    Body& bodyOf(const btCollisionObject* object) {
        return bodies[static_cast<std::size_t>(object->getUserIndex())];
    }
    const Body& bodyOf(const btCollisionObject* object) const {
        return bodies[static_cast<std::size_t>(object->getUserIndex())];
    }
    // The collider of part `index` of a body (an out-of-range index picks part 0), or null.
    Collider* colliderOf(const Body& body, int partIndex) const;
    void attachCollider(Collider& collider);
    void detachCollider(Collider& collider);
    void attachRigidbody(Rigidbody& rigidbody);
    void detachRigidbody(Rigidbody& rigidbody);
    void applyRigidbodySettings(Rigidbody& rigidbody);
    // Attaches the components that were enabled before this world was installed.
    void adoptExisting();
    // Detaches and re-attaches every enabled collider of the subtree under `root` (after a body change).
    void reattachSubtree(GameObject& root);
    // Puts a body back into the Bullet world with a fresh filter group (after a layer or flag change).
    void refilter(Body& body);
    int filterGroup(const Body& body) const;

    // ---- joints (physics_joints.cpp)
    void registerJoint(ObjectId joint);
    void unregisterJoint(ObjectId joint);
    bool jointActive(ObjectId joint) const;
    // Takes out every constraint on a body that is about to be destroyed or rebuilt.
    void dropJointsOf(const btRigidBody* rigid);
    // Builds the constraints whose bodies are ready (at each sync).
    void buildJoints();

    // ---- stepping (physics_world.cpp)
    void sync();
    void syncForQuery() {
        if (querySyncNeeded) {
            sync();
        }
    }
    void step(double dt);

    // ---- contacts (physics_contacts.cpp)
    void gatherContacts();
    void deliverContacts();

    // ---- static geometry (static_geometry.cpp)
    void collectStaticGeometry(std::uint32_t layerMask, TriangleSoup& out);

    std::uint32_t serial;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter pairFilter;
    std::array<std::uint32_t, 32> layerMasks;

    std::vector<Body> bodies;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> terrainSlots; // bodies with terrain set
    bool querySyncNeeded = true;
    bool refilterAll = false;

    std::vector<ContactRecord> previousContacts;
    std::vector<ContactRecord> currentContacts;
    std::vector<ContactRecord> newContacts;
    std::vector<ObjectId> receivers;
    std::vector<std::uint32_t> rebuildQueue;
    std::vector<std::uint32_t> movedStatics; // woken for the coming step, put back to sleep after it
    std::vector<JointSlot> joints;
    bool jointsPending = false; // a joint waits for its bodies, or a body came or changed since
    std::vector<std::pair<int, std::uint32_t>> writeOrder; // (hierarchy depth, slot) of moved bodies

private:
    Rigidbody* registeredRigidbodyOn(const GameObject& go);
    std::uint32_t allocateSlot();
    void freeSlot(std::uint32_t slot);
    bool buildPart(Collider& collider, const glm::vec3& scale, ShapePart& part);
    void removeFromWorld(Body& body);
    void addToWorld(Body& body);
    void destroyBody(std::uint32_t slot);
    void buildRigid(Body& body, Rigidbody& rigidbody, GameObject& go);
};

// The implementation of the installed PhysicsWorld, or null.
PhysicsWorldImpl* currentPhysics();

// Ray from `from` to `to` against a heightfield body. On a hit closer than `fraction` (of the segment),
// lowers fraction to it, sets the world normal (facing the ray) and returns true. Hits at fraction 0
// (rays starting on the surface) are not reported.
bool raycastHeightfield(const Body& body, const btVector3& from, const btVector3& to, btScalar& fraction,
                        glm::vec3& normal);

std::uint64_t packId(ObjectId id);
ObjectId unpackId(std::uint64_t packed);
btTransform poseOf(const Transform& transform);

} // namespace eng

// Bodies: building Bullet shapes from colliders and keeping the side table in step with the components.

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world_internal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

// The generation fills the high 32 bits and the index the low 32, so generation 2 with index 5
// packs to 0x200000005. Ids of a reused index therefore stay distinct.
std::uint64_t packId(ObjectId id) {
    return (std::uint64_t(id.generation) << 32) | id.index;
}
ObjectId unpackId(std::uint64_t packed) {
    return {static_cast<std::uint32_t>(packed), static_cast<std::uint32_t>(packed >> 32)};
}

// Scale is left out because a btTransform holds a rigid pose; buildPart() works the scale into the
// shapes instead.
btTransform poseOf(const Transform& transform) {
    return btTransform(toBt(transform.rotation()), toBt(transform.position()));
}

namespace {

// A body has to be slower than both thresholds before Bullet lets it fall asleep.
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// Upper bound for a box's margin. Below a smallest half extent of 0.2 the box gets a fifth of that
// extent instead: 0.05 gives 0.01.
constexpr float kDefaultMargin = 0.04f;

float largest(const glm::vec3& v) {
    return std::max(v.x, std::max(v.y, v.z));
}

// Bullet's damping is the fraction of velocity lost per second; drag is a decay rate.
float dampingOf(float drag) {
    // Drag 1 gives 1 - e^-1, about 0.63 of the velocity lost per second. A negative drag would
    // give a negative fraction and is clamped to 0.
    return std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f);
}

// Colliders that fail this test, which are triggers, meshes and heightfields, get a static body of
// their own even when their object has a Rigidbody.
bool isCompoundMember(const Collider& collider) {
    return !collider.isTrigger() &&
           (collider.kind() == ColliderKind::Box || collider.kind() == ColliderKind::Sphere ||
            collider.kind() == ColliderKind::Capsule);
}

bool leaving(const Component& c) {
    return c.destroyPending() || c.gameObject().destroyPending();
}

} // namespace

// ---- slots

std::uint32_t PhysicsWorldImpl::allocateSlot() {
    // Freed slots are reused before the array grows. Growing can move the bodies in memory, so a
    // Body reference taken before this call must not be used after it.
    if (!freeSlots.empty()) {
        const std::uint32_t slot = freeSlots.back();
        freeSlots.pop_back();
        bodies[slot].used = true;
        return slot;
    }
    bodies.emplace_back();
    bodies.back().used = true;
    return static_cast<std::uint32_t>(bodies.size() - 1);
}

void PhysicsWorldImpl::freeSlot(std::uint32_t slot) {
    Body& body = bodies[slot];
    // The generation has to outlive the reset. A handle made for generation 4 of this slot stops
    // matching once the slot holds 5, even after another body moves in.
    const std::uint32_t generation = body.generation + 1;
    body = Body{};
    body.generation = generation;
    freeSlots.push_back(slot);
}

Body* PhysicsWorldImpl::find(const PhysicsHandle& handle) {
    // The serial rejects handles issued by a different world, whose slot numbers could otherwise
    // match a body here by chance.
    if (handle.world != serial || handle.slot >= bodies.size()) {
        return nullptr;
    }
    Body& body = bodies[handle.slot];
    return body.used && body.generation == handle.generation ? &body : nullptr;
}

const Body* PhysicsWorldImpl::find(const PhysicsHandle& handle) const {
    return const_cast<PhysicsWorldImpl*>(this)->find(handle);
}

Collider* PhysicsWorldImpl::colliderOf(const Body& body, int partIndex) const {
    if (body.parts.empty()) {
        return nullptr;
    }
    // An index outside the parts falls back to the first one, so a body with parts still yields
    // one of its colliders.
    const std::size_t i = partIndex >= 0 && static_cast<std::size_t>(partIndex) < body.parts.size()
                              ? static_cast<std::size_t>(partIndex)
                              : 0;
    return static_cast<Collider*>(Object::lookup(body.parts[i].collider));
}

// ---- world membership

int PhysicsWorldImpl::filterGroup(const Body& body) const {
    // The low bits carry the layer and the others describe the body's state. Bullet copies the
    // group when the object is added, so a later change to any of these inputs takes effect only
    // through refilter() or a rebuild.
    return (body.layer & kGroupLayerBits) | (body.rigidbody.valid() ? kGroupLed : 0) |
           (body.dynamic ? kGroupDynamic : 0) | (body.trigger ? kGroupTrigger : 0) |
           (body.terrain ? kGroupTerrain : 0) | (body.ignored.empty() ? 0 : kGroupIgnores);
}

void PhysicsWorldImpl::addToWorld(Body& body) {
    if (btRigidBody* rigid = body.rigid()) {
        // A mask of -1 has every bit set, so bodies differ only in their group bits.
        world.addRigidBody(rigid, filterGroup(body), -1);
    } else {
        world.addCollisionObject(body.object.get(), filterGroup(body), -1);
    }
}

void PhysicsWorldImpl::removeFromWorld(Body& body) {
    // A new slot has no object yet when buildRigid() first comes through here.
    if (!body.object) {
        return;
    }
    if (btRigidBody* rigid = body.rigid()) {
        world.removeRigidBody(rigid);
    } else {
        world.removeCollisionObject(body.object.get());
    }
}

void PhysicsWorldImpl::refilter(Body& body) {
    removeFromWorld(body);
    addToWorld(body);
}

void PhysicsWorldImpl::destroyBody(std::uint32_t slot) {
    Body& body = bodies[slot];
    if (body.terrain) {
        // Relies on attachCollider() having listed each terrain slot; erasing with an iterator
        // that found nothing would be undefined.
        terrainSlots.erase(std::find(terrainSlots.begin(), terrainSlots.end(), slot));
    }
    // Constraints refer to the btRigidBody directly, so they must be gone before it is released
    // below.
    if (const btRigidBody* rigid = body.rigid()) {
        dropJointsOf(rigid);
    }
    removeFromWorld(body);
    // The object points at the compound, which points at the parts' shapes: release in that order.
    body.object.reset();
    body.compound.reset();
    body.parts.clear();
    freeSlot(slot);
}

// ---- shapes

bool PhysicsWorldImpl::buildPart(Collider& collider, const glm::vec3& scale, ShapePart& part) {
    // Sizes use the absolute scale while the offset keeps the sign. With an x scale of -2, a box
    // of size 1 centred at x = 1 gets half extent 1 and sits at x = -2.
    const glm::vec3 s = glm::abs(scale);
    part.collider = collider.id();
    part.offset.setIdentity();
    part.offset.setOrigin(toBt(collider.center() * scale));
    switch (collider.kind()) {
        case ColliderKind::Box: {
            const glm::vec3 half = 0.5f * static_cast<BoxCollider&>(collider).size() * s;
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(kDefaultMargin, 0.2f * std::min(half.x, std::min(half.y, half.z))));
            part.shape = std::move(box);
            return true;
        }
        case ColliderKind::Sphere: {
            // A sphere cannot become an ellipsoid, so under uneven scale it takes the largest
            // factor and covers the stretched shape.
            part.shape =
                std::make_unique<btSphereShape>(static_cast<SphereCollider&>(collider).radius() * largest(s));
            return true;
        }
        case ColliderKind::Capsule: {
            const auto& capsule = static_cast<CapsuleCollider&>(collider);
            const int axis = static_cast<int>(capsule.axis());
            const float along = s[axis];
            // The two axes across the capsule follow its own in cyclic order: axis 2 gives 0 and
            // 1. This needs the CapsuleAxis values to run 0, 1, 2 for X, Y, Z.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = capsule.radius() * across;
            // Bullet's capsule height leaves out the round caps. Height 2 with radius 0.5 at scale
            // 1 gives a straight part of 1; a height under two radii gives 0, which is a sphere.
            const float straight = std::max(0.0f, capsule.height() * along - 2.0f * radius);
            switch (capsule.axis()) {
                case CapsuleAxis::X:
                    part.shape = std::make_unique<btCapsuleShapeX>(radius, straight);
                    break;
                case CapsuleAxis::Y:
                    part.shape = std::make_unique<btCapsuleShape>(radius, straight);
                    break;
                case CapsuleAxis::Z:
                    part.shape = std::make_unique<btCapsuleShapeZ>(radius, straight);
                    break;
            }
            return true;
        }
        case ColliderKind::Mesh: {
            const TriangleSoup& mesh = static_cast<MeshCollider&>(collider).mesh();
            // Bullet reads vertices through these indices without a bounds check, so one bad index
            // rejects the whole mesh.
            const bool indicesOk = std::all_of(mesh.indices.begin(), mesh.indices.end(),
                                               [&](std::uint32_t i) { return i < mesh.vertices.size(); });
            if (mesh.triangleCount() == 0 || mesh.indices.size() % 3 != 0 || !indicesOk) {
                log::error(cat("MeshCollider on ", collider.gameObject().toString(),
                               ": the mesh has no triangles or an index out of range; collider ignored"));
                return false;
            }
            // The Bullet array object keeps pointers into these vectors instead of copying them,
            // so the part owns them for as long as the shape lives. Moving the part later keeps
            // the vectors' storage, and with it the pointers, in place; resizing them would not.
            part.vertices.reserve(mesh.vertices.size() * 3);
            for (const glm::vec3& v : mesh.vertices) {
                part.vertices.insert(part.vertices.end(), {v.x, v.y, v.z});
            }
            part.indices.assign(mesh.indices.begin(), mesh.indices.end());
            part.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(mesh.triangleCount()), part.indices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices.size()),
                part.vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            // Scaling the arrays before the shape is built builds the tree once, at the final size.
            part.meshArrays->setScaling(toBt(scale));
            part.shape = std::make_unique<btBvhTriangleMeshShape>(part.meshArrays.get(), true, true);
            return true;
        }
        case ColliderKind::Heightfield: {
            const auto& field = static_cast<HeightfieldCollider&>(collider);
            // Clamping at zero stops a negative sample count from turning into a huge unsigned
            // number.
            const std::size_t expected = static_cast<std::size_t>(std::max(field.samplesX(), 0)) *
                                         static_cast<std::size_t>(std::max(field.samplesZ(), 0));
            // Two samples per side make the smallest grid with a cell in it. Writing the cell size
            // test as a negated comparison also rejects NaN.
            if (field.samplesX() < 2 || field.samplesZ() < 2 || field.heights().size() != expected ||
                !(field.cellSize() > 0.0f)) {
                log::error(cat("HeightfieldCollider on ", collider.gameObject().toString(), ": a ",
                               field.samplesX(), " x ", field.samplesZ(), " grid with ",
                               field.heights().size(), " heights and cell size ", field.cellSize(),
                               " is not usable; collider ignored"));
                return false;
            }
            // The heightfield shape points at these samples without copying them, so the part
            // keeps its own copy.
            part.heights = field.heights();
            const auto [lo, hi] = std::minmax_element(part.heights.begin(), part.heights.end());
            part.gridX = field.samplesX();
            part.gridZ = field.samplesZ();
            part.gridMid = 0.5f * (*lo + *hi);
            part.gridLow = *lo;
            part.gridHigh = *hi;
            auto shape = std::make_unique<btHeightfieldTerrainShape>(part.gridX, part.gridZ,
                                                                     part.heights.data(), *lo, *hi, 1, false);
            const float cell = field.cellSize();
            // Bullet spaces the samples one unit apart, so the cell size goes into the horizontal
            // scale.
            shape->setLocalScaling(btVector3(cell * s.x, s.y, cell * s.z));
            // Per-chunk height bounds let long, low rays skip most of the grid.
            shape->buildAccelerator();
            part.shape = std::move(shape);
            // Bullet centres the grid on its bounds; our origin is the corner sample.
            const glm::vec3 corner(0.5f * static_cast<float>(part.gridX - 1) * cell, part.gridMid,
                                   0.5f * static_cast<float>(part.gridZ - 1) * cell);
            // Replaces the offset set at the top of the method. Five samples with cell size 2 span
            // 8 units, so the centre moves 4 along that axis and the first sample lands on the
            // field's origin.
            part.offset.setOrigin(toBt((field.origin() + corner) * s));
            return true;
        }
    }
    return false;
}

// Replaces the body's btRigidBody with a new one built from the current parts and settings. The
// slot and handle stay the same, but pointers to the old Bullet object become invalid.
void PhysicsWorldImpl::buildRigid(Body& body, Rigidbody& rb, GameObject& go) {
    btVector3 linear = toBt(rb.m_velocity);
    btVector3 angular = toBt(rb.m_angularVelocity);
    // A live body knows its current velocity better than the component does; the stored values
    // serve when there is no Bullet body yet.
    if (const btRigidBody* old = body.rigid()) {
        linear = old->getLinearVelocity();
        angular = old->getAngularVelocity();
    }
    if (const btRigidBody* rigid = body.rigid()) {
        dropJointsOf(rigid);
    }
    // The world holds a raw pointer to the object, so it has to let go before the object is
    // destroyed.
    removeFromWorld(body);
    body.object.reset();
    body.ignored = rb.m_ignored;

    body.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(body.parts.size()));
    // Children go in with the same order as the parts, because contact handling uses Bullet's
    // child index as an index into body.parts.
    for (ShapePart& part : body.parts) {
        body.compound->addChildShape(part.offset, part.shape.get());
    }
    const bool kinematic = rb.m_isKinematic;
    // Bullet treats zero mass as immovable, which a kinematic body must be to the solver.
    const float mass = kinematic ? 0.0f : rb.m_mass;
    btVector3 inertia(0, 0, 0);
    // Without parts the inertia stays zero, and Bullet turns that into a zero inverse: the body
    // can move but torque does not spin it.
    if (!kinematic && !body.parts.empty()) {
        body.compound->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, body.compound.get(), inertia);
    info.m_startWorldTransform = poseOf(go.transform());
    info.m_linearDamping = dampingOf(rb.m_drag);
    info.m_angularDamping = dampingOf(rb.m_angularDrag);
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    auto rigid = std::make_unique<btRigidBody>(info);
    // The slot number leads from the Bullet object back to its Body.
    rigid->setUserIndex(static_cast<int>(&body - bodies.data()));
    if (kinematic) {
        rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // A kinematic body is moved from outside the simulation, so it is kept from falling
        // asleep.
        rigid->setActivationState(DISABLE_DEACTIVATION);
    } else {
        rigid->setLinearVelocity(linear);
        rigid->setAngularVelocity(angular);
    }
    body.object = std::move(rigid);
    // Set before the settings are applied, since applyRigidbodySettings() reads it to choose mass
    // and gravity. That method also finds the body through the Rigidbody's handle, so the handle
    // must be assigned before a build.
    body.dynamic = !kinematic;
    body.trigger = false;
    applyRigidbodySettings(rb);
    // Comes after the settings because Bullet gives a dynamic body the world's gravity on adding
    // it, unless the flag that disables this is already set.
    addToWorld(body);
    // Joints dropped above, or still waiting for this body, get another try in buildJoints().
    jointsPending = true;
}

// Pushes the component's settings onto the existing Bullet body without rebuilding it. Does
// nothing when the Rigidbody has no body in this world.
void PhysicsWorldImpl::applyRigidbodySettings(Rigidbody& rb) {
    Body* body = find(rb.m_handle);
    btRigidBody* rigid = body ? body->rigid() : nullptr;
    if (!rigid) {
        return;
    }
    if (body->dynamic) {
        btVector3 inertia(0, 0, 0);
        if (!body->parts.empty()) {
            body->compound->calculateLocalInertia(rb.m_mass, inertia);
        }
        // Inertia depends on mass, so both are set together and the world-space tensor is
        // refreshed from them. A kinematic body skips this and keeps its zero mass.
        rigid->setMassProps(rb.m_mass, inertia);
        rigid->updateInertiaTensor();
    }
    int flags = rigid->getFlags();
    // The flag stops Bullet from handing out world gravity again, while setGravity() below changes
    // the value in use now.
    flags = rb.m_useGravity ? (flags & ~BT_DISABLE_WORLD_GRAVITY) : (flags | BT_DISABLE_WORLD_GRAVITY);
    rigid->setFlags(flags);
    rigid->setGravity(rb.m_useGravity && body->dynamic ? world.getGravity() : btVector3(0, 0, 0));
    rigid->setDamping(dampingOf(rb.m_drag), dampingOf(rb.m_angularDrag));
    // A factor of zero cancels angular impulses, so collisions and torque cannot turn the body.
    rigid->setAngularFactor(rb.m_freezeRotation ? 0.0f : 1.0f);
    // A sleeping body would not react to new settings until something touched it.
    rigid->activate(true);
}

// ---- components joining and leaving

Rigidbody* PhysicsWorldImpl::registeredRigidbodyOn(const GameObject& go) {
    // A Rigidbody without a body in this world counts as absent, so colliders are not tied to one
    // that is disabled.
    Rigidbody* rb = go.getComponent<Rigidbody>();
    return rb && find(rb->m_handle) ? rb : nullptr;
}

void PhysicsWorldImpl::attachCollider(Collider& collider) {
    // Detaching first makes this method usable for a rebuild as well. It also leaves the handle
    // empty if the shape turns out to be unusable.
    detachCollider(collider);
    GameObject& go = collider.gameObject();
    Transform& transform = go.transform();
    Rigidbody* own = registeredRigidbodyOn(go);

    if (own && isCompoundMember(collider)) {
        Body& body = *find(own->m_handle);
        ShapePart part;
        // Uses the scale recorded for the body, so that the parts of one compound agree with each
        // other.
        if (!buildPart(collider, body.scale, part)) {
            return;
        }
        body.parts.push_back(std::move(part));
        collider.m_handle = own->m_handle;
        buildRigid(body, *own, go);
        return;
    }

    const glm::vec3 scale = transform.lossyScale();
    ShapePart part;
    // Built before a slot is taken, so a rejected shape leaves nothing to undo.
    if (!buildPart(collider, scale, part)) {
        return;
    }
    Rigidbody* leader = own;
    // The search stops at the nearest registered Rigidbody, beginning with the collider's own
    // object. The static body only records it as its leader and does not become part of it.
    for (Transform* t = transform.parent(); t && !leader; t = t->parent()) {
        leader = registeredRigidbodyOn(t->gameObject());
    }

    const std::uint32_t slot = allocateSlot();
    Body& body = bodies[slot];
    body.kind = BodyKind::Static;
    body.owner = collider.id();
    body.gameObject = go.id();
    body.rigidbody = leader ? leader->id() : ObjectId{};
    body.trigger = collider.isTrigger();
    body.dynamic = false;
    body.terrain = collider.kind() == ColliderKind::Heightfield;
    body.layer = go.layer();
    body.stamp = transform.changeStamp();
    body.scale = scale;
    body.parts.push_back(std::move(part));

    auto object = std::make_unique<btCollisionObject>();
    // With a single part there is no compound, so the part's offset is folded into the world
    // transform below.
    object->setCollisionShape(body.parts[0].shape.get());
    int flags = object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (body.trigger) {
        // Bullet still reports contacts for a trigger but does not push bodies apart.
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setWorldTransform(poseOf(transform) * body.parts[0].offset);
    object->setUserIndex(static_cast<int>(slot));
    // Static objects only take part in narrowphase work in steps in which they moved (see sync).
    object->setActivationState(ISLAND_SLEEPING);
    body.object = std::move(object);
    addToWorld(body);
    if (body.terrain) {
        terrainSlots.push_back(slot);
    }
    collider.m_handle = {serial, slot, body.generation};
}

// A static body exists for this one collider and is destroyed with it; a compound loses one part
// and is rebuilt. The handle is cleared first, so a second call finds nothing to do.
void PhysicsWorldImpl::detachCollider(Collider& collider) {
    Body* body = find(collider.m_handle);
    collider.m_handle = {};
    if (!body) {
        return;
    }
    const auto slot = static_cast<std::uint32_t>(body - bodies.data());
    if (body->kind == BodyKind::Static) {
        destroyBody(slot);
        return;
    }
    auto it = std::find_if(body->parts.begin(), body->parts.end(),
                           [&](const ShapePart& p) { return p.collider == collider.id(); });
    if (it == body->parts.end()) {
        return;
    }
    // The compound holds a raw pointer to the shape, so the child goes before the part that owns
    // it. Bullet fills the gap with the last child, which breaks the match with body.parts until
    // buildRigid() makes a new compound.
    body->compound->removeChildShape(it->shape.get());
    body->parts.erase(it);
    auto* rb = static_cast<Rigidbody*>(Object::lookup(body->owner));
    // A Rigidbody on its way out takes the whole body with it, so a rebuild would be wasted.
    if (rb && !leaving(*rb)) {
        buildRigid(*body, *rb, rb->gameObject());
    }
}

void PhysicsWorldImpl::attachRigidbody(Rigidbody& rb) {
    detachRigidbody(rb);
    GameObject& go = rb.gameObject();
    const std::uint32_t slot = allocateSlot();
    Body& body = bodies[slot];
    body.kind = BodyKind::Rigid;
    body.owner = rb.id();
    body.gameObject = go.id();
    body.rigidbody = rb.id();
    body.layer = go.layer();
    body.stamp = go.transform().changeStamp();
    body.scale = go.transform().lossyScale();
    // buildRigid() reaches applyRigidbodySettings(), which looks the body up through this handle.
    rb.m_handle = {serial, slot, body.generation};
    buildRigid(body, rb, go);
    // The body begins without parts. Attaching the colliders again moves those that qualify into
    // the compound and lets the others find their new leader. `body` must not be used after this,
    // since new slots can move the array.
    reattachSubtree(go);
}

void PhysicsWorldImpl::detachRigidbody(Rigidbody& rb) {
    Body* body = find(rb.m_handle);
    rb.m_handle = {};
    if (!body) {
        return;
    }
    if (const btRigidBody* rigid = body->rigid()) {
        // Saved so that a later attach continues with the same motion.
        rb.m_velocity = toGlm(rigid->getLinearVelocity());
        rb.m_angularVelocity = toGlm(rigid->getAngularVelocity());
    }
    destroyBody(static_cast<std::uint32_t>(body - bodies.data()));
    // The Rigidbody itself may be on its way out; its colliders stay unless their object goes too.
    if (!rb.gameObject().destroyPending()) {
        // The colliders' old handles point at a freed slot whose generation has moved on, so they
        // are attached afresh, as static bodies if no Rigidbody is left on their object.
        reattachSubtree(rb.gameObject());
    }
}

void PhysicsWorldImpl::reattachSubtree(GameObject& root) {
    std::vector<Collider*> colliders;
    root.getComponentsInChildren<Collider>(colliders, false);
    // Works from a collected list and decides anew for each collider, which is why both joining
    // and leaving Rigidbodies can use it.
    for (Collider* collider : colliders) {
        if (collider->m_wantsWorld && !leaving(*collider)) {
            attachCollider(*collider);
        }
    }
}

} // namespace eng

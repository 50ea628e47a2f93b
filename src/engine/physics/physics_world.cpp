/*
 * Keeps a Bullet world and the engine's scene in step, in both directions. A fixed step pulls
 * changed transforms into Bullet, builds joints, simulates once, writes the poses of awake dynamic
 * bodies back and then delivers contacts. The stamp stored in a body, compared with its
 * Transform's change stamp, tells the sync what others have moved since. Layer changes are only
 * flagged at first; the next sync runs the pair filter again. PhysicsWorld is a thin front over
 * PhysicsWorldImpl and registers itself as the current world for its lifetime.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/game_object.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world_internal.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {
namespace {

// Does not own the world; set by the constructor and cleared by the destructor.
PhysicsWorld* g_current = nullptr;
PhysicsWorldImpl* g_currentImpl = nullptr;
// Counts up and is never reset, so a world created after another gets a different serial; the
// first gets 1.
std::uint32_t g_lastSerial = 0;

// The tolerance is partly absolute and partly relative: 0.00002 at scale 1, about 0.001 at scale
// 100. Without it, rounding in a computed world scale would force a rebuild of the body.
bool sameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= 1e-5f * (1.0f + std::fabs(a.x)) && d.y <= 1e-5f * (1.0f + std::fabs(a.y)) &&
           d.z <= 1e-5f * (1.0f + std::fabs(a.z));
}

} // namespace

PhysicsWorldImpl* currentPhysics() {
    // Null while no PhysicsWorld exists.
    return g_currentImpl;
}

// ---- pair filter

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    // The tests run from cheap to costly: bit tests on the two groups first, body lookups and list
    // searches only for pairs that carry the matching flags.
    const int ga = a->m_collisionFilterGroup;
    const int gb = b->m_collisionFilterGroup;
    // One direction is enough because setLayersCollide writes both rows of the matrix.
    if ((impl.layerMasks[static_cast<std::size_t>(ga & kGroupLayerBits)] & (1u << (gb & kGroupLayerBits))) ==
        0) {
        return false;
    }
    const int either = ga | gb;
    if (either & kGroupTrigger) {
        if (!(either & kGroupLed)) {
            return false; // trigger events need a Rigidbody on one side
        }
    } else if (!(either & kGroupDynamic)) {
        return false; // solid contacts matter only when something can move in response
    }
    // The flag on either side limits the list search below to pairs where it may matter.
    if (either & kGroupIgnores) {
        const Body& ba = impl.bodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const Body& bb = impl.bodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        // A static collider is its body's owner; a rigid body's colliders are its parts.
        const auto ignores = [](const Body& body, const Body& other) {
            const auto listed = [&](ObjectId collider) {
                return std::find(body.ignored.begin(), body.ignored.end(), collider) != body.ignored.end();
            };
            if (other.kind == BodyKind::Static) {
                return listed(other.owner);
            }
            return std::any_of(other.parts.begin(), other.parts.end(),
                               [&](const ShapePart& part) { return listed(part.collider); });
        };
        // Asked both ways, since the ignore may be recorded on only one of the two bodies.
        if (ignores(ba, bb) || ignores(bb, ba)) {
            return false;
        }
    }
    if ((ga & kGroupLed) && (gb & kGroupLed)) {
        const Body& ba = impl.bodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const Body& bb = impl.bodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        if (ba.rigidbody == bb.rigidbody) {
            return false; // the parts of one body never touch each other
        }
    }
    return true;
}

// ---- the implementation object

PhysicsWorldImpl::PhysicsWorldImpl(std::uint32_t serial)
    : serial(serial), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration),
      pairFilter(*this) {
    installBulletBlockPool();
    // Until setLayersCollide is called, each layer collides with all others.
    layerMasks.fill(kAllLayers);
    // Room for the contacts and moving bodies of a busy scene, so that more of them never grows these
    // lists in a frame.
    constexpr std::size_t kContactRoom = 512;
    previousContacts.reserve(kContactRoom);
    currentContacts.reserve(kContactRoom);
    newContacts.reserve(kContactRoom);
    receivers.reserve(32);
    rebuildQueue.reserve(kContactRoom);
    movedStatics.reserve(kContactRoom);
    writeOrder.reserve(kContactRoom);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    // Only bodies that are awake, and statics we move ourselves, need new bounds each step.
    world.setForceUpdateAllAabbs(false);
    // Bullet keeps only this pointer, so the filter must stay in place for as long as pairs can be
    // made.
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    // Constraints refer to the bodies they join, so they leave the world before any body is
    // destroyed.
    for (JointSlot& joint : joints) {
        if (joint.constraint) {
            world.removeConstraint(joint.constraint.get());
        }
    }
    joints.clear();
    for (std::uint32_t slot = 0; slot < bodies.size(); ++slot) {
        if (bodies[slot].used) {
            destroyBody(slot);
        }
    }
}

// Brings Bullet up to date with the scene: filters first, then layers and poses, and last the
// bodies whose scale changed.
void PhysicsWorldImpl::sync() {
    querySyncNeeded = false;
    if (refilterAll) {
        refilterAll = false;
        for (Body& body : bodies) {
            if (body.used) {
                refilter(body);
            }
        }
    }
    // Rebuilding attaches and detaches bodies, so it waits until the loop below no longer holds
    // references into `bodies`.
    rebuildQueue.clear();
    for (std::uint32_t slot = 0; slot < bodies.size(); ++slot) {
        Body& body = bodies[slot];
        if (!body.used) {
            continue;
        }
        auto* go = static_cast<GameObject*>(Object::lookup(body.gameObject));
        if (!go) {
            continue;
        }
        // Checked before the stamp, so a layer change is noticed on an object that has not moved.
        if (go->layer() != body.layer) {
            body.layer = go->layer();
            refilter(body);
        }
        const Transform& transform = go->transform();
        const std::uint32_t stamp = transform.changeStamp();
        // Objects that did not move cost only this comparison.
        if (stamp == body.stamp) {
            continue;
        }
        body.stamp = stamp;
        // A new pose cannot correct a shape made for another scale, so the body is rebuilt instead
        // of moved.
        if (!sameScale(transform.lossyScale(), body.scale)) {
            rebuildQueue.push_back(slot);
            continue;
        }
        const btTransform pose = poseOf(transform);
        if (btRigidBody* rigid = body.rigid()) {
            rigid->setWorldTransform(pose);
            if (body.dynamic) {
                // A teleport: no swept motion between the old and new place.
                rigid->setInterpolationWorldTransform(pose);
                // Forced awake, or a sleeping body moved into the air would hang there.
                rigid->activate(true);
            }
            world.updateSingleAabb(rigid);
        } else {
            body.object->setWorldTransform(pose * body.parts[0].offset);
            // Bullet skips pairs in which neither side is active, and the world does not refresh
            // the bounds of inactive objects. The static is therefore active for the next step,
            // after which step() puts it back to sleep.
            body.object->setActivationState(ACTIVE_TAG);
            movedStatics.push_back(slot);
            // Refreshed at once so that a query made before the next step finds the collider at
            // its new place.
            world.updateSingleAabb(body.object.get());
        }
    }
    for (const std::uint32_t slot : rebuildQueue) {
        Body& body = bodies[slot];
        // An earlier rebuild in this loop may have freed the slot.
        if (!body.used) {
            continue;
        }
        if (body.kind == BodyKind::Static) {
            if (auto* collider = static_cast<Collider*>(Object::lookup(body.owner))) {
                attachCollider(*collider);
            }
        } else if (auto* rb = static_cast<Rigidbody*>(Object::lookup(body.owner))) {
            detachRigidbody(*rb);
            attachRigidbody(*rb);
        }
    }
}

void PhysicsWorldImpl::step(double dt) {
    sync();
    buildJoints();
    for (Body& body : bodies) {
        if (body.used && body.dynamic) {
            // Saved before the solver runs, because an impact changes the velocity during the
            // step.
            body.velocityBefore = body.rigid()->getLinearVelocity();
        }
    }
    // One step of exactly dt: the engine already runs fixed steps, so Bullet must not subdivide or
    // interpolate them.
    world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));

    for (const std::uint32_t slot : movedStatics) {
        Body& body = bodies[slot];
        // The slot is checked again before use, since a rebuild after the move may have freed it
        // or given it to another kind of body.
        if (body.used && body.kind == BodyKind::Static) {
            body.object->setActivationState(ISLAND_SLEEPING);
        }
    }
    movedStatics.clear();

    // Poses are written parents first: a body under another moving body (a ragdoll's bones) is placed
    // after its parent has moved it.
    writeOrder.clear();
    for (Body& body : bodies) {
        // A body at rest has nothing to write back, and leaving its Transform alone keeps its
        // stamp unchanged.
        if (!body.used || !body.dynamic || !body.rigid()->isActive()) {
            continue;
        }
        if (auto* go = static_cast<GameObject*>(Object::lookup(body.gameObject))) {
            // Counts the ancestors: a root has depth 0, its child 1. Sorting the pairs of depth
            // and slot then puts a parent before its descendants.
            int depth = 0;
            for (const Transform* t = go->transform().parent(); t; t = t->parent()) {
                ++depth;
            }
            writeOrder.emplace_back(depth, static_cast<std::uint32_t>(&body - bodies.data()));
        }
    }
    std::sort(writeOrder.begin(), writeOrder.end());
    for (const auto& [depth, slot] : writeOrder) {
        Body& body = bodies[slot];
        auto* go = static_cast<GameObject*>(Object::lookup(body.gameObject));
        const btTransform& pose = body.rigid()->getWorldTransform();
        Transform& transform = go->transform();
        transform.setPositionAndRotation(toGlm(pose.getOrigin()), toGlm(pose.getRotation()));
        // Taken after the write, so the next sync does not mistake the simulation's own result for
        // a teleport.
        body.stamp = transform.changeStamp();
    }
    gatherContacts();
    // Bodies moved (and followers of them must follow) before anyone asks a question.
    querySyncNeeded = true;
    // Comes last because receivers may run queries or change the scene, and by now the loops over
    // `bodies` are done and the query flag is set.
    deliverContacts();
}

// Takes in components that were created before this world.
void PhysicsWorldImpl::adoptExisting() {
    // Bodies first, so that the colliders on their objects become part of them.
    for (Rigidbody* rb : findObjectsOfType<Rigidbody>()) {
        if (rb->m_wantsWorld) {
            attachRigidbody(*rb);
        }
    }
    for (Collider* collider : findObjectsOfType<Collider>()) {
        // Colliders already taken in with a Rigidbody are found by their handle and not attached a
        // second time.
        if (collider->m_wantsWorld && !find(collider->m_handle)) {
            attachCollider(*collider);
        }
    }
    for (Joint* joint : findObjectsOfType<Joint>()) {
        if (joint->enabled() && joint->gameObject().activeInHierarchy()) {
            registerJoint(joint->id());
        }
    }
}

// ---- the engine system

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<PhysicsWorldImpl>(++g_lastSerial)) {
    assert(!g_current && "one PhysicsWorld at a time");
    g_current = this;
    // Registered before adoption, so currentPhysics() already answers while existing components
    // are attached.
    g_currentImpl = m_impl.get();
    if (Engine::exists()) {
        m_impl->adoptExisting();
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Cleared before m_impl is destroyed, so currentPhysics() returns null during the teardown of
    // the bodies.
    if (g_current == this) {
        g_current = nullptr;
        g_currentImpl = nullptr;
    }
}

PhysicsWorld* PhysicsWorld::current() {
    return g_current;
}

glm::vec3 PhysicsWorld::gravity() const {
    return toGlm(m_impl->world.getGravity());
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    m_impl->world.setGravity(toBt(gravity));
}

void PhysicsWorld::setLayersCollide(int layerA, int layerB, bool collide) {
    assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32 && "layers are 0..31");
    // Repeats the range check for builds without asserts, ahead of the shifts below. A call that
    // changes nothing returns here and avoids filtering all bodies again.
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31 || layersCollide(layerA, layerB) == collide) {
        return;
    }
    auto& masks = m_impl->layerMasks;
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    // Switching off layers 3 and 5 clears bit 5 in row 3 and, on the next line, bit 3 in row 5.
    masks[a] = collide ? (masks[a] | (1u << b)) : (masks[a] & ~(1u << b));
    masks[b] = collide ? (masks[b] | (1u << a)) : (masks[b] & ~(1u << a));
    // Existing pairs were admitted under the old matrix; re-adding every object re-runs the filter.
    m_impl->refilterAll = true;
    // The pending refilter is carried out by sync(), so the next query must not skip it.
    m_impl->querySyncNeeded = true;
}

bool PhysicsWorld::layersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        return false;
    }
    return (m_impl->layerMasks[static_cast<std::size_t>(layerA)] & (1u << layerB)) != 0;
}

void PhysicsWorld::syncTransforms() {
    m_impl->sync();
}

void PhysicsWorld::collectStaticGeometry(std::uint32_t layerMask, TriangleSoup& out) const {
    m_impl->collectStaticGeometry(layerMask, out);
}

std::size_t PhysicsWorld::objectCount() const {
    return static_cast<std::size_t>(m_impl->world.getNumCollisionObjects());
}

void PhysicsWorld::frameBegin() {
    // Game code may have moved objects since the last sync, so the stored poses count as stale
    // from here.
    m_impl->querySyncNeeded = true;
}

void PhysicsWorld::fixedStep(double dt) {
    m_impl->step(dt);
}

} // namespace eng

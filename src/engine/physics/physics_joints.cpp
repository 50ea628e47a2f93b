// The physics world's joints: Bullet constraints built for Joint components whenever both of their
// bodies are in the world and one can move, and taken out before either body is rebuilt.
#include "engine/core/game_object.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world_internal.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>

namespace eng {

namespace {

// Builds a joint frame in a body's local space. Bullet measures it from the centre of mass, which
// here is the object's origin.
btTransform frame(const glm::vec3& at, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(at));
}

} // namespace

// Only lists the joint, with no constraint yet; buildJoints() makes that once both bodies are
// ready. A second registration of the same id changes nothing.
void PhysicsWorldImpl::registerJoint(ObjectId joint) {
    if (std::none_of(joints.begin(), joints.end(), [&](const JointSlot& s) { return s.joint == joint; })) {
        joints.push_back({joint, nullptr, nullptr, nullptr});
        jointsPending = true;
    }
}

void PhysicsWorldImpl::unregisterJoint(ObjectId joint) {
    for (auto it = joints.begin(); it != joints.end(); ++it) {
        if (it->joint == joint) {
            if (it->constraint) {
                // The world keeps a raw pointer, so the constraint leaves it before the slot that
                // owns it is erased.
                world.removeConstraint(it->constraint.get());
            }
            joints.erase(it);
            return;
        }
    }
}

bool PhysicsWorldImpl::jointActive(ObjectId joint) const {
    return std::any_of(joints.begin(), joints.end(),
                       [&](const JointSlot& s) { return s.joint == joint && s.constraint; });
}

// Call this while `rigid` is still alive. The slots stay listed without a constraint, and the
// pending flag lets buildJoints() connect them to the replacement body.
void PhysicsWorldImpl::dropJointsOf(const btRigidBody* rigid) {
    for (JointSlot& s : joints) {
        if (s.constraint && (s.a == rigid || s.b == rigid)) {
            world.removeConstraint(s.constraint.get());
            s.constraint.reset();
            s.a = s.b = nullptr;
            jointsPending = true;
        }
    }
}

void PhysicsWorldImpl::buildJoints() {
    // Joints wait only for bodies to arrive or change, so nothing needs doing in a step without such news.
    if (!jointsPending) {
        return;
    }
    // Joints skipped below do not set the flag again; the next buildRigid() or registration does,
    // and they are tried once more then.
    jointsPending = false;
    for (JointSlot& s : joints) {
        if (s.constraint) {
            continue;
        }
        const auto* joint = static_cast<const Joint*>(Object::lookup(s.joint));
        if (!joint) {
            continue;
        }
        const Rigidbody* self = joint->gameObject().getComponent<Rigidbody>();
        const Rigidbody* other = joint->connectedBody();
        const Body* a = self ? find(self->m_handle) : nullptr;
        const Body* b = other ? find(other->m_handle) : nullptr;
        // A constraint between two kinematic bodies would have nothing to move, so at least one
        // has to be dynamic.
        if (!a || !b || !a->rigid() || !b->rigid() || (!a->dynamic && !b->dynamic)) {
            continue;
        }
        btRigidBody& ra = *a->rigid();
        btRigidBody& rb = *b->rigid();
        const btTransform fa = frame(joint->anchorOnSelf(), joint->frameOnSelf());
        const btTransform fb = frame(joint->anchorOnConnected(), joint->frameOnConnected());
        // Limits are stored in degrees and Bullet takes radians: the default 30 becomes about
        // 0.524.
        const btScalar first = btRadians(joint->firstLimit());
        const btScalar second = btRadians(joint->secondLimit());
        if (joint->kind() == JointKind::Hinge) {
            auto hinge = std::make_unique<btHingeConstraint>(ra, rb, fa, fb);
            hinge->setLimit(first, second, 0.9f, 0.3f, 1.0f);
            s.constraint = std::move(hinge);
        } else {
            auto cone = std::make_unique<btConeTwistConstraint>(ra, rb, fa, fb);
            // The same angle for both swing directions makes the cone round; the second limit
            // bounds the twist.
            cone->setLimit(first, first, second, 0.9f, 0.3f, 1.0f);
            s.constraint = std::move(cone);
        }
        // Remembered so that dropJointsOf() can find this constraint from either body.
        s.a = &ra;
        s.b = &rb;
        // `true` turns off collisions between the two linked bodies, which may overlap at the
        // joint.
        world.addConstraint(s.constraint.get(), true);
    }
}

} // namespace eng

// Contacts: turning Bullet's contact manifolds into enter events, and delivering them to components.
//
// A pair of colliders counts as touching in a step when its manifold holds a point at or inside the
// touch distance, or when it touched in the previous step and the manifold still holds points (Bullet
// keeps points a little beyond the surface, which stops resting contacts from flickering). Pairs that
// touch now and did not before are the step's enter events.

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_internal.h"

#include <algorithm>

namespace eng {
namespace {

constexpr float kTriggerTouch = 0.0f;   // a trigger needs real overlap
constexpr float kContactTouch = 0.005f; // solid shapes rest within Bullet's margins of each other

bool keyLess(const ContactRecord& x, const ContactRecord& y) {
    return x.a < y.a || (x.a == y.a && x.b < y.b);
}
bool keyEqual(const ContactRecord& x, const ContactRecord& y) {
    return x.a == y.a && x.b == y.b;
}

int partIndex(const Body& body, int index) {
    return body.kind == BodyKind::Rigid ? index : 0;
}

ObjectId partCollider(const Body& body, int index) {
    if (body.parts.empty()) {
        return {};
    }
    const std::size_t i = index >= 0 && static_cast<std::size_t>(index) < body.parts.size()
                              ? static_cast<std::size_t>(index)
                              : 0;
    return body.parts[i].collider;
}

glm::vec3 velocityOf(const Body& body) {
    if (body.dynamic) {
        return toGlm(body.velocityBefore);
    }
    if (const btRigidBody* rigid = body.rigid()) {
        return toGlm(rigid->getLinearVelocity());
    }
    return glm::vec3(0.0f);
}

Collider* lookupCollider(std::uint64_t packed) {
    return static_cast<Collider*>(Object::lookup(unpackId(packed)));
}

} // namespace

void PhysicsWorldImpl::gatherContacts() {
    currentContacts.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) {
            continue;
        }
        const Body& b0 = bodyOf(manifold->getBody0());
        const Body& b1 = bodyOf(manifold->getBody1());
        int deepest = 0;
        for (int p = 1; p < points; ++p) {
            if (manifold->getContactPoint(p).getDistance() <
                manifold->getContactPoint(deepest).getDistance()) {
                deepest = p;
            }
        }
        const btManifoldPoint& point = manifold->getContactPoint(deepest);
        const ObjectId c0 = partCollider(b0, partIndex(b0, point.m_index0));
        const ObjectId c1 = partCollider(b1, partIndex(b1, point.m_index1));
        if (!c0.valid() || !c1.valid()) {
            continue;
        }
        ContactRecord record;
        const std::uint64_t k0 = packId(c0);
        const std::uint64_t k1 = packId(c1);
        const bool swapped = k1 < k0;
        record.a = swapped ? k1 : k0;
        record.b = swapped ? k0 : k1;
        record.trigger = b0.trigger || b1.trigger;
        const float touch = record.trigger ? kTriggerTouch : kContactTouch;
        if (point.getDistance() > touch &&
            !std::binary_search(previousContacts.begin(), previousContacts.end(), record, keyLess)) {
            continue;
        }
        record.point = toGlm(0.5f * (point.getPositionWorldOnA() + point.getPositionWorldOnB()));
        // Bullet's normal lies on body 1 and points towards body 0.
        const glm::vec3 normalOn0 = toGlm(point.m_normalWorldOnB);
        record.normalOnA = swapped ? -normalOn0 : normalOn0;
        record.velocityA = swapped ? velocityOf(b1) : velocityOf(b0);
        record.velocityB = swapped ? velocityOf(b0) : velocityOf(b1);
        currentContacts.push_back(record);
    }
    std::sort(currentContacts.begin(), currentContacts.end(), keyLess);
    currentContacts.erase(std::unique(currentContacts.begin(), currentContacts.end(), keyEqual),
                          currentContacts.end());

    newContacts.clear();
    for (const ContactRecord& record : currentContacts) {
        if (!std::binary_search(previousContacts.begin(), previousContacts.end(), record, keyLess)) {
            newContacts.push_back(record);
        }
    }
    previousContacts.swap(currentContacts);
}

void PhysicsWorldImpl::deliverContacts() {
    // Hooks may destroy or disable anything, including the colliders of later events: every pointer is
    // looked up again from its id before each call.
    for (std::size_t e = 0; e < newContacts.size(); ++e) {
        for (int side = 0; side < 2; ++side) {
            const ContactRecord& record = newContacts[e];
            const std::uint64_t self = side == 0 ? record.a : record.b;
            const std::uint64_t other = side == 0 ? record.b : record.a;
            Collider* me = lookupCollider(self);
            if (!me || !lookupCollider(other) || me->gameObject().destroyPending()) {
                continue;
            }
            const GameObject& go = me->gameObject();
            receivers.clear();
            for (int i = 0; i < go.componentCount(); ++i) {
                receivers.push_back(go.componentAt(i)->id());
            }
            Collision collision;
            collision.point = record.point;
            collision.normal = side == 0 ? record.normalOnA : -record.normalOnA;
            collision.relativeVelocity =
                side == 0 ? record.velocityB - record.velocityA : record.velocityA - record.velocityB;
            for (const ObjectId id : receivers) {
                auto* component = static_cast<Component*>(Object::lookup(id));
                me = lookupCollider(self);
                Collider* them = lookupCollider(other);
                if (!me || !them) {
                    break;
                }
                if (!component || component->destroyPending()) {
                    continue;
                }
                if (record.trigger) {
                    PhysicsContactDispatch::triggerEnter(*component, *them);
                } else {
                    collision.collider = them;
                    collision.colliderRef = them;
                    collision.gameObject = &them->gameObject();
                    collision.rigidbody = them->attachedRigidbody();
                    collision.thisCollider = me;
                    PhysicsContactDispatch::collisionEnter(*component, collision);
                }
            }
        }
    }
}

} // namespace eng

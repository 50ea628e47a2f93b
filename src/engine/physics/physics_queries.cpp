// Queries: ray casts, shape sweeps and overlaps, filtered by layer mask and trigger interaction.

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_internal.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The filter group holds the layer number in its kGroupLayerBits bits, with flags such as
// kGroupTrigger beside it. An object on layer 2 is tested against 1u << 2, the bit that
// kDefaultRaycastLayers leaves out, so default rays pass through it.
bool proxyPasses(const btBroadphaseProxy* proxy, std::uint32_t layerMask, TriggerInteraction triggers) {
    const int group = proxy->m_collisionFilterGroup;
    if ((layerMask & (1u << (group & kGroupLayerBits))) == 0) {
        return false;
    }
    return triggers == TriggerInteraction::Collide || (group & kGroupTrigger) == 0;
}

// Compound bodies report the child index through the shape info; single-shape bodies have one part.
int partOf(const Body& body, const btCollisionWorld::LocalShapeInfo* info) {
    // For a triangle mesh Bullet puts a triangle number in this same field, which must not be
    // taken for a part, so only rigid bodies read it. A missing info also means part 0.
    return body.kind == BodyKind::Rigid && info ? info->m_triangleIndex : 0;
}

// Bullet says for each hit whether its normal is already in world space; a local one is turned by
// the object's rotation alone, since translation must not affect a direction.
glm::vec3 worldNormal(const btCollisionObject* object, const btVector3& normal, bool inWorldSpace) {
    const btVector3 n = inWorldSpace ? normal : object->getWorldTransform().getBasis() * normal;
    const btScalar length = n.length();
    // A zero normal is passed on as zero, because dividing by its length would fill the hit with
    // NaN.
    return length > btScalar(0) ? toGlm(n / length) : glm::vec3(0.0f);
}

// One hit before it is resolved to engine objects. A null object means no hit, and fraction 1
// stands for the far end of the ray.
struct RayHitRecord {
    const btCollisionObject* object = nullptr;
    int part = 0;
    btScalar fraction = 1;
    glm::vec3 normal{0.0f};
};

// Closest hit, or with `all` set every collider's nearest hit. Hits at fraction 0 come from rays that
// start inside or on a shape; they are dropped so that a ray never reports the collider it leaves.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorldImpl& impl, std::uint32_t mask, TriggerInteraction triggers,
                std::vector<RayHitRecord>* all)
        : impl(impl), mask(mask), triggers(triggers), all(all) {}

    // Terrain is refused here because raycast and raycastAll test the terrain slots themselves
    // with raycastHeightfield; letting Bullet test it too would report it twice in raycastAll.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (proxy->m_collisionFilterGroup & kGroupTerrain) == 0 && proxyPasses(proxy, mask, triggers);
    }

    // The returned fraction is the limit Bullet applies to further hits, so each return below
    // decides how much of the ray is still searched.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= btScalar(0)) {
            // Returning the old limit, not 0, keeps the rest of the ray open for real hits.
            return m_closestHitFraction;
        }
        const Body& body = impl.bodyOf(r.m_collisionObject);
        RayHitRecord hit{r.m_collisionObject, partOf(body, r.m_localShapeInfo), r.m_hitFraction,
                         worldNormal(r.m_collisionObject, r.m_hitNormalLocal, normalInWorldSpace)};
        // One collider can be reported several times, for example once per mesh triangle. Reports
        // at 0.6 and then 0.3 for the same object and part leave a single record at 0.3, while two
        // parts of one body keep a record each.
        if (all) {
            auto same = std::find_if(all->begin(), all->end(), [&](const RayHitRecord& h) {
                return h.object == hit.object && h.part == hit.part;
            });
            if (same == all->end()) {
                all->push_back(hit);
            } else if (hit.fraction < same->fraction) {
                *same = hit;
            }
            m_collisionObject = r.m_collisionObject;
            // The limit stays at 1 in this mode, so a near collider does not hide those behind it.
            return m_closestHitFraction;
        }
        best = hit;
        m_collisionObject = r.m_collisionObject;
        // Lowering the limit makes Bullet pass over anything farther, which is why `best` can be
        // overwritten above without comparing fractions.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const PhysicsWorldImpl& impl;
    std::uint32_t mask;
    TriggerInteraction triggers;
    // Borrowed from the caller; null selects the closest-hit mode, where only `best` is filled.
    std::vector<RayHitRecord>* all;
    RayHitRecord best;
};

// Keeps the closest hit of one sweep segment; a null object afterwards means the segment was
// clear. Terrain is not refused here as it is for rays, because sweeps have no separate terrain
// pass.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsWorldImpl& impl, std::uint32_t mask, TriggerInteraction triggers)
        : impl(impl), mask(mask), triggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxyPasses(proxy, mask, triggers);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= btScalar(0)) {
            return m_closestHitFraction; // overlapping at the start
        }
        const Body& body = impl.bodyOf(r.m_hitCollisionObject);
        object = r.m_hitCollisionObject;
        part = partOf(body, r.m_localShapeInfo);
        point = toGlm(r.m_hitPointLocal); // Bullet reports the sweep's hit point in world space
        normal = worldNormal(r.m_hitCollisionObject, r.m_hitNormalLocal, normalInWorldSpace);
        // As with rays, the lowered limit ensures that a later report is a nearer one and may
        // replace the stored hit.
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }

    const PhysicsWorldImpl& impl;
    std::uint32_t mask;
    TriggerInteraction triggers;
    const btCollisionObject* object = nullptr;
    int part = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

// Collects each collider that truly overlaps the probe once; stops asking once one is found if `firstOnly`.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const PhysicsWorldImpl& impl, const btCollisionObject& probe, std::uint32_t mask,
                    TriggerInteraction triggers, std::vector<Collider*>* out)
        : impl(impl), probe(probe), mask(mask), triggers(triggers), out(out) {}

    // The early stop applies only without an output list. With a list, the search has to go on
    // after the first hit to gather the others.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !(found && !out) && proxyPasses(proxy, mask, triggers);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet also reports points that are close but still apart. A positive distance is such a
        // gap, while 0 counts as touching.
        if (cp.getDistance() > btScalar(0)) {
            return 0;
        }
        // The probe may arrive on either side, so the other object and its child index must be
        // read from the same, opposite side.
        const bool probeFirst = w0->getCollisionObject() == &probe;
        const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        const Body& body = impl.bodyOf(other);
        const int part = body.kind == BodyKind::Rigid ? (probeFirst ? index1 : index0) : 0;
        Collider* collider = impl.colliderOf(body, part);
        // A part that resolves to no collider does not count as a find, so checkBox and
        // checkSphere do not answer true because of it.
        if (!collider) {
            return 0;
        }
        found = true;
        // A pair of shapes can yield several contact points, so the list is searched before
        // adding.
        if (out && std::find(out->begin(), out->end(), collider) == out->end()) {
            out->push_back(collider);
        }
        // Bullet makes no use of this value in a contact test; stopping early is done through
        // needsCollision.
        return 0;
    }

    const PhysicsWorldImpl& impl;
    const btCollisionObject& probe;
    std::uint32_t mask;
    TriggerInteraction triggers;
    // Null when the caller only wants a yes or no, which is then read from `found`.
    std::vector<Collider*>* out;
    bool found = false;
};

// Resolves a raw hit to engine objects. Each field is assigned, so a RaycastHit the caller uses
// again keeps nothing from an earlier query. If the part has no collider, the collider, object and
// transform are null while point, normal and distance still hold.
void fillHit(const PhysicsWorldImpl& impl, const btCollisionObject* object, int part, const glm::vec3& point,
             const glm::vec3& normal, float distance, RaycastHit& hit) {
    const Body& body = impl.bodyOf(object);
    Collider* collider = impl.colliderOf(body, part);
    hit.point = point;
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = collider;
    hit.colliderRef = collider;
    hit.gameObject = collider ? &collider->gameObject() : nullptr;
    hit.transform = collider ? &collider->transform() : nullptr;
    // Looked up by the body's stored id, not through the collider, so it does not depend on the
    // collider having been found.
    hit.rigidbody = static_cast<Rigidbody*>(Object::lookup(body.rigidbody));
}

// Normalised direction and clamped distance; false when the query cannot find anything.
bool prepareCast(const glm::vec3& direction, float& maxDistance, glm::vec3& unit) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN, which fails any comparison, is rejected along
    // with zero and negative values.
    if (!(length > 1e-12f) || !(maxDistance > 0.0f)) {
        return false;
    }
    unit = direction / length;
    // The clamp is written back to the caller, which must use this same length both for the ray's
    // end point and for turning a fraction into metres. An infinite distance becomes
    // kMaxQueryDistance here.
    maxDistance = std::min(maxDistance, PhysicsWorld::kMaxQueryDistance);
    return true;
}

float boxMargin(const glm::vec3& half) {
    return std::min(0.04f, 0.2f * std::min(half.x, std::min(half.y, half.z)));
}

} // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, std::uint32_t layerMask, TriggerInteraction triggers) {
    glm::vec3 unit;
    if (!prepareCast(direction, maxDistance, unit)) {
        return false;
    }
    // Comes after prepareCast, so a cast that cannot hit anything costs no sync.
    m_impl->syncForQuery();
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * maxDistance);
    RayCallback callback(*m_impl, layerMask, triggers, nullptr);
    m_impl->world.rayTest(from, to, callback);
    // Terrain gets the layer and trigger test here because RayCallback refused it before that test
    // was made.
    for (const std::uint32_t slot : m_impl->terrainSlots) {
        const Body& body = m_impl->bodies[slot];
        glm::vec3 normal;
        // The best fraction so far goes in and is updated in place. No comparison follows, so this
        // relies on raycastHeightfield returning true only for a hit nearer than the fraction it
        // was given.
        if (proxyPasses(body.object->getBroadphaseHandle(), layerMask, triggers) &&
            raycastHeightfield(body, from, to, callback.best.fraction, normal)) {
            callback.best.object = body.object.get();
            callback.best.part = 0;
            callback.best.normal = normal;
        }
    }
    // On a miss `hit` is left as the caller passed it.
    if (!callback.best.object) {
        return false;
    }
    // With a clamped distance of 40, a fraction of 0.25 gives a hit 10 metres along the unit
    // direction.
    const float distance = static_cast<float>(callback.best.fraction) * maxDistance;
    fillHit(*m_impl, callback.best.object, callback.best.part, origin + unit * distance, callback.best.normal,
            distance, hit);
    return true;
}

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           std::uint32_t layerMask, TriggerInteraction triggers) {
    RaycastHit hit;
    return raycast(origin, direction, maxDistance, hit, layerMask, triggers);
}

int PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::vector<RaycastHit>& hits, std::uint32_t layerMask,
                             TriggerInteraction triggers) {
    // Cleared before the argument check, so a rejected cast also leaves an empty list.
    hits.clear();
    glm::vec3 unit;
    if (!prepareCast(direction, maxDistance, unit)) {
        return 0;
    }
    m_impl->syncForQuery();
    // Reused between calls: queries run on the main thread only and never nest.
    static std::vector<RayHitRecord> records;
    records.clear();
    RayCallback callback(*m_impl, layerMask, triggers, &records);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + unit * maxDistance);
    m_impl->world.rayTest(from, to, callback);
    for (const std::uint32_t slot : m_impl->terrainSlots) {
        const Body& body = m_impl->bodies[slot];
        // Starts at fraction 1 for each terrain, unlike raycast, so a terrain behind another hit
        // is still recorded.
        RayHitRecord record{body.object.get(), 0, 1, glm::vec3(0.0f)};
        if (proxyPasses(body.object->getBroadphaseHandle(), layerMask, triggers) &&
            raycastHeightfield(body, from, to, record.fraction, record.normal)) {
            records.push_back(record);
        }
    }
    // Nearest first; hits with equal fractions come in no fixed order.
    std::sort(records.begin(), records.end(),
              [](const RayHitRecord& x, const RayHitRecord& y) { return x.fraction < y.fraction; });
    hits.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const float distance = static_cast<float>(records[i].fraction) * maxDistance;
        fillHit(*m_impl, records[i].object, records[i].part, origin + unit * distance, records[i].normal,
                distance, hits[i]);
    }
    return static_cast<int>(hits.size());
}

namespace {

// Bullet tests a sweep against every terrain or mesh triangle inside the bounds of the whole swept
// volume, which for a long diagonal sweep is a large square of ground. Short segments (each starting a
// little before the previous one ended, so that a touch at a joint is not lost as a start overlap) keep
// those bounds to a thin strip, and the first segment with a hit ends the search.
constexpr float kSweepSegmentOverlap = 0.25f;
// Sets the shortest segment for long sweeps, which keeps their number near this value; the overlap
// between segments adds a few.
constexpr int kMaxSweepSegments = 64;

bool sweep(PhysicsWorldImpl& impl, const btConvexShape& shape, const glm::vec3& start,
           const glm::quat& orientation, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
           std::uint32_t layerMask, TriggerInteraction triggers) {
    glm::vec3 unit;
    if (!prepareCast(direction, maxDistance, unit)) {
        return false;
    }
    impl.syncForQuery();
    const btQuaternion rotation = toBt(glm::normalize(orientation));
    btVector3 center;
    btScalar radius = 0;
    shape.getBoundingSphere(center, radius);
    // A radius of 0.5 over 20 metres gives max(1.5, 3, 0.3125) = 3, so the segments run 0 to 3,
    // 2.75 to 5.75, 5.5 to 8.5 and so on. The floor of 3 also keeps a segment longer than the
    // overlap, without which `begin` would not advance.
    const float segment =
        std::max({3.0f * static_cast<float>(radius), 3.0f, maxDistance / kMaxSweepSegments});
    float begin = 0.0f;
    while (begin < maxDistance) {
        const float end = std::min(maxDistance, begin + segment);
        const btTransform from(rotation, toBt(start + unit * begin));
        const btTransform to(rotation, toBt(start + unit * end));
        // A new callback per segment, because fractions are relative to the segment and the limit
        // must start at 1 again.
        SweepCallback callback(impl, layerMask, triggers);
        impl.world.convexSweepTest(&shape, from, to, callback);
        if (callback.object) {
            // Converts the segment's fraction to the whole sweep: 0.5 within 2.75 to 5.75 is 4.25
            // metres.
            const float distance = begin + static_cast<float>(callback.m_closestHitFraction) * (end - begin);
            fillHit(impl, callback.object, callback.part, callback.point, callback.normal, distance, hit);
            return true;
        }
        // Needed to finish: stepping back by the overlap from the last end would leave `begin`
        // below maxDistance and repeat the last stretch forever.
        if (end >= maxDistance) {
            break;
        }
        begin = end - kSweepSegmentOverlap;
    }
    return false;
}

// Finds go into `out` without clearing it, so callers that pass a list empty it first. The shape
// is borrowed for the length of the call.
bool overlap(PhysicsWorldImpl& impl, btCollisionShape& shape, const glm::vec3& center,
             const glm::quat& orientation, std::vector<Collider*>* out, std::uint32_t layerMask,
             TriggerInteraction triggers) {
    impl.syncForQuery();
    // The probe is never added to the world, so other queries and the simulation do not see it.
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(toBt(glm::normalize(orientation)), toBt(center)));
    OverlapCallback callback(impl, probe, layerMask, triggers, out);
    impl.world.contactTest(&probe, callback);
    return callback.found;
}

} // namespace

bool PhysicsWorld::boxCast(const BoxSweep& s, RaycastHit& hit) {
    // Mirrored objects can hand in negative extents; the absolute value gives the same box.
    const glm::vec3 half = glm::abs(s.halfExtents);
    btBoxShape box(toBt(half));
    box.setMargin(boxMargin(half));
    return sweep(*m_impl, box, s.center, s.orientation, s.direction, s.maxDistance, hit, s.layerMask,
                 s.triggers);
}

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, RaycastHit& hit, std::uint32_t layerMask,
                              TriggerInteraction triggers) {
    // A sphere looks the same from all sides, so the identity rotation passed below (w comes
    // first) loses nothing.
    btSphereShape sphere(std::fabs(radius));
    return sweep(*m_impl, sphere, origin, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), direction, maxDistance, hit,
                 layerMask, triggers);
}

int PhysicsWorld::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                             const glm::quat& orientation, std::vector<Collider*>& out,
                             std::uint32_t layerMask, TriggerInteraction triggers) {
    out.clear();
    const glm::vec3 half = glm::abs(halfExtents);
    btBoxShape box(toBt(half));
    box.setMargin(boxMargin(half));
    overlap(*m_impl, box, center, orientation, &out, layerMask, triggers);
    return static_cast<int>(out.size());
}

std::vector<Collider*> PhysicsWorld::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& orientation, std::uint32_t layerMask,
                                                TriggerInteraction triggers) {
    std::vector<Collider*> out;
    // The query's count is dropped because the list carries it; each call builds a new vector,
    // which the overload taking `out` avoids.
    overlapBox(center, halfExtents, orientation, out, layerMask, triggers);
    return out;
}

bool PhysicsWorld::checkBox(const glm::vec3& center, const glm::vec3& halfExtents,
                            const glm::quat& orientation, std::uint32_t layerMask,
                            TriggerInteraction triggers) {
    const glm::vec3 half = glm::abs(halfExtents);
    btBoxShape box(toBt(half));
    box.setMargin(boxMargin(half));
    // The null list selects the yes-or-no mode, which ends at the first overlap.
    return overlap(*m_impl, box, center, orientation, nullptr, layerMask, triggers);
}

int PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                std::uint32_t layerMask, TriggerInteraction triggers) {
    out.clear();
    btSphereShape sphere(std::fabs(radius));
    overlap(*m_impl, sphere, center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &out, layerMask, triggers);
    return static_cast<int>(out.size());
}

bool PhysicsWorld::checkSphere(const glm::vec3& center, float radius, std::uint32_t layerMask,
                               TriggerInteraction triggers) {
    btSphereShape sphere(std::fabs(radius));
    // Same yes-or-no mode as checkBox; a negative radius has been made positive above.
    return overlap(*m_impl, sphere, center, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), nullptr, layerMask, triggers);
}

} // namespace eng

// Static geometry: world-space triangles of the colliders that never move on their own, for the
// navigation mesh builder. Shapes are read back from the Bullet shapes themselves, so that the triangles
// match what bodies collide with (scale included).

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_internal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <cmath>

namespace eng {
namespace {

constexpr int kRoundSegments = 8; // around the axis of spheres and capsules
constexpr int kCapRings = 3;      // latitude rings per hemisphere
constexpr float kPi = 3.14159265358979f;

class Emitter {
public:
    Emitter(TriangleSoup& out, const btTransform& pose) : m_out(out), m_pose(pose) {}

    std::uint32_t vertex(const btVector3& local) {
        m_out.vertices.push_back(toGlm(m_pose * local));
        return static_cast<std::uint32_t>(m_out.vertices.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_out.indices.insert(m_out.indices.end(), {a, b, c});
    }
    // For convex shapes around the local origin: turns the triangle to face away from the origin.
    void outwardTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 origin = toGlm(m_pose.getOrigin());
        const glm::vec3& va = m_out.vertices[a];
        const glm::vec3& vb = m_out.vertices[b];
        const glm::vec3& vc = m_out.vertices[c];
        const glm::vec3 normal = glm::cross(vb - va, vc - va);
        if (glm::dot(normal, (va + vb + vc) / 3.0f - origin) < 0.0f) {
            triangle(a, c, b);
        } else {
            triangle(a, b, c);
        }
    }
    void outwardQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        outwardTriangle(a, b, c);
        outwardTriangle(a, c, d);
    }

private:
    TriangleSoup& m_out;
    btTransform m_pose;
};

void emitBox(Emitter& e, const btBoxShape& box) {
    const btVector3 h = box.getHalfExtentsWithMargin();
    std::uint32_t v[8];
    for (int i = 0; i < 8; ++i) {
        v[i] = e.vertex(btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z()));
    }
    e.outwardQuad(v[0], v[1], v[3], v[2]); // -z
    e.outwardQuad(v[4], v[5], v[7], v[6]); // +z
    e.outwardQuad(v[0], v[1], v[5], v[4]); // -y
    e.outwardQuad(v[2], v[3], v[7], v[6]); // +y
    e.outwardQuad(v[0], v[2], v[6], v[4]); // -x
    e.outwardQuad(v[1], v[3], v[7], v[5]); // +x
}

// A capsule along local Y (halfHeight 0 makes a sphere), rotated onto `axis`.
void emitRound(Emitter& e, float radius, float halfHeight, int axis) {
    auto place = [&](float x, float y, float z) {
        // Bullet's capsules run along X, Y or Z; map our Y-based ring layout onto that axis.
        switch (axis) {
            case 0:
                return btVector3(y, -x, z);
            case 2:
                return btVector3(x, z, y);
            default:
                return btVector3(x, y, z);
        }
    };
    // Latitude rings from the top pole down: the upper cap's rings sit above +halfHeight, the lower
    // cap's below -halfHeight; a capsule repeats the equator so that the straight part joins the caps.
    std::vector<std::uint32_t> ringStart;
    const auto addRing = [&](float y, float ringRadius) {
        ringStart.push_back(e.vertex(place(ringRadius, y, 0)));
        for (int s = 1; s < kRoundSegments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(kRoundSegments);
            e.vertex(place(ringRadius * std::cos(a), y, ringRadius * std::sin(a)));
        }
    };
    const std::uint32_t top = e.vertex(place(0, halfHeight + radius, 0));
    for (int i = 1; i <= kCapRings; ++i) {
        const float polar = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(kCapRings);
        addRing(halfHeight + radius * std::cos(polar), radius * std::sin(polar));
    }
    for (int i = halfHeight > 0.0f ? kCapRings : kCapRings - 1; i >= 1; --i) {
        const float polar = 0.5f * kPi * static_cast<float>(i) / static_cast<float>(kCapRings);
        addRing(-halfHeight - radius * std::cos(polar), radius * std::sin(polar));
    }
    const std::uint32_t bottom = e.vertex(place(0, -halfHeight - radius, 0));
    const auto at = [&](std::size_t ring, int s) {
        return ringStart[ring] + static_cast<std::uint32_t>(s % kRoundSegments);
    };
    for (int s = 0; s < kRoundSegments; ++s) {
        e.outwardTriangle(top, at(0, s), at(0, s + 1));
        for (std::size_t r = 0; r + 1 < ringStart.size(); ++r) {
            e.outwardQuad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1));
        }
        e.outwardTriangle(bottom, at(ringStart.size() - 1, s + 1), at(ringStart.size() - 1, s));
    }
}

void emitMesh(TriangleSoup& out, const btTransform& pose, const ShapePart& part) {
    const btVector3 scale = part.meshArrays->getScaling();
    // A mirrored scale turns the faces inside out; swap the winding back.
    const bool mirrored = scale.x() * scale.y() * scale.z() < 0;
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i + 2 < part.vertices.size(); i += 3) {
        const btVector3 local(part.vertices[i] * scale.x(), part.vertices[i + 1] * scale.y(),
                              part.vertices[i + 2] * scale.z());
        out.vertices.push_back(toGlm(pose * local));
    }
    for (std::size_t i = 0; i + 2 < part.indices.size(); i += 3) {
        const auto a = base + static_cast<std::uint32_t>(part.indices[i]);
        const auto b = base + static_cast<std::uint32_t>(part.indices[i + 1]);
        const auto c = base + static_cast<std::uint32_t>(part.indices[i + 2]);
        out.indices.insert(out.indices.end(), {a, mirrored ? c : b, mirrored ? b : c});
    }
}

void emitHeightfield(TriangleSoup& out, const btTransform& pose, const ShapePart& part) {
    const btVector3 scale = part.shape->getLocalScaling();
    const float halfX = 0.5f * static_cast<float>(part.gridX - 1);
    const float halfZ = 0.5f * static_cast<float>(part.gridZ - 1);
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (int z = 0; z < part.gridZ; ++z) {
        for (int x = 0; x < part.gridX; ++x) {
            const float h = part.heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(part.gridX) +
                                         static_cast<std::size_t>(x)];
            const btVector3 local((static_cast<float>(x) - halfX) * scale.x(), (h - part.gridMid) * scale.y(),
                                  (static_cast<float>(z) - halfZ) * scale.z());
            out.vertices.push_back(toGlm(pose * local));
        }
    }
    // Same split as Bullet's default: the diagonal runs from (x + 1, z) to (x, z + 1); both halves face +Y.
    const auto index = [&](int x, int z) { return base + static_cast<std::uint32_t>(z * part.gridX + x); };
    for (int z = 0; z + 1 < part.gridZ; ++z) {
        for (int x = 0; x + 1 < part.gridX; ++x) {
            out.indices.insert(out.indices.end(), {index(x, z), index(x, z + 1), index(x + 1, z)});
            out.indices.insert(out.indices.end(), {index(x + 1, z), index(x, z + 1), index(x + 1, z + 1)});
        }
    }
}

void emitPart(TriangleSoup& out, const btTransform& pose, const ShapePart& part) {
    const btCollisionShape& shape = *part.shape;
    Emitter e(out, pose);
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            emitBox(e, static_cast<const btBoxShape&>(shape));
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            emitRound(e, static_cast<const btSphereShape&>(shape).getRadius(), 0.0f, 1);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            emitRound(e, capsule.getRadius(), capsule.getHalfHeight(), capsule.getUpAxis());
            break;
        }
        case TRIANGLE_MESH_SHAPE_PROXYTYPE:
            emitMesh(out, pose, part);
            break;
        case TERRAIN_SHAPE_PROXYTYPE:
            emitHeightfield(out, pose, part);
            break;
        default:
            break;
    }
}

} // namespace

void PhysicsWorldImpl::collectStaticGeometry(std::uint32_t layerMask, TriangleSoup& out) {
    sync();
    for (const Body& body : bodies) {
        if (!body.used || body.trigger || (layerMask & (1u << body.layer)) == 0) {
            continue;
        }
        const auto* leader = static_cast<const Rigidbody*>(Object::lookup(body.rigidbody));
        if (body.kind == BodyKind::Static) {
            if (leader && !leader->isKinematic()) {
                continue; // follows a dynamic body
            }
            emitPart(out, body.object->getWorldTransform(), body.parts[0]);
        } else if (!body.dynamic) {
            for (const ShapePart& part : body.parts) {
                emitPart(out, body.object->getWorldTransform() * part.offset, part);
            }
        }
    }
}

} // namespace eng

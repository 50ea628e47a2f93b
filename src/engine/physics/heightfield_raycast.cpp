// Ray casts against heightfields. Bullet's own test walks the same cells but pays for a general
// triangle callback per triangle; walking the grid here, and skipping every cell whose height range
// the ray passes above or below, makes the long, low rays of a sniper game several times cheaper.
//
// Work happens in grid space: sample (x, z) with height h sits at (x, h, z). The map from the world
// segment to grid space is affine, so fractions along the segment are the same in both.

#include "engine/physics/physics_world_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

// Two-sided ray/triangle test; t is the fraction along dir.
bool hitTriangle(const btVector3& origin, const btVector3& dir, const btVector3& v0, const btVector3& v1,
                 const btVector3& v2, btScalar& t) {
    const btVector3 e1 = v1 - v0;
    const btVector3 e2 = v2 - v0;
    const btVector3 p = dir.cross(e2);
    const btScalar det = e1.dot(p);
    if (std::fabs(det) < btScalar(1e-12)) {
        return false;
    }
    const btScalar inv = btScalar(1) / det;
    const btVector3 s = origin - v0;
    const btScalar u = s.dot(p) * inv;
    if (u < 0 || u > 1) {
        return false;
    }
    const btVector3 q = s.cross(e1);
    const btScalar v = dir.dot(q) * inv;
    if (v < 0 || u + v > 1) {
        return false;
    }
    t = e2.dot(q) * inv;
    return true;
}

} // namespace

bool raycastHeightfield(const Body& body, const btVector3& from, const btVector3& to, btScalar& fraction,
                        glm::vec3& normal) {
    const ShapePart& part = body.parts[0];
    const btTransform& pose = body.object->getWorldTransform();
    const btVector3 scale = part.shape->getLocalScaling();
    const btVector3 half(0.5f * static_cast<btScalar>(part.gridX - 1), part.gridMid,
                         0.5f * static_cast<btScalar>(part.gridZ - 1));
    const auto toGrid = [&](const btVector3& world) {
        const btVector3 local = pose.invXform(world);
        return btVector3(local.x() / scale.x(), local.y() / scale.y(), local.z() / scale.z()) + half;
    };
    const btVector3 a = toGrid(from);
    const btVector3 d = toGrid(to) - a;
    const int cellsX = part.gridX - 1;
    const int cellsZ = part.gridZ - 1;
    const auto height = [&](int x, int z) {
        return static_cast<btScalar>(
            part.heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(part.gridX) +
                         static_cast<std::size_t>(x)]);
    };

    // Clip the segment to the grid's footprint.
    btScalar enter = 0;
    btScalar exit = fraction;
    const auto clip = [&](btScalar start, btScalar delta, btScalar limit) {
        if (std::fabs(delta) < btScalar(1e-12)) {
            return start >= 0 && start <= limit;
        }
        btScalar t0 = (0 - start) / delta;
        btScalar t1 = (limit - start) / delta;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        enter = std::max(enter, t0);
        exit = std::min(exit, t1);
        return enter <= exit;
    };
    if (!clip(a.x(), d.x(), static_cast<btScalar>(cellsX)) ||
        !clip(a.z(), d.z(), static_cast<btScalar>(cellsZ))) {
        return false;
    }

    const btScalar yEnter = a.y() + d.y() * enter;
    const btScalar yExit = a.y() + d.y() * exit;
    if (std::min(yEnter, yExit) > part.gridHigh || std::max(yEnter, yExit) < part.gridLow) {
        return false;
    }

    const btVector3 start = a + d * enter;
    int cx = std::clamp(static_cast<int>(std::floor(start.x())), 0, cellsX - 1);
    int cz = std::clamp(static_cast<int>(std::floor(start.z())), 0, cellsZ - 1);
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    const int stepX = d.x() > 0 ? 1 : -1;
    const int stepZ = d.z() > 0 ? 1 : -1;
    const btScalar deltaX = d.x() != 0 ? std::fabs(btScalar(1) / d.x()) : inf;
    const btScalar deltaZ = d.z() != 0 ? std::fabs(btScalar(1) / d.z()) : inf;
    btScalar nextX = d.x() != 0 ? (static_cast<btScalar>(cx + (stepX > 0 ? 1 : 0)) - a.x()) / d.x() : inf;
    btScalar nextZ = d.z() != 0 ? (static_cast<btScalar>(cz + (stepZ > 0 ? 1 : 0)) - a.z()) / d.z() : inf;

    btScalar t = enter;
    while (true) {
        const btScalar cellEnd = std::min({nextX, nextZ, exit});
        const btScalar y0 = a.y() + d.y() * t;
        const btScalar y1 = a.y() + d.y() * cellEnd;
        const btScalar h00 = height(cx, cz);
        const btScalar h10 = height(cx + 1, cz);
        const btScalar h01 = height(cx, cz + 1);
        const btScalar h11 = height(cx + 1, cz + 1);
        const btScalar lo = std::min({h00, h10, h01, h11});
        const btScalar hi = std::max({h00, h10, h01, h11});
        if (std::min(y0, y1) <= hi && std::max(y0, y1) >= lo) {
            const auto x0 = static_cast<btScalar>(cx);
            const auto z0 = static_cast<btScalar>(cz);
            // The cell's split matches the one used for collisions and static geometry.
            const btVector3 p00(x0, h00, z0), p10(x0 + 1, h10, z0), p01(x0, h01, z0 + 1),
                p11(x0 + 1, h11, z0 + 1);
            btScalar best = inf;
            btVector3 bestNormal;
            btScalar hitT = 0;
            if (hitTriangle(a, d, p00, p01, p10, hitT) && hitT > 0 && hitT < best) {
                best = hitT;
                bestNormal = (p01 - p00).cross(p10 - p00);
            }
            if (hitTriangle(a, d, p10, p01, p11, hitT) && hitT > 0 && hitT < best) {
                best = hitT;
                bestNormal = (p01 - p10).cross(p11 - p10);
            }
            if (best <= fraction) {
                fraction = best;
                // Normals map with the inverse transpose of the grid-to-world scaling.
                btVector3 n(bestNormal.x() / scale.x(), bestNormal.y() / scale.y(),
                            bestNormal.z() / scale.z());
                n = pose.getBasis() * n;
                if (n.dot(to - from) > 0) {
                    n = -n;
                }
                normal = toGlm(n.normalized());
                return true;
            }
        }
        if (cellEnd >= exit) {
            return false;
        }
        if (nextX < nextZ) {
            cx += stepX;
            t = nextX;
            nextX += deltaX;
        } else {
            cz += stepZ;
            t = nextZ;
            nextZ += deltaZ;
        }
        if (cx < 0 || cx >= cellsX || cz < 0 || cz >= cellsZ) {
            return false;
        }
    }
}

} // namespace eng

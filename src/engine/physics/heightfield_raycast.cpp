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

// The ray in the grid space of one heightfield: origin a, segment d (fractions along it are those of
// the world segment), with the grid's size and heights.
struct GridRay {
    const ShapePart& part;
    btVector3 a;
    btVector3 d;
    int cellsX;
    int cellsZ;

    btScalar height(int x, int z) const {
        return static_cast<btScalar>(
            part.heights[static_cast<std::size_t>(z) * static_cast<std::size_t>(part.gridX) +
                         static_cast<std::size_t>(x)]);
    }
};

// Stage 1: narrows [enter, exit] to the part of the segment over the grid's footprint; false when the
// ray misses the footprint or passes wholly above or below the grid's height range.
bool clipToGrid(const GridRay& ray, btScalar& enter, btScalar& exit) {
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
    if (!clip(ray.a.x(), ray.d.x(), static_cast<btScalar>(ray.cellsX)) ||
        !clip(ray.a.z(), ray.d.z(), static_cast<btScalar>(ray.cellsZ))) {
        return false;
    }
    const btScalar yEnter = ray.a.y() + ray.d.y() * enter;
    const btScalar yExit = ray.a.y() + ray.d.y() * exit;
    return !(std::min(yEnter, yExit) > ray.part.gridHigh || std::max(yEnter, yExit) < ray.part.gridLow);
}

// Stage 2: the walk over the cells the ray crosses, in order (a 2D digital differential analyser).
struct CellWalk {
    int cx = 0, cz = 0;
    int stepX = 1, stepZ = 1;
    btScalar deltaX = 0, deltaZ = 0;
    btScalar nextX = 0, nextZ = 0; // fractions at which the ray enters the next column / row
    btScalar t = 0;                // fraction at which it entered the current cell

    CellWalk(const GridRay& ray, btScalar enter) : t(enter) {
        const btVector3& a = ray.a;
        const btVector3& d = ray.d;
        const btVector3 start = a + d * enter;
        cx = std::clamp(static_cast<int>(std::floor(start.x())), 0, ray.cellsX - 1);
        cz = std::clamp(static_cast<int>(std::floor(start.z())), 0, ray.cellsZ - 1);
        const btScalar inf = std::numeric_limits<btScalar>::infinity();
        stepX = d.x() > 0 ? 1 : -1;
        stepZ = d.z() > 0 ? 1 : -1;
        deltaX = d.x() != 0 ? std::fabs(btScalar(1) / d.x()) : inf;
        deltaZ = d.z() != 0 ? std::fabs(btScalar(1) / d.z()) : inf;
        nextX = d.x() != 0 ? (static_cast<btScalar>(cx + (stepX > 0 ? 1 : 0)) - a.x()) / d.x() : inf;
        nextZ = d.z() != 0 ? (static_cast<btScalar>(cz + (stepZ > 0 ? 1 : 0)) - a.z()) / d.z() : inf;
    }
    // Moves into the next cell; false once the ray leaves the grid.
    bool advance(const GridRay& ray) {
        if (nextX < nextZ) {
            cx += stepX;
            t = nextX;
            nextX += deltaX;
        } else {
            cz += stepZ;
            t = nextZ;
            nextZ += deltaZ;
        }
        return cx >= 0 && cx < ray.cellsX && cz >= 0 && cz < ray.cellsZ;
    }
};

// Stage 3: the ray against the two triangles of cell (cx, cz) between fractions t and cellEnd. Returns
// the nearest hit fraction (infinity for none) and its grid-space normal; cells whose height range the
// ray passes above or below are skipped without a triangle test.
btScalar hitCell(const GridRay& ray, int cx, int cz, btScalar t, btScalar cellEnd, btVector3& normal) {
    const btScalar inf = std::numeric_limits<btScalar>::infinity();
    const btScalar y0 = ray.a.y() + ray.d.y() * t;
    const btScalar y1 = ray.a.y() + ray.d.y() * cellEnd;
    const btScalar h00 = ray.height(cx, cz);
    const btScalar h10 = ray.height(cx + 1, cz);
    const btScalar h01 = ray.height(cx, cz + 1);
    const btScalar h11 = ray.height(cx + 1, cz + 1);
    const btScalar lo = std::min({h00, h10, h01, h11});
    const btScalar hi = std::max({h00, h10, h01, h11});
    if (!(std::min(y0, y1) <= hi && std::max(y0, y1) >= lo)) {
        return inf;
    }
    const auto x0 = static_cast<btScalar>(cx);
    const auto z0 = static_cast<btScalar>(cz);
    // The cell's split matches the one used for collisions and static geometry.
    const btVector3 p00(x0, h00, z0), p10(x0 + 1, h10, z0), p01(x0, h01, z0 + 1), p11(x0 + 1, h11, z0 + 1);
    btScalar best = inf;
    btScalar hitT = 0;
    if (hitTriangle(ray.a, ray.d, p00, p01, p10, hitT) && hitT > 0 && hitT < best) {
        best = hitT;
        normal = (p01 - p00).cross(p10 - p00);
    }
    if (hitTriangle(ray.a, ray.d, p10, p01, p11, hitT) && hitT > 0 && hitT < best) {
        best = hitT;
        normal = (p01 - p10).cross(p11 - p10);
    }
    return best;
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
    const GridRay ray{part, a, toGrid(to) - a, part.gridX - 1, part.gridZ - 1};

    btScalar enter = 0;
    btScalar exit = fraction;
    if (!clipToGrid(ray, enter, exit)) {
        return false;
    }
    CellWalk walk(ray, enter);
    while (true) {
        const btScalar cellEnd = std::min({walk.nextX, walk.nextZ, exit});
        btVector3 gridNormal(0, 0, 0); // set by hitCell on a hit
        if (const btScalar best = hitCell(ray, walk.cx, walk.cz, walk.t, cellEnd, gridNormal);
            best <= fraction) {
            fraction = best;
            // Normals map with the inverse transpose of the grid-to-world scaling.
            btVector3 n(gridNormal.x() / scale.x(), gridNormal.y() / scale.y(), gridNormal.z() / scale.z());
            n = pose.getBasis() * n;
            if (n.dot(to - from) > 0) {
                n = -n;
            }
            normal = toGlm(n.normalized());
            return true;
        }
        if (cellEnd >= exit || !walk.advance(ray)) {
            return false;
        }
    }
}

} // namespace eng

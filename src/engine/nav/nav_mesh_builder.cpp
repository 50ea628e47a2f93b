/*
 * Turns a triangle soup into Detour navmesh tiles in stages: check the input, lay a tile grid over
 * its bounds, mark and bucket the triangles, build the tiles in parallel, then gather the
 * non-empty ones. The stages share a SharedInput, which is filled in order and only read once the
 * workers start. A failing stage ends the build with a NavMeshData that carries just an error
 * message. The input is checked first because the later stages index and divide without checking
 * again.
 */
#include "engine/nav/nav_mesh_builder.h"

#include "engine/core/parallel_for.h"
#include "engine/log/log.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_tile_builder_internal.h"

#include <DetourNavMesh.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace eng {
namespace {

static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "vertices are handed to Recast as float triples");

// Detour packs salt, tile and polygon into a 32-bit reference and needs at least 10 salt bits.
constexpr unsigned kMaxTileAndPolyBits = 22;
constexpr int kMaxWorkerThreads = 8;
constexpr int kVertsPerPoly = DT_VERTS_PER_POLYGON;

// Smallest number of bits that can number count items: 1 needs 0, 5 needs 3 and 256 needs 8.
unsigned bitsFor(unsigned count) {
    unsigned bits = 0;
    while ((1u << bits) < count) {
        ++bits;
    }
    return bits;
}

std::string checkSettings(const NavMeshBuildSettings& s) {
    // The finite test turns away infinities and NaN, which would otherwise spread into the cell
    // counts.
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!positive(s.cellSize) || !positive(s.cellHeight)) {
        return "cellSize and cellHeight must be positive";
    }
    if (!nonNegative(s.agentRadius) || !positive(s.agentHeight) || !nonNegative(s.agentMaxClimb)) {
        return "agentRadius and agentMaxClimb must be >= 0 and agentHeight > 0";
    }
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) {
        return "agentMaxSlope must be in [0, 90) degrees";
    }
    if (s.tileSize < 16 || s.tileSize > 1024) {
        return "tileSize must be in [16, 1024] cells";
    }
    if (!nonNegative(s.minRegionSize) || !nonNegative(s.mergeRegionSize) || !nonNegative(s.maxEdgeLength) ||
        !nonNegative(s.maxSimplificationError) || !nonNegative(s.detailSampleDistance) ||
        !nonNegative(s.detailSampleMaxError)) {
        return "region sizes, edge length and error limits must be >= 0";
    }
    if (s.detailSampleDistance < 1.0f) {
        return "detailSampleDistance must be at least 1 cell";
    }
    // This is the same rounding that layOutTiles uses for walkableHeight; Recast needs at least 3
    // there. A 2 m agent with 0.2 m cells gives 10. The division relies on cellHeight having
    // passed the first check.
    if (std::ceil(s.agentHeight / s.cellHeight) < 3.0f) {
        return "agentHeight must cover at least 3 cells of cellHeight";
    }
    // Bounds walkableRadius, and with it the border added around each tile, to 203 cells a side.
    if (std::ceil(s.agentRadius / s.cellSize) > 200.0f) {
        return "agentRadius is too large for the cell size";
    }
    return {};
}

NavMeshData failed(std::string message) {
    NavMeshData d;
    d.error = "navmesh build: " + std::move(message);
    return d;
}

// Stage 1: the geometry and the settings, checked before anything is allocated; empty when sound.
std::string checkInput(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                       const NavMeshBuildSettings& settings) {
    const std::size_t triCount = geometry.triangleCount();
    if (geometry.vertices.empty() || triCount == 0) {
        return cat("the geometry is empty (", geometry.vertices.size(), " vertices, ",
                   geometry.indices.size(), " indices)");
    }
    if (geometry.indices.size() % 3 != 0) {
        return cat("the index count ", geometry.indices.size(), " is not a multiple of 3");
    }
    // Keeps three times the vertex count within a signed 32-bit int and three times the triangle
    // count within an unsigned one; sortTriangles stores triangle numbers in 32 bits.
    if (geometry.vertices.size() > static_cast<std::size_t>(INT32_MAX / 3) || triCount > UINT32_MAX / 3) {
        return "the geometry is too large";
    }
    if (!notWalkable.empty() && notWalkable.size() != triCount) {
        return cat("the not-walkable flags hold ", notWalkable.size(), " entries for ", triCount,
                   " triangles");
    }
    // The settings come before the two scans below, whose cost grows with the geometry.
    if (std::string bad = checkSettings(settings); !bad.empty()) {
        return "invalid settings: " + bad;
    }
    for (std::size_t i = 0; i < geometry.indices.size(); ++i) {
        if (geometry.indices[i] >= geometry.vertices.size()) {
            return cat("index ", i, " is ", geometry.indices[i], " but there are only ",
                       geometry.vertices.size(), " vertices");
        }
    }
    for (const glm::vec3& v : geometry.vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return "a vertex is not finite";
        }
    }
    return {};
}

// Stage 2: the voxel grid's bounds and Recast's configuration from the settings, and the tile grid
// over the bounds; geometryMin is the geometry's own lowest corner. Fails (empty message otherwise) when
// the tiles would not fit Detour's references.
std::string layOutTiles(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                        nav::SharedInput& in, glm::vec3& geometryMin) {
    // The settings, vertices and indices are pointed to, not copied, so the caller's objects must
    // stay alive and unchanged until the tiles are built.
    in.settings = &settings;
    in.verts = &geometry.vertices[0].x;
    in.indices = geometry.indices.data();
    in.bmin = glm::vec3(std::numeric_limits<float>::max());
    in.bmax = glm::vec3(std::numeric_limits<float>::lowest());
    for (const glm::vec3& v : geometry.vertices) {
        in.bmin = glm::min(in.bmin, v);
        in.bmax = glm::max(in.bmax, v);
    }
    // Saved before the grid's floor is lowered, because the finished data reports both the true
    // bounds and the grid origin. With cellHeight 0.2 and a floor at y = 0 the grid starts at
    // -0.1998; the floor lies 0.999 cells up, rounds to 1 and lands at 0.0002.
    geometryMin = in.bmin;
    // Recast rounds span tops up to the next cell (a flat floor on a cell boundary gains a whole cell).
    // Starting the voxel grid just under one cell below the lowest point puts floors at whole cells
    // above it exactly on the navmesh instead of a cell over it.
    in.bmin.y -= settings.cellHeight * 0.999f;
    // A flat floor has no height extent; Recast needs head room above it.
    in.bmax.y = std::max(in.bmax.y, in.bmin.y) + settings.agentHeight;

    rcConfig& cfg = in.cfg;
    cfg.cs = settings.cellSize;
    cfg.ch = settings.cellHeight;
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid never grants more than was
    // asked. With cells of 0.3 m, a height of 2 m becomes 7 cells, a radius of 0.5 m becomes 2 and
    // a climb of 0.5 m becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = settings.maxSimplificationError;
    // The settings give region sizes as the side of a square in cells, while Recast wants an area:
    // 8 becomes 64 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionSize * settings.minRegionSize);
    cfg.mergeRegionArea = static_cast<int>(settings.mergeRegionSize * settings.mergeRegionSize);
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.tileSize = settings.tileSize;
    // Each tile is voxelised with a margin of its neighbours' geometry, so that eroding by the
    // agent radius comes out right at the tile's edge. A radius of 2 cells gives a border of 5,
    // and a tile of 64 cells then has a grid 74 wide.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    // The detail settings are in cells, so they are scaled to world units here.
    cfg.detailSampleDist = cfg.cs * settings.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * settings.detailSampleMaxError;

    in.tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const double tilesX = std::ceil(static_cast<double>(in.bmax.x - in.bmin.x) / in.tileWorld);
    const double tilesZ = std::ceil(static_cast<double>(in.bmax.z - in.bmin.z) / in.tileWorld);
    // The cap at a million comes before the cast, since a huge span could exceed int. The lower
    // limit of 1 covers geometry with no extent along an axis. With tiles of 19.2 m, a span of 100
    // m gives 5.2, so 6 tiles.
    in.tilesX = std::max(1, static_cast<int>(std::min(tilesX, 1e6)));
    in.tilesZ = std::max(1, static_cast<int>(std::min(tilesZ, 1e6)));
    // Leave room for at least 256 polygons per tile in the reference bits.
    if (static_cast<std::uint64_t>(in.tilesX) * static_cast<std::uint64_t>(in.tilesZ) >
        (1ull << (kMaxTileAndPolyBits - 8))) {
        // The limit is 2^14 = 16384 tiles: a grid of 128 x 128 just fits and 129 x 128 does not.
        // buildNavMesh repeats the test with the real polygon counts.
        return cat("the geometry spans ", in.bmax.x - in.bmin.x, " x ", in.bmax.z - in.bmin.z,
                   " m, which needs ", in.tilesX, " x ", in.tilesZ, " tiles; raise tileSize or cellSize");
    }
    return {};
}

// Stage 3: walkability per triangle (the slope test Recast would make, then the caller's flags), and
// the triangles bucketed by the tiles their xz bounds touch, border included.
void sortTriangles(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                   nav::SharedInput& in) {
    const std::size_t triCount = geometry.triangleCount();
    const float walkableCos = std::cos(glm::radians(in.settings->agentMaxSlope));
    in.areas.resize(triCount);
    for (std::size_t t = 0; t < triCount; ++t) {
        const glm::vec3& a = geometry.vertices[geometry.indices[t * 3]];
        const glm::vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const glm::vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        // The winding decides which side is up: corners (0,0,0), (0,0,1), (1,0,0) give a normal
        // along +Y, and the reverse order gives a triangle facing down, which is not walkable.
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        const bool walkable =
            len > 0.0f && n.y / len > walkableCos && (notWalkable.empty() || !notWalkable[t]);
        // A triangle without area is marked not walkable; the length test also stops the division
        // by zero.
        in.areas[t] = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
    }

    in.tileTris.resize(static_cast<std::size_t>(in.tilesX) * static_cast<std::size_t>(in.tilesZ));
    const float border = static_cast<float>(in.cfg.borderSize) * in.cfg.cs;
    auto tileOf = [&](float v, float origin, int count) {
        // Clamped because a vertex on the far edge of the bounds, or a box widened by the border,
        // falls outside the grid. With two tiles of 19.2 m, x = 38.4 gives tile 2 and is put in
        // tile 1.
        return std::clamp(static_cast<int>(std::floor((v - origin) / in.tileWorld)), 0, count - 1);
    };
    // Triangles that are not walkable are bucketed as well, so that they can still act as
    // obstacles.
    for (std::size_t t = 0; t < triCount; ++t) {
        const glm::vec3& a = geometry.vertices[geometry.indices[t * 3]];
        const glm::vec3& b = geometry.vertices[geometry.indices[t * 3 + 1]];
        const glm::vec3& c = geometry.vertices[geometry.indices[t * 3 + 2]];
        const glm::vec3 lo = glm::min(a, glm::min(b, c));
        const glm::vec3 hi = glm::max(a, glm::max(b, c));
        // Widening by the border hands a triangle to each tile whose margin it may touch. With
        // tiles of 19.2 m and a border of 1.5 m, one from x = 18 to 19 spans 16.5 to 20.5 and goes
        // to tiles 0 and 1.
        const int x0 = tileOf(lo.x - border, in.bmin.x, in.tilesX);
        const int x1 = tileOf(hi.x + border, in.bmin.x, in.tilesX);
        const int z0 = tileOf(lo.z - border, in.bmin.z, in.tilesZ);
        const int z1 = tileOf(hi.z + border, in.bmin.z, in.tilesZ);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                // Row by row along x; buildTiles turns the tile index back into coordinates by the
                // same rule.
                in.tileTris[static_cast<std::size_t>(z * in.tilesX + x)].push_back(
                    static_cast<std::uint32_t>(t));
            }
        }
    }
}

// The built tiles, by tile index, with their polygon counts; or the first failure.
struct BuiltTiles {
    // A blob stays empty when its tile has no polygons.
    std::vector<std::vector<std::uint8_t>> blobs;
    std::vector<int> polys;
    std::string error;
};

// Stage 4: every tile, spread over up to kMaxWorkerThreads threads by parallelFor; after the first
// failure the tiles not yet started are skipped.
BuiltTiles buildTiles(const nav::SharedInput& in, const NavBuildProgress& progress) {
    const auto tileCount = static_cast<std::size_t>(in.tilesX) * static_cast<std::size_t>(in.tilesZ);
    const int wanted = in.settings->workerThreads;
    // Zero or a negative request means the full limit, and larger ones are cut to it.
    const auto threads =
        static_cast<unsigned>(wanted <= 0 ? kMaxWorkerThreads : std::min(wanted, kMaxWorkerThreads));

    BuiltTiles built;
    // Both vectors get their full size before the threads start, so each worker can write its own
    // element without any reallocation.
    built.blobs.resize(tileCount);
    built.polys.assign(tileCount, 0);
    std::atomic<bool> abort{false};
    std::mutex reportMutex; // guards built.error, `finished` and the progress callback
    std::size_t finished = 0;
    parallelFor(
        tileCount,
        [&](std::size_t i) {
            // Relaxed order is enough: the flag only saves work, and a tile that misses it is
            // merely built for nothing. The error text itself is guarded by the mutex.
            if (abort.load(std::memory_order_relaxed)) {
                return;
            }
            // The inverse of z * tilesX + x: with 6 tiles along x, index 14 is tile (2, 2).
            const auto tx = static_cast<int>(i % static_cast<std::size_t>(in.tilesX));
            const auto tz = static_cast<int>(i / static_cast<std::size_t>(in.tilesX));
            std::string error;
            // Runs outside the lock, so tiles really build side by side; only the bookkeeping
            // below is serialised.
            auto blob = nav::buildTile(in, tx, tz, error, built.polys[i]);
            std::lock_guard lock(reportMutex);
            if (!blob) {
                // Tiles already under way may fail too, so only the first error to take the lock
                // is kept.
                if (built.error.empty()) {
                    built.error = std::move(error);
                }
                abort = true;
                return;
            }
            built.blobs[i] = std::move(*blob);
            ++finished;
            if (progress) {
                // Called with the lock held, so calls never overlap and the value only rises, but
                // a slow callback holds up the other workers. The last 2 percent is left for the
                // final checks: 50 of 200 tiles report 0.245.
                progress(0.98f * static_cast<float>(finished) / static_cast<float>(tileCount));
            }
        },
        threads);
    return built;
}

} // namespace

NavMeshData buildNavMesh(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                         const NavBuildProgress& progress) {
    // An empty span means no triangle is excluded by the caller.
    return buildNavMesh(geometry, {}, settings, progress);
}

NavMeshData buildNavMesh(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                         const NavMeshBuildSettings& settings, const NavBuildProgress& progress) {
    if (std::string bad = checkInput(geometry, notWalkable, settings); !bad.empty()) {
        return failed(std::move(bad));
    }
    nav::SharedInput in;
    glm::vec3 geometryMin{0.0f};
    if (std::string bad = layOutTiles(geometry, settings, in, geometryMin); !bad.empty()) {
        return failed(std::move(bad));
    }
    sortTriangles(geometry, notWalkable, in);
    BuiltTiles built = buildTiles(in, progress);
    if (!built.error.empty()) {
        return failed(built.error);
    }

    // Stage 5: the navmesh's description and its non-empty tiles.
    const auto tileCount = static_cast<unsigned>(built.blobs.size());
    NavMeshData data;
    data.origin = in.bmin;
    data.tileWorldSize = in.tileWorld;
    // Counts every cell of the grid, including those whose tiles turn out empty and are left out
    // below.
    data.maxTiles = static_cast<int>(tileCount);
    data.boundsMin = geometryMin;
    // Takes off the head room that layOutTiles added, which brings back the geometry's own top.
    data.boundsMax = glm::vec3(in.bmax.x, in.bmax.y - settings.agentHeight, in.bmax.z);
    data.agentRadius = settings.agentRadius;
    data.agentHeight = settings.agentHeight;
    data.agentMaxClimb = settings.agentMaxClimb;
    for (unsigned i = 0; i < tileCount; ++i) {
        if (!built.blobs[i].empty()) {
            data.maxPolysPerTile = std::max(data.maxPolysPerTile, built.polys[i]);
            data.polygonCount += static_cast<std::size_t>(built.polys[i]);
            data.tiles.push_back(std::move(built.blobs[i]));
        }
    }
    // Building can succeed for each tile and still yield nothing, for instance when all slopes are
    // too steep, so this is reported as a failure here.
    if (data.tiles.empty()) {
        return failed(cat("no walkable surface in ", geometry.triangleCount(), " triangles (max slope ",
                          settings.agentMaxSlope, " degrees, agent height ", settings.agentHeight, " m)"));
    }
    // The exact form of the earlier tile limit. 36 tiles of up to 600 polygons need 6 + 10 = 16
    // bits and fit; 16384 tiles of up to 300 need 14 + 9 = 23 and do not.
    if (bitsFor(tileCount) + bitsFor(static_cast<unsigned>(data.maxPolysPerTile)) > kMaxTileAndPolyBits) {
        return failed(cat(tileCount, " tiles with up to ", data.maxPolysPerTile,
                          " polygons each do not fit Detour's polygon references; raise cellSize or "
                          "lower tileSize"));
    }
    if (progress) {
        // Reached only on success, so a caller never sees 1.0 for a build that failed.
        progress(1.0f);
    }
    return data;
}

} // namespace eng

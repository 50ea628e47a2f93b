// NavMeshBuilder: turns level triangles into the tile data of a Detour navigation mesh, with Recast.
//
// The level is cut into square tiles on the xz plane; each tile is voxelised, filtered for what an
// agent of the configured size can stand on and reach, and turned into convex polygons. Tiles are
// independent, so a large terrain builds on several threads and the result is the same whatever the
// thread count. buildNavMesh is a pure function: it touches no engine state and may be called from
// any thread (scene preparers run it on a worker); NavSystem::setNavMesh then makes the data live on
// the main thread. Failures come back as an error message in the returned data, never as a crash.
#pragma once

#include "engine/core/geometry.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace eng {

// How walkable voxels are grouped into regions before they become polygons. Watershed gives the best
// polygons, Monotone builds fastest (long thin polygons), Layers sits between the two.
enum class NavRegionPartition { Watershed, Monotone, Layers };

// Build parameters. Distances are metres; "cells" are voxels of cellSize (xz) or cellHeight (y).
// The defaults suit creatures 0.5-1.5 m wide on terrain some hundreds of metres across.
struct NavMeshBuildSettings {
    // xz voxel size, > 0. Obstacles and erosion are resolved to this; 0.5 m builds a 400 m terrain
    // several times faster than the 0.3 m usual for indoor levels.
    float cellSize = 0.5f;
    // y voxel size, > 0. The navmesh lies up to one cellHeight above uneven ground (exactly on floors
    // at whole cells above the lowest point).
    float cellHeight = 0.2f;
    float agentRadius = 0.5f;            // walls and ledges are kept this far from the walkable surface, >= 0
    float agentHeight = 2.0f;            // clearance needed above a walkable surface, > 0
    float agentMaxClimb = 0.5f;          // highest step an agent walks up or down, >= 0
    float agentMaxSlope = 45.0f;         // steepest walkable slope, degrees in [0, 90)
    int tileSize = 64;                   // tile side in cells, [16, 1024]
    float minRegionSize = 8.0f;          // islands smaller than this squared (cells) are dropped
    float mergeRegionSize = 20.0f;       // regions smaller than this squared (cells) merge into neighbours
    float maxEdgeLength = 12.0f;         // longest polygon edge along a border; 0 = unlimited
    float maxSimplificationError = 1.3f; // how far a simplified border may stray from the voxels, cells
    float detailSampleDistance = 8.0f;   // height detail sample spacing in cells, >= 1
    float detailSampleMaxError = 1.5f;   // allowed height error of the detail mesh, cells of cellHeight
    NavRegionPartition partition = NavRegionPartition::Layers;
    // Threads that build tiles, the calling thread among them: 0 = one per hardware thread, at most 8;
    // n = n, but never more than 8 or than the machine's hardware threads; 1 = the calling thread only.
    int workerThreads = 0;
};

// Built navigation data: one Detour tile blob per non-empty tile, plus the tile grid they sit on.
// Plain bytes, so it can be copied, moved between threads and kept in a scene preparer's result.
// On failure `error` says why and there are no tiles.
struct NavMeshData {
    std::vector<std::vector<std::uint8_t>> tiles;
    glm::vec3 origin{0.0f};       // corner of tile (0, 0), world space
    float tileWorldSize = 0.0f;   // tile side, metres
    int maxTiles = 0;             // tiles in the grid
    int maxPolysPerTile = 0;      // largest polygon count of any tile
    std::size_t polygonCount = 0; // over all tiles
    glm::vec3 boundsMin{0.0f};    // of the input geometry
    glm::vec3 boundsMax{0.0f};
    // Agent size the mesh was built for.
    float agentRadius = 0.0f;
    float agentHeight = 0.0f;
    float agentMaxClimb = 0.0f;
    std::string error;

    bool ok() const { return error.empty() && !tiles.empty(); }
};

// Build progress in [0, 1]. Called from the building thread or one of its workers, never two calls at
// once; it must not block for long.
using NavBuildProgress = std::function<void(float fraction)>;

// Builds a navmesh from world-space triangles. Walkable surfaces are the front faces (see
// TriangleSoup) no steeper than agentMaxSlope; every triangle still blocks space as an obstacle.
// `notWalkable` is empty or holds one entry per triangle: a non-zero entry marks a surface no agent
// may walk on however flat it is (water, a river bed). Errors (returned in NavMeshData::error): empty
// geometry, bad indices, non-finite vertices, a flag list of the wrong length, invalid settings, a
// level too large for the tile grid, nothing walkable, or a Recast failure. Thread-safe.
NavMeshData buildNavMesh(const TriangleSoup& geometry, const NavMeshBuildSettings& settings,
                         const NavBuildProgress& progress = {});
NavMeshData buildNavMesh(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                         const NavMeshBuildSettings& settings, const NavBuildProgress& progress = {});

} // namespace eng

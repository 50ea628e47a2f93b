// The tile stage of the navmesh build (nav_mesh_builder.cpp): what every tile build shares, and the
// build of one tile from rasterisation to its Detour blob. Internal to engine/nav.
#pragma once

#include "engine/nav/nav_mesh_builder.h"

#include <Recast.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng::nav {

// Everything the tile builds share, read-only while the workers run.
struct SharedInput {
    const float* verts = nullptr;
    const std::uint32_t* indices = nullptr;
    std::vector<unsigned char> areas;                 // per triangle
    std::vector<std::vector<std::uint32_t>> tileTris; // triangles overlapping each tile (with border)
    rcConfig cfg{};                                   // per-tile config; bmin/bmax filled per tile
    glm::vec3 bmin{0.0f};
    glm::vec3 bmax{0.0f};
    int tilesX = 0;
    int tilesZ = 0;
    float tileWorld = 0.0f;
    const NavMeshBuildSettings* settings = nullptr;
};

// Builds tile (tx, tz). Returns the Detour blob (empty when nothing walkable lies in the tile) and its
// polygon count, or nullopt with `error` naming the tile and the failed stage when Recast fails.
// Thread-safe: many tiles of one input build at once.
std::optional<std::vector<std::uint8_t>> buildTile(const SharedInput& in, int tx, int tz, std::string& error,
                                                   int& polyCount);

} // namespace eng::nav

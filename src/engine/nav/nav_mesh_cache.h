// NavMeshCache: built navmeshes kept as files, so that a level whose navmesh was built once loads it
// from disk instead of building it again (a map's navmesh is most of a mission load's time).
//
// A kept navmesh is found by a 128-bit hash of everything its build reads: the triangles, the
// not-walkable flags, every setting, this file layout and Detour's data version. Any change to the
// input therefore builds anew, and the file of the old input is never read again (the directory keeps
// the most recently written files and removes the oldest beyond a few dozen). A reused navmesh is the
// one the build would make, byte for byte: Recast builds the same tiles for the same input.
//
// Each file carries a checksum of its contents and is read only if it is a regular file within a size
// limit; one that fails any check is reported in the log and not used (a damaged file of the cache
// directory is removed; the build that follows writes it anew). A file that cannot be written is
// reported and the build's result is used as it is. Thread-safe: scene preparers call it from their
// workers.
//
// Two layers are looked in before a build: the cache directory (the player's, written), then the
// shipped directory (navmeshes baked with the game, only read). A build is kept in the cache directory.
// A shipped directory that misses a navmesh (a bake of other inputs) or holds a damaged one costs the
// time of a build and a line in the log, never a wrong navmesh: the file name is the input's hash.
#pragma once

#include "engine/nav/nav_mesh_builder.h"

#include <cstddef>
#include <string>

namespace eng {

// The most navmeshes a cache directory keeps unless told otherwise: a map in each environment with
// room for the levels' changes.
inline constexpr std::size_t kKeptNavMeshFiles = 32;

// Where navmeshes are kept from run to run: an existing directory, or empty (the default) to keep
// none. keptFiles: the most it keeps (the oldest beyond are removed as new ones are written). Takes
// effect for the builds that start after it.
void setNavMeshCacheDirectory(std::string directory, std::size_t keptFiles = kKeptNavMeshFiles);
std::string navMeshCacheDirectory();

// Navmeshes made ahead and shipped with the game, read and never written; empty (the default): none.
void setShippedNavMeshDirectory(std::string directory);
std::string shippedNavMeshDirectory();

enum class NavCacheOutcome {
    Built,   // built now (and kept, if there is a cache directory and the build succeeded)
    Reused,  // read from the cache directory
    Shipped, // read from the shipped directory
};

struct NavCacheReport {
    NavCacheOutcome outcome = NavCacheOutcome::Built;
    std::string file; // the file it was read from or kept in; empty for a build that was not kept
};

// buildNavMesh through the two layers: the kept navmesh when its file is sound, otherwise a build whose
// successful result is kept. Failed builds are never kept. report (if given) says which it was.
NavMeshData buildNavMeshCached(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                               const NavMeshBuildSettings& settings, const NavBuildProgress& progress = {},
                               NavCacheReport* report = nullptr);

} // namespace eng

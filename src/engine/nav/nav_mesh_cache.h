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
// limit; one that fails any check is reported in the log, built anew and written over. A file that
// cannot be written is reported and the build's result is used as it is. Thread-safe: scene preparers
// call it from their workers.
#pragma once

#include "engine/nav/nav_mesh_builder.h"

#include <string>

namespace eng {

// Where navmeshes are kept from run to run: an existing directory, or empty (the default) to build
// every time. Takes effect for the builds that start after it.
void setNavMeshCacheDirectory(std::string directory);
std::string navMeshCacheDirectory();

enum class NavCacheOutcome {
    Built,  // built now (and kept, if there is a directory and the build succeeded)
    Reused, // read from the directory
};

// buildNavMesh through the cache: the kept navmesh when its file is sound, otherwise a build whose
// successful result is kept. Failed builds are never kept. outcome (if given) says which it was.
NavMeshData buildNavMeshCached(const TriangleSoup& geometry, std::span<const std::uint8_t> notWalkable,
                               const NavMeshBuildSettings& settings, const NavBuildProgress& progress = {},
                               NavCacheOutcome* outcome = nullptr);

} // namespace eng

// Internals shared by the navigation sources: polygon flags and conversions between glm and the float
// triples Recast and Detour use. Both use the engine's axes unchanged (+Y up), so no swizzling.
#pragma once

#include <glm/glm.hpp>

namespace eng::nav {

// Polygon flag of every walkable navmesh polygon; the query filter requires it.
constexpr unsigned short kWalkFlag = 0x01;

// Longest path a search returns, in polygons.
constexpr int kMaxPathPolys = 4096;
// Corner buffer of one straight-path call; longer paths are walked in several calls.
constexpr int kMaxStraight = 256;
// dtCrowd gives every agent a corridor of 256 polygons; longer paths are fed to it in pieces.
constexpr int kCorridorPolys = 250;

inline const float* ptr(const glm::vec3& v) {
    return &v.x;
}
inline float* ptr(glm::vec3& v) {
    return &v.x;
}
inline glm::vec3 vec(const float* p) {
    return {p[0], p[1], p[2]};
}

} // namespace eng::nav

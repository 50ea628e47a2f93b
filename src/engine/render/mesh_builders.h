// Mesh builders: the procedural low-poly shapes the game's models are made of, and noise terrain.
//
// Every builder is pure CPU work (safe on a scene preparer's worker thread) and returns a new mesh
// centred on the origin, +Y up, with outward normals, uvs and one vertex colour. Closed shapes (box,
// sphere, capsule, cylinder, cone) are watertight. Sizes are in metres; segment counts are clamped to
// sensible minimums (3 around, 2 from pole to pole).
//
// The terrain builder returns the mesh together with its height grid, so physics (a heightfield
// collider) and the navmesh (a triangle soup) are built from exactly the surface that is drawn.
#pragma once

#include "engine/core/geometry.h"
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

std::shared_ptr<Mesh> makeBox(const glm::vec3& size = glm::vec3(1.0f),
                              const glm::vec4& colour = glm::vec4(1.0f));
std::shared_ptr<Mesh> makeSphere(float radius = 0.5f, int segments = 24, int rings = 16,
                                 const glm::vec4& colour = glm::vec4(1.0f));
// Along Y; height is the total height including both caps (at least 2 * radius).
std::shared_ptr<Mesh> makeCapsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                  int capRings = 8, const glm::vec4& colour = glm::vec4(1.0f));
std::shared_ptr<Mesh> makeCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                   const glm::vec4& colour = glm::vec4(1.0f));
// Base at y = -height / 2, tip at +height / 2.
std::shared_ptr<Mesh> makeCone(float radius = 0.5f, float height = 1.0f, int segments = 24,
                               const glm::vec4& colour = glm::vec4(1.0f));
// A flat grid facing +Y, width along X, depth along Z, subdivisions cells per side (>= 1).
std::shared_ptr<Mesh> makePlane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1,
                                const glm::vec4& colour = glm::vec4(1.0f));

// How the terrain is coloured: colour stops by height (0 = lowest possible, 1 = highest), blended,
// with the slope colour taking over on steep ground.
struct TerrainRamp {
    struct Stop {
        float height;
        glm::vec4 colour;
    };
    std::vector<Stop> stops; // ascending heights
    glm::vec4 slopeColour{0.45f, 0.42f, 0.38f, 1.0f};
    float slopeStart = 0.25f; // 1 - normal.y where the slope colour starts to show
    float slopeFull = 0.5f;   // ... and where it is all there is

    glm::vec4 colourAt(float height01, float slope) const;
    static TerrainRamp forest();
    static TerrainRamp snow();
    static TerrainRamp desert();
};

struct TerrainOptions {
    int resolution = 129;     // samples per side (>= 2); cells = resolution - 1
    float size = 400.0f;      // metres per side, centred on the origin
    float height = 30.0f;     // metres between the lowest and the highest possible point
    float frequency = 0.006f; // noise features per metre
    int octaves = 5;
    float lacunarity = 2.0f;
    float gain = 0.5f;
    int seed = 1;
    float flatRadius = 0.0f; // a play area around the origin flattened to flatHeight
    float flatHeight = 0.0f; // metres
    TerrainRamp ramp = TerrainRamp::forest();
    glm::vec3 origin{0.0f}; // added to every vertex (centre of the terrain)
};

// Heights on a regular grid: sample (ix, iz) is at origin + (ix * cellSize, height, iz * cellSize).
// Each cell is split along the diagonal from (ix, iz) to (ix + 1, iz + 1), as the mesh is.
struct Heightfield {
    int columns = 0; // samples along X
    int rows = 0;    // samples along Z
    float cellSize = 1.0f;
    glm::vec3 origin{0.0f};     // the corner sample (ix = 0, iz = 0), y added to the heights
    std::vector<float> heights; // rows * columns, row-major: index iz * columns + ix

    float sample(int ix, int iz) const { return heights[static_cast<std::size_t>(iz * columns + ix)]; }
    float minHeight() const;
    float maxHeight() const;
    // World height of the surface at (x, z), on the same triangles as the mesh; clamped at the edges.
    float heightAt(float x, float z) const;
    // The surface in world space, for physics and the navmesh.
    TriangleSoup soup() const;
};

struct Terrain {
    std::shared_ptr<Mesh> mesh;
    Heightfield heights;
};

Terrain buildTerrain(const TerrainOptions& options);

} // namespace eng

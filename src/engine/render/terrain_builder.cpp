/*
 * Builds a square terrain from layered Perlin noise: a grid of heights, a triangle mesh over it
 * and a colour per vertex. buildTerrain() fills the height grid first, takes the mesh from its
 * soup(), and then colours the vertices through the ramp by height and steepness. The grid stays
 * with the result, so heightAt() can answer for the ground between vertices on the same triangles
 * as the mesh. Heights in the grid are relative to the origin's y. The implementation of
 * stb_perlin is compiled here, which a program may do only once.
 */
#include "engine/render/mesh_builders.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

// Stops must be in rising order of height. The loop goes on blending until it passes the right
// pair: in forest(), height 0.5 first reaches the second stop, then mixes 43% of the third into
// it, and breaks at the next turn. Heights outside the stops take the colour of the nearest end,
// and a ramp without stops is white.
glm::vec4 TerrainRamp::colourAt(float height01, float slope) const {
    glm::vec4 colour = stops.empty() ? glm::vec4(1.0f) : stops.front().colour;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (height01 <= stops[i - 1].height) {
            break;
        }
        // The lower limit keeps two stops at one height from dividing by zero; they make a hard
        // edge instead.
        const float span = std::max(stops[i].height - stops[i - 1].height, 1e-6f);
        const float t = std::clamp((height01 - stops[i - 1].height) / span, 0.0f, 1.0f);
        colour = glm::mix(stops[i - 1].colour, stops[i].colour, t);
    }
    // Slope is 1 minus the normal's y, so 0 is level and 1 is vertical. Rock is mixed in after the
    // height colour and covers it completely from slopeFull on.
    const float rock = std::clamp((slope - slopeStart) / std::max(slopeFull - slopeStart, 1e-6f), 0.0f, 1.0f);
    return glm::mix(colour, slopeColour, rock);
}

TerrainRamp TerrainRamp::forest() {
    TerrainRamp r;
    r.stops = {{0.0f, {0.30f, 0.36f, 0.18f, 1}},
               {0.35f, {0.24f, 0.45f, 0.17f, 1}},
               {0.7f, {0.18f, 0.36f, 0.14f, 1}},
               {1.0f, {0.42f, 0.40f, 0.33f, 1}}};
    r.slopeColour = {0.40f, 0.36f, 0.30f, 1};
    return r;
}

TerrainRamp TerrainRamp::snow() {
    TerrainRamp r;
    r.stops = {
        {0.0f, {0.80f, 0.84f, 0.88f, 1}}, {0.5f, {0.90f, 0.92f, 0.95f, 1}}, {1.0f, {0.97f, 0.98f, 1.0f, 1}}};
    r.slopeColour = {0.50f, 0.52f, 0.56f, 1};
    // Rock begins to show at about 49 degrees and has replaced the snow at about 66; a slope of
    // 0.475 is half and half.
    r.slopeStart = 0.35f;
    r.slopeFull = 0.6f;
    return r;
}

TerrainRamp TerrainRamp::desert() {
    TerrainRamp r;
    r.stops = {
        {0.0f, {0.78f, 0.62f, 0.38f, 1}}, {0.5f, {0.86f, 0.72f, 0.47f, 1}}, {1.0f, {0.80f, 0.58f, 0.36f, 1}}};
    r.slopeColour = {0.66f, 0.44f, 0.28f, 1};
    return r;
}

// Like maxHeight(), this leaves out origin.y, which heightAt() adds. An empty grid gives 0.
float Heightfield::minHeight() const {
    return heights.empty() ? 0.0f : *std::min_element(heights.begin(), heights.end());
}

float Heightfield::maxHeight() const {
    return heights.empty() ? 0.0f : *std::max_element(heights.begin(), heights.end());
}

// World height of the ground under (x, z). Points beyond the grid are clamped to its border, so
// they get the height of the nearest edge.
float Heightfield::heightAt(float x, float z) const {
    assert(columns >= 2 && rows >= 2);
    const float gx = std::clamp((x - origin.x) / cellSize, 0.0f, static_cast<float>(columns - 1));
    const float gz = std::clamp((z - origin.z) / cellSize, 0.0f, static_cast<float>(rows - 1));
    // The last cell also serves the far edge: with 5 columns, gx = 4 gives cell 3 and fx = 1 and
    // not a cell that would read past the grid.
    const int ix = std::min(static_cast<int>(gx), columns - 2);
    const int iz = std::min(static_cast<int>(gz), rows - 2);
    const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    // Height is taken on the triangle under the point, not bilinearly, so that it matches the
    // mesh. With h00 = 0, h10 = 1, h01 = 0 and h11 = 2, the point fx = 0.25, fz = 0.75 lies at
    // 0.5.
    const float h00 = sample(ix, iz), h10 = sample(ix + 1, iz), h01 = sample(ix, iz + 1),
                h11 = sample(ix + 1, iz + 1);
    // The cell's two triangles meet on the diagonal fx == fz.
    const float h =
        fz >= fx ? h00 + fx * (h11 - h01) + fz * (h01 - h00) : h00 + fx * (h10 - h00) + fz * (h11 - h10);
    return origin.y + h;
}

// Vertices come out row by row in the order of the heights, which buildTerrain() counts on when it
// adds the uvs.
TriangleSoup Heightfield::soup() const {
    TriangleSoup s;
    s.vertices.reserve(heights.size());
    for (int iz = 0; iz < rows; ++iz) {
        for (int ix = 0; ix < columns; ++ix) {
            s.vertices.push_back(origin + glm::vec3(static_cast<float>(ix) * cellSize, sample(ix, iz),
                                                    static_cast<float>(iz) * cellSize));
        }
    }
    const auto cols = static_cast<std::uint32_t>(columns);
    for (std::uint32_t iz = 0; iz + 1 < static_cast<std::uint32_t>(rows); ++iz) {
        for (std::uint32_t ix = 0; ix + 1 < cols; ++ix) {
            const std::uint32_t p00 = iz * cols + ix, p10 = p00 + 1, p01 = p00 + cols, p11 = p01 + 1;
            // Both triangles share the diagonal from p00 to p11, the one heightAt() splits on;
            // changing one means changing the other. They wind so that their normals point up.
            // With 3 columns, cell (1, 0) has p00 = 1, p10 = 2, p01 = 4 and p11 = 5.
            s.indices.insert(s.indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    }
    return s;
}

Terrain buildTerrain(const TerrainOptions& options) {
    // Two vertices a side are the least that make a cell, and they keep the division by n - 1 from
    // being by zero. A size of 100 with 101 vertices gives cells of 1.
    const int n = std::max(options.resolution, 2);
    Terrain t;
    Heightfield& hf = t.heights;
    hf.columns = n;
    hf.rows = n;
    hf.cellSize = options.size / static_cast<float>(n - 1);
    // The options' origin is the middle of the terrain, the grid's is its corner of least x and z.
    hf.origin = options.origin - glm::vec3(options.size * 0.5f, 0.0f, options.size * 0.5f);
    hf.heights.resize(static_cast<std::size_t>(n * n));

    // The seed picks a slice of the 3D noise by its second coordinate. Since x and z are measured
    // from the middle, moving the terrain does not change its shape.
    const float seedOffset = static_cast<float>(options.seed) * 13.37f;
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            const float lx = static_cast<float>(ix) * hf.cellSize - options.size * 0.5f;
            const float lz = static_cast<float>(iz) * hf.cellSize - options.size * 0.5f;
            const float noise =
                stb_perlin_fbm_noise3(lx * options.frequency, seedOffset, lz * options.frequency,
                                      options.lacunarity, options.gain, std::max(options.octaves, 1));
            // Summed octaves can leave [-1, 1], hence the clamp. Noise of 0 gives half the full
            // height.
            float h = options.height * std::clamp(0.5f + 0.5f * noise, 0.0f, 1.0f);
            if (options.flatRadius > 0.0f) {
                // Smoothly pull the play area down to its height, with a soft rim one radius wide.
                const float d = std::sqrt(lx * lx + lz * lz) / options.flatRadius;
                // Zero inside the radius and 1 from two radii on. With a radius of 20, a point 30
                // from the middle has d = 1.5 and a blend of 0.5, so noise height 10 over flat
                // height 2 becomes 6.
                const float k = std::clamp(d - 1.0f, 0.0f, 1.0f);
                const float blend = k * k * (3.0f - 2.0f * k);
                h = options.flatHeight + (h - options.flatHeight) * blend;
            }
            hf.heights[static_cast<std::size_t>(iz * n + ix)] = h;
        }
    }

    auto mesh = Mesh::create();
    mesh->name = "Terrain";
    TriangleSoup soup = hf.soup();
    mesh->positions = std::move(soup.vertices);
    mesh->indices = std::move(soup.indices);
    mesh->uvs.reserve(mesh->positions.size());
    for (int iz = 0; iz < n; ++iz) {
        for (int ix = 0; ix < n; ++ix) {
            // The texture repeats every 8 cells, so its size on the ground follows the cell size.
            mesh->uvs.push_back({static_cast<float>(ix) / 8.0f, static_cast<float>(iz) / 8.0f});
        }
    }
    // Needs the positions and indices, and must come before the colours, which read the slope from
    // the normals.
    mesh->recalculateNormals();
    mesh->colours.reserve(mesh->positions.size());
    const float range = std::max(options.height, 1e-6f);
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        // Back to a height above the origin as a share of the full height: 10 of 40 is 0.25. A
        // flat area may lie outside 0 to 1; the ramp then holds its end colour.
        const float h01 = (mesh->positions[i].y - options.origin.y) / range;
        mesh->colours.push_back(options.ramp.colourAt(h01, 1.0f - mesh->normals[i].y));
    }
    mesh->markChanged();
    t.mesh = std::move(mesh);
    return t;
}

} // namespace eng

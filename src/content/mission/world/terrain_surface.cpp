/*
 * Builds the ground and water meshes of a map, with the materials and the tiling texture they are
 * drawn with. Slope and height from the land grid become per-vertex masks, stored as vertex
 * colours, and the grid is cut into square chunks with three levels of detail each. Water is a
 * coarser flat grid at the water level, split into a still and a flowing sheet. The noise helpers
 * feed only the texture, which is made once and shared by the terrain materials.
 */
#include "content/mission/world/terrain_surface.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

namespace game {
namespace {

// The edges may be given in falling order, which turns the ramp round: smooth01(1.6, 0.4, x) is 1
// at 0.4 and below, 0.5 at 1.0 and 0 from 1.6 up. They must differ, as their difference is the
// divisor.
float smooth01(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Value noise that wraps every `period` cells, so the texture tiles without a seam.
float tileNoise(float x, float y, int period, std::uint32_t seed) {
    // Gives a lattice corner a fixed value in [0, 1]. Wrapping the coordinates first makes
    // opposite borders share corners, and adding period before the second remainder handles
    // negatives: with period 16, -1 becomes 15. The unsigned products are meant to wrap.
    const auto hash = [&](int ix, int iy) {
        std::uint32_t h = static_cast<std::uint32_t>(((ix % period) + period) % period) * 73856093u ^
                          static_cast<std::uint32_t>(((iy % period) + period) % period) * 19349663u ^
                          seed * 83492791u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return static_cast<float>(h & 0xFFFFu) / 65535.0f;
    };
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
    // Easing the fractions flattens the blend at the cell borders, so no creases show along the
    // lattice lines.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = hash(ix, iy), b = hash(ix + 1, iy), c = hash(ix, iy + 1), d = hash(ix + 1, iy + 1);
    return (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
}

// Sums octaves that double in frequency and halve in weight. u and v span one tile over [0, 1],
// and since the period grows along with the scale, each octave wraps at the same border. Dividing
// by the summed weights (0.9375 for four octaves) keeps the result in [0, 1]; octaves must be at
// least 1.
float tileFbm(float u, float v, int basePeriod, int octaves, std::uint32_t seed) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum +=
            tileNoise(u * static_cast<float>(period), v * static_cast<float>(period), period, seed + o) * amp;
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return sum / norm;
}

glm::vec4 rgb(float r, float g, float b, float a = 1.0f) {
    return {r, g, b, a};
}

} // namespace

// The splat masks of one grid sample for a biome: moisture, mud, sand, snow.
glm::vec4 groundMasks(const LandGrid& land, Biome biome, std::size_t i, float height, float slope) {
    // i indexes the land's per-sample arrays, so height and slope must belong to that same sample.
    // slope is 1 minus the normal's y: 0 on level ground and about 0.29 at 45 degrees.
    const float shore = land.shore[i];
    const float aboveWater = height - land.waterLevel;
    const float snowLine = land.waterLevel + 22.0f;
    float moisture = land.moisture[i];
    float mud = 0.0f, sand = 0.0f, snow = 0.0f;
    switch (biome) {
        case Biome::Forest:
            // The three factors multiply, so mud needs shore, moisture and low ground together:
            // shore 1, moisture 0.5 and 1 m above the water give 1 * 0.5 * 0.5 = 0.25.
            mud = shore * smooth01(0.3f, 0.7f, moisture) * smooth01(1.6f, 0.4f, aboveWater);
            sand = shore * smooth01(0.8f, -0.4f, aboveWater) + land.water[i];
            // Snow starts 30 m above the water level and is full at 42 m, and it thins out between
            // slopes 0.2 and 0.45.
            snow = smooth01(snowLine + 8.0f, snowLine + 20.0f, height) * smooth01(0.45f, 0.2f, slope);
            break;
        case Biome::Snow:
            moisture *= 0.6f;
            mud = shore * smooth01(0.6f, -0.2f, aboveWater) * 0.8f;
            sand = land.water[i];
            // Snow lies everywhere but on steep rock and the wet shore.
            snow = smooth01(0.55f, 0.3f, slope) * smooth01(0.3f, 1.2f, aboveWater);
            break;
        case Biome::Desert:
            // Dryness scales the land's own moisture down, and the shore puts some back: moisture
            // 0.4 at shore 1 gives 0.14 + 0.6 = 0.74, but only 0.14 away from it.
            moisture = std::clamp(moisture * 0.35f + shore * 0.6f, 0.0f, 1.0f);
            mud = shore * smooth01(1.0f, 0.2f, aboveWater) * 0.6f;
            // Sand drifts over everything that is not rock or the green of an oasis shore.
            sand =
                std::clamp(1.0f - shore * 0.85f, 0.0f, 1.0f) * smooth01(0.5f, 0.25f, slope) + land.water[i];
            break;
    }
    // Sand has the water mask added to it and can pass 1, hence the clamp. The order of the
    // components is the layout of the vertex colours.
    return {moisture, std::clamp(mud, 0.0f, 1.0f), std::clamp(sand, 0.0f, 1.0f),
            std::clamp(snow, 0.0f, 1.0f)};
}

// Returns the chunks row by row, each with meshes at full, half and quarter resolution. The chunk
// count comes from the columns and is used for both axes, so the grid is taken to be square; its
// cell count should be a multiple of 32 for the chunks to reach the far edges. 256 cells give 8 x
// 8 chunks.
std::vector<TerrainChunk> makeTerrainChunks(const LandGrid& land, Biome biome) {
    const eng::Heightfield& hf = land.heights;
    const int cells = hf.columns - 1;
    const int chunkCells = 32;
    const int chunks = std::max(cells / chunkCells, 1);
    // Normals and masks once, on the full grid.
    std::vector<glm::vec3> normals(hf.heights.size());
    // Computing these before cutting gives chunks that meet, and all levels of one chunk,
    // identical normals and masks at the samples they share, so the shading shows no seam there.
    std::vector<glm::vec4> masks(hf.heights.size());
    for (int iz = 0; iz < hf.rows; ++iz) {
        for (int ix = 0; ix < hf.columns; ++ix) {
            const auto h = [&](int x, int z) {
                // Clamping repeats the border sample, so the outermost normals can be taken
                // without reading outside the grid.
                return hf.sample(std::clamp(x, 0, hf.columns - 1), std::clamp(z, 0, hf.rows - 1));
            };
            // The height differences span two cells, which is why the y part is twice the cell
            // size. A rise of one cell size per cell along x gives (-1, 1, 0) before normalising
            // is applied, up to a common factor.
            const glm::vec3 n = glm::normalize(
                glm::vec3(h(ix - 1, iz) - h(ix + 1, iz), 2.0f * hf.cellSize, h(ix, iz - 1) - h(ix, iz + 1)));
            const std::size_t i = land.index(ix, iz);
            normals[i] = n;
            masks[i] = groundMasks(land, biome, i, hf.sample(ix, iz), 1.0f - n.y);
        }
    }
    std::vector<TerrainChunk> out;
    for (int cz = 0; cz < chunks; ++cz) {
        for (int cx = 0; cx < chunks; ++cx) {
            TerrainChunk chunk;
            const int x0 = cx * chunkCells, z0 = cz * chunkCells;
            const int x1 = std::min(x0 + chunkCells, cells), z1 = std::min(z0 + chunkCells, cells);
            // The midpoint lies at the origin's height rather than on the ground, so it suits
            // distances measured horizontally.
            chunk.centre = hf.origin + glm::vec3(0.5f * static_cast<float>(x0 + x1) * hf.cellSize, 0.0f,
                                                 0.5f * static_cast<float>(z0 + z1) * hf.cellSize);
            for (int lod = 0; lod < 3; ++lod) {
                // Steps of 1, 2 and 4 samples give a full chunk 33, 17 and 9 vertices a side. The
                // steps divide 32 evenly, so every level ends exactly on the chunk's border.
                const int step = 1 << lod;
                auto mesh = eng::Mesh::create();
                mesh->name = "Terrain";
                const int nx = (x1 - x0) / step + 1, nz = (z1 - z0) / step + 1;
                // Sized exactly: the chunks stay in memory for the whole mission, and grown by doubling
                // their arrays would hold half as much again unused.
                const int edges = 2 * (nx - 1) + 2 * (nz - 1);
                // Each border edge adds two skirt vertices of its own: a full chunk at the finest
                // level has 33 * 33 + 2 * 128 = 1345 vertices.
                const auto vertexCount = static_cast<std::size_t>(nx * nz + 2 * edges);
                mesh->positions.reserve(vertexCount);
                mesh->normals.reserve(vertexCount);
                mesh->colours.reserve(vertexCount);
                mesh->uvs.reserve(vertexCount);
                mesh->indices.reserve(static_cast<std::size_t>(6 * ((nx - 1) * (nz - 1) + edges)));
                // Takes full-grid coordinates, not chunk ones, and appends to all four vertex
                // arrays so that they stay the same length. The returned index is what the skirts
                // use; the grid loop relies on the order of the calls instead.
                const auto add = [&](int ix, int iz, float drop) {
                    const std::size_t i = land.index(ix, iz);
                    mesh->positions.push_back(hf.origin + glm::vec3(static_cast<float>(ix) * hf.cellSize,
                                                                    hf.sample(ix, iz) - drop,
                                                                    static_cast<float>(iz) * hf.cellSize));
                    mesh->normals.push_back(normals[i]);
                    mesh->colours.push_back(masks[i]);
                    mesh->uvs.push_back({0.0f, 0.0f});
                    return static_cast<std::uint32_t>(mesh->positions.size() - 1);
                };
                for (int z = 0; z < nz; ++z) {
                    for (int x = 0; x < nx; ++x) {
                        add(x0 + x * step, z0 + z * step, 0.0f);
                    }
                }
                // Holds only because the grid vertices were added first, row by row from index 0;
                // skirt vertices must come after them.
                const auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * nx + x); };
                for (int z = 0; z + 1 < nz; ++z) {
                    for (int x = 0; x + 1 < nx; ++x) {
                        const std::uint32_t p00 = at(x, z), p10 = at(x + 1, z), p01 = at(x, z + 1),
                                            p11 = at(x + 1, z + 1);
                        // Wound counter-clockwise as seen from above, so both triangles face up.
                        mesh->indices.insert(mesh->indices.end(), {p00, p01, p11, p00, p11, p10});
                    }
                }
                // Skirts: each border edge gets a strip hanging three metres down, facing out.
                const float drop = 3.0f;
                // Neighbouring chunks can show different levels, whose borders do not match
                // between shared vertices; the strips cover the resulting cracks. Top corners
                // reuse the grid's vertices, and the lowered ones copy the normal and masks of the
                // sample above, so the strip is shaded like the ground it hangs from. flip
                // reverses the winding.
                const auto skirt = [&](int xa, int za, int xb, int zb, bool flip) {
                    const std::uint32_t a = at(xa, za), b = at(xb, zb);
                    const std::uint32_t a2 = add(x0 + xa * step, z0 + za * step, drop);
                    const std::uint32_t b2 = add(x0 + xb * step, z0 + zb * step, drop);
                    if (flip) {
                        mesh->indices.insert(mesh->indices.end(), {a, a2, b2, a, b2, b});
                    } else {
                        mesh->indices.insert(mesh->indices.end(), {a, b2, a2, a, b, b2});
                    }
                };
                // Both calls run along the edge in the same direction, so opposite sides need
                // opposite flip values to face away from the chunk. The z sides below follow the
                // same rule with the values swapped.
                for (int x = 0; x + 1 < nx; ++x) {
                    skirt(x, 0, x + 1, 0, false);
                    skirt(x, nz - 1, x + 1, nz - 1, true);
                }
                for (int z = 0; z + 1 < nz; ++z) {
                    skirt(0, z, 0, z + 1, true);
                    skirt(nx - 1, z, nx - 1, z + 1, false);
                }
                // Guards the count worked out above: a change to the grid or the skirts has to be
                // matched in vertexCount.
                assert(mesh->positions.size() == vertexCount);
                mesh->markChanged();
                chunk.lods[lod] = std::move(mesh);
            }
            out.push_back(std::move(chunk));
        }
    }
    return out;
}

// Either sheet in the result may be null, when no cell falls to it, so callers must check both. A
// cell goes to one sheet at most, which keeps the two from overlapping.
WaterSheets makeWaterSheets(const LandGrid& land, const std::vector<glm::vec2>& river, float riverWidth) {
    const eng::Heightfield& hf = land.heights;
    // One water vertex every four ground samples; cells that are all well above the water are left out.
    const int step = 4;
    // With 257 ground samples a side this gives 65 water vertices a side.
    const int cols = (hf.columns - 1) / step + 1, rows = (hf.rows - 1) / step + 1;
    auto mesh = eng::Mesh::create();
    mesh->name = "Water";
    const float cell = hf.cellSize * static_cast<float>(step);
    std::vector<float> ground(static_cast<std::size_t>(cols * rows));
    std::vector<std::uint32_t> flowingIndices;
    for (int iz = 0; iz < rows; ++iz) {
        for (int ix = 0; ix < cols; ++ix) {
            const glm::vec3 p =
                hf.origin + glm::vec3(static_cast<float>(ix) * cell, 0.0f, static_cast<float>(iz) * cell);
            // The lowest ground round the vertex, so a thin river between two vertices still shows.
            float low = hf.heightAt(p.x, p.z);
            // Looks half a water cell to each side, as far as the midpoints towards the
            // neighbouring vertices.
            for (const glm::vec2 o :
                 {glm::vec2(-0.5f, 0), glm::vec2(0.5f, 0), glm::vec2(0, -0.5f), glm::vec2(0, 0.5f)}) {
                low = std::min(low, hf.heightAt(p.x + o.x * cell, p.z + o.y * cell));
            }
            ground[static_cast<std::size_t>(iz * cols + ix)] = low;
            mesh->positions.push_back({p.x, land.waterLevel, p.z});
            mesh->normals.push_back({0.0f, 1.0f, 0.0f});
            // Texture coordinates come from the world position, one repeat per 40 m, so they run
            // on unbroken from one sheet to the other.
            mesh->uvs.push_back({p.x / 40.0f, p.z / 40.0f});
            // Alpha holds the depth straight below the vertex, not the lowest ground around it: 0
            // on dry land, 0.5 at 1.75 m and 1 from 3.5 m down.
            const float depth = smooth01(0.0f, 3.5f, land.waterLevel - hf.heightAt(p.x, p.z));
            mesh->colours.push_back({1.0f, 1.0f, 1.0f, depth});
        }
    }
    for (int iz = 0; iz + 1 < rows; ++iz) {
        for (int ix = 0; ix + 1 < cols; ++ix) {
            const auto at = [&](int x, int z) { return static_cast<std::uint32_t>(z * cols + x); };
            const std::uint32_t a = at(ix, iz), b = at(ix + 1, iz), c = at(ix, iz + 1),
                                d = at(ix + 1, iz + 1);
            const float low = std::min({ground[a], ground[b], ground[c], ground[d]});
            // The lowest corner decides, so a cell is kept if any of its corners is near or under
            // the water. The 0.3 m margin keeps a rim of cells that run in under the bank.
            if (low > land.waterLevel + 0.3f) {
                continue;
            }
            const glm::vec3 middle = (mesh->positions[a] + mesh->positions[d]) * 0.5f;
            // Tested at the cell's middle, so a cell is flowing or still as a whole. riverWidth
            // counts from the river's line to either side.
            const bool flowing = distanceToPolyline(river, {middle.x, middle.z}) < riverWidth;
            std::vector<std::uint32_t>& into = flowing ? flowingIndices : mesh->indices;
            into.insert(into.end(), {a, c, d, a, d, b});
        }
    }
    WaterSheets sheets;
    // The two sheets share the grid's vertices; each draws only its own cells.
    if (!flowingIndices.empty()) {
        sheets.flowing = eng::Mesh::create();
        sheets.flowing->name = "River";
        // These are copies, and they must be made before the still mesh is moved into the result
        // below.
        sheets.flowing->positions = mesh->positions;
        sheets.flowing->normals = mesh->normals;
        sheets.flowing->uvs = mesh->uvs;
        sheets.flowing->colours = mesh->colours;
        sheets.flowing->indices = std::move(flowingIndices);
        sheets.flowing->markChanged();
    }
    if (!mesh->indices.empty()) {
        mesh->markChanged();
        sheets.still = std::move(mesh);
    }
    return sheets;
}

std::shared_ptr<const eng::TextureData> terrainNoiseTexture() {
    // A static local is initialised once, even if several threads get here together, and later
    // calls return the same texture.
    static const std::shared_ptr<const eng::TextureData> texture = [] {
        auto t = std::make_shared<eng::TextureData>();
        const int size = 256;
        t->width = t->height = size;
        t->rgba.resize(static_cast<std::size_t>(size * size * 4));
        std::vector<float> bumps(static_cast<std::size_t>(size * size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
                // The whole bump field is filled before the main pass, because a slope needs
                // neighbours on both sides of a texel.
                bumps[static_cast<std::size_t>(y * size + x)] = tileFbm(u, v, 16, 4, 7);
            }
        }
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const float u = static_cast<float>(x) / size, v = static_cast<float>(y) / size;
                // Reads a neighbour with wrap-round, so texel 0 takes its left neighbour from
                // column 255 and the slopes tile like the noise.
                const auto b = [&](int dx, int dy) {
                    return bumps[static_cast<std::size_t>(((y + dy + size) % size) * size +
                                                          (x + dx + size) % size)];
                };
                // Slopes are stored around 0.5, so flat ground becomes byte 127; the factor 4
                // spreads the small differences over more of the range, and the clamp catches
                // steep ones.
                const float gx = std::clamp(0.5f + (b(1, 0) - b(-1, 0)) * 4.0f, 0.0f, 1.0f);
                const float gy = std::clamp(0.5f + (b(0, 1) - b(0, -1)) * 4.0f, 0.0f, 1.0f);
                // Averaged octaves crowd around 0.5, so the contrast is stretched about that
                // middle: 0.6 becomes 0.68. The macro value gets the same treatment with a factor
                // of 2 and fewer, larger cells.
                const float detail = std::clamp((tileFbm(u, v, 8, 5, 3) - 0.5f) * 1.8f + 0.5f, 0.0f, 1.0f);
                const float macro = std::clamp((tileFbm(u, v, 4, 3, 11) - 0.5f) * 2.0f + 0.5f, 0.0f, 1.0f);
                // Channel layout: red and green hold the bump slopes along x and y, blue the fine
                // detail, alpha the broad variation.
                std::uint8_t* px = &t->rgba[static_cast<std::size_t>((y * size + x) * 4)];
                px[0] = static_cast<std::uint8_t>(gx * 255.0f);
                px[1] = static_cast<std::uint8_t>(gy * 255.0f);
                px[2] = static_cast<std::uint8_t>(detail * 255.0f);
                px[3] = static_cast<std::uint8_t>(macro * 255.0f);
            }
        }
        t->revision = 1;
        return std::shared_ptr<const eng::TextureData>(std::move(t));
    }();
    return texture;
}

// Each call makes a new material, but all of them share the one noise texture. Every case sets the
// same seven colours, so a new biome needs the full set too.
std::shared_ptr<eng::Material> makeTerrainMaterial(Biome biome) {
    auto m = eng::Material::create(eng::ShaderKind::Terrain);
    m->name = "Terrain";
    m->setMainTexture(terrainNoiseTexture());
    switch (biome) {
        case Biome::Forest:
            m->setVector("_Grass", rgb(0.20f, 0.36f, 0.11f));
            m->setVector("_DryGrass", rgb(0.42f, 0.43f, 0.20f));
            // The fourth value is set apart from the colour here; where it is left out, rgb fills
            // in 1.
            m->setVector("_Dirt", rgb(0.34f, 0.28f, 0.2f, 0.55f));
            m->setVector("_Rock", rgb(0.42f, 0.40f, 0.37f, 0.3f));
            m->setVector("_Sand", rgb(0.62f, 0.55f, 0.40f, 0.0f));
            m->setVector("_Snow", rgb(0.9f, 0.92f, 0.95f));
            m->setVector("_Mud", rgb(0.24f, 0.19f, 0.13f));
            break;
        case Biome::Snow:
            m->setVector("_Grass", rgb(0.30f, 0.34f, 0.22f));
            m->setVector("_DryGrass", rgb(0.45f, 0.42f, 0.30f));
            m->setVector("_Dirt", rgb(0.33f, 0.28f, 0.22f, 0.5f));
            m->setVector("_Rock", rgb(0.38f, 0.39f, 0.42f, 0.33f));
            m->setVector("_Sand", rgb(0.5f, 0.48f, 0.44f, 0.0f));
            m->setVector("_Snow", rgb(0.56f, 0.6f, 0.68f));
            m->setVector("_Mud", rgb(0.25f, 0.22f, 0.2f));
            break;
        case Biome::Desert:
            // Under the desert's strong sun the sand stays well below white, so that the dunes' lit and
            // shaded sides both read; the canyon rock is darker and redder than the sand it rises from.
            m->setVector("_Grass", rgb(0.30f, 0.34f, 0.14f));
            m->setVector("_DryGrass", rgb(0.46f, 0.38f, 0.22f));
            m->setVector("_Dirt", rgb(0.44f, 0.29f, 0.17f, 0.7f));
            m->setVector("_Rock", rgb(0.42f, 0.22f, 0.13f, 0.22f));
            m->setVector("_Sand", rgb(0.50f, 0.37f, 0.23f, 1.0f));
            m->setVector("_Snow", rgb(0.9f, 0.9f, 0.9f));
            m->setVector("_Mud", rgb(0.42f, 0.32f, 0.2f));
            break;
    }
    return m;
}

// Forest takes the last branch, as would any biome not named here. The three tints differ in hue
// but share one alpha.
std::shared_ptr<eng::Material> makeWaterMaterial(Biome biome) {
    const glm::vec4 colour = biome == Biome::Desert ? rgb(0.16f, 0.42f, 0.44f, 0.85f)
                             : biome == Biome::Snow ? rgb(0.14f, 0.26f, 0.34f, 0.85f)
                                                    : rgb(0.12f, 0.3f, 0.34f, 0.85f);
    auto m = eng::Material::create(eng::ShaderKind::Water, colour);
    m->name = "Water";
    return m;
}

} // namespace game

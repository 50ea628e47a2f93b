#include "content/mission/world/landform.h"

#include "engine/core/parallel_for.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
namespace {

float smooth01(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

std::vector<Landform> makeLandforms() {
    std::vector<Landform> list;
    {
        // A wide valley with a river winding from the north-west mountains to the south-east.
        Landform f;
        f.name = "Riverbend";
        f.seed = 3;
        f.river = {{-260, -120}, {-150, -95}, {-80, -30}, {-20, 15},
                   {50, 20},     {110, 70},   {170, 150}, {260, 190}};
        f.lakes = {{{-120, 95}, 26.0f, 3.0f}};
        list.push_back(f);
    }
    {
        // Rolling highland round a deep lake, crests running across it.
        Landform f;
        f.name = "Highland Lake";
        f.seed = 8;
        f.hillHeight = 12.0f;
        f.crestHeight = 8.0f;
        f.floorHeight = 4.0f;
        f.lakes = {{{40, 70}, 46.0f, 5.0f}, {{-110, -70}, 18.0f, 2.0f}};
        list.push_back(f);
    }
    {
        // The dinosaur coast: a bay of open water in the north with the island in it, a stream down
        // from the western hills.
        Landform f;
        f.name = "Isla Bay";
        f.seed = 21;
        f.hillHeight = 8.0f;
        f.lakes = {{{20, 150}, 85.0f, 6.0f}};
        f.island = Landform::Island{{25, 150}, 32.0f, 5.0f, {-30, 72}};
        f.river = {{-260, 40}, {-170, 55}, {-100, 80}, {-60, 110}};
        f.riverWidth = 8.0f;
        list.push_back(f);
    }
    {
        // A lake basin among steep crests; the island sits in the lake's east arm.
        Landform f;
        f.name = "Fern Basin";
        f.seed = 34;
        f.hillHeight = 10.0f;
        f.crestHeight = 9.0f;
        f.lakes = {{{110, 20}, 55.0f, 5.0f}, {{-90, 110}, 20.0f, 2.5f}};
        f.island = Landform::Island{{125, 20}, 22.0f, 4.0f, {60, -20}};
        list.push_back(f);
    }
    {
        // Drone country: broad plain split by a river, open to the sky.
        Landform f;
        f.name = "Twin Forks";
        f.seed = 55;
        f.hillHeight = 7.0f;
        f.river = {{-260, 150}, {-120, 90}, {-40, 95}, {30, 40}, {90, -40}, {150, -90}, {260, -120}};
        f.riverWidth = 14.0f;
        f.lakes = {{{-60, -110}, 24.0f, 3.0f}};
        f.island = Landform::Island{{-60, -110}, 9.0f, 2.5f, {-40, -80}};
        list.push_back(f);
    }
    {
        // A crater of crests round a central lake: the drone's second ground.
        Landform f;
        f.name = "Crater Rim";
        f.seed = 89;
        f.hillHeight = 11.0f;
        f.crestHeight = 10.0f;
        f.rimHeight = 46.0f;
        f.lakes = {{{0, 30}, 40.0f, 5.0f}};
        f.island = Landform::Island{{0, 30}, 14.0f, 3.5f, {0, -20}};
        list.push_back(f);
    }
    return list;
}

// Ridged noise in [0, 1]: sharp crests where plain noise crosses zero.
float ridged(float x, float z, float seed, int octaves) {
    float sum = 0.0f, amplitude = 0.5f, frequency = 1.0f, weight = 1.0f;
    for (int i = 0; i < octaves; ++i) {
        float n = 1.0f - std::abs(stb_perlin_noise3(x * frequency, seed + static_cast<float>(i) * 7.1f,
                                                    z * frequency, 0, 0, 0));
        n *= n * weight;
        weight = std::clamp(n * 2.0f, 0.0f, 1.0f);
        sum += n * amplitude;
        amplitude *= 0.5f;
        frequency *= 2.1f;
    }
    return sum;
}

float fbm(float x, float z, float seed, int octaves) {
    return stb_perlin_fbm_noise3(x, seed, z, 2.0f, 0.5f, octaves);
}

// A bound on |fbm(..., 2)|, with room to spare: each corner of stb's noise is a gradient with two unit
// components dotted with an offset inside the unit cube (at most 2), blended by weights that sum to one,
// and the two octaves weigh 1 and 0.5.
constexpr float kFbm2Bound = 3.5f;

// How far a water feature or the island reaches into the land round it: past it, its carving and its
// share of the shore and moisture masks are nil (the masks saturate once the nearest water is 40 m off).
constexpr float kWaterMaskReach = 40.0f;

// How far round an island its shore shelves down under the water (metres), and how far the shelf falls
// (past any lake's bed).
constexpr float kIslandShelf = 8.0f;
constexpr float kIslandShelfDrop = 10.0f;

// The distance d of a feature's wobbled edge, or a lower bound of it when even the nearest edge the
// wobble allows lies beyond reach (every use of d gives the same ground there), which saves the noise.
template <class Wobble>
float wobbledDistance(float plain, float wobbleBound, float reach, Wobble&& wobble) {
    const float nearest = plain - wobbleBound;
    return nearest >= reach ? nearest : plain + wobble();
}

} // namespace

const std::vector<Landform>& landforms() {
    static const std::vector<Landform> list = makeLandforms();
    return list;
}

const Landform* findLandform(const std::string& name) {
    for (const Landform& f : landforms()) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

float distanceToPolyline(const std::vector<glm::vec2>& line, glm::vec2 p) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const glm::vec2 a = line[i], ab = line[i + 1] - a;
        const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
        best = std::min(best, glm::length(p - (a + ab * t)));
    }
    return best;
}

float LandGrid::maskAt(const std::vector<float>& mask, glm::vec2 xz) const {
    const eng::Heightfield& h = heights;
    const float gx = std::clamp((xz.x - h.origin.x) / h.cellSize, 0.0f, static_cast<float>(h.columns - 1));
    const float gz = std::clamp((xz.y - h.origin.z) / h.cellSize, 0.0f, static_cast<float>(h.rows - 1));
    const int ix = std::min(static_cast<int>(gx), h.columns - 2),
              iz = std::min(static_cast<int>(gz), h.rows - 2);
    const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
    const float a = mask[index(ix, iz)], b = mask[index(ix + 1, iz)], c = mask[index(ix, iz + 1)],
                d = mask[index(ix + 1, iz + 1)];
    return (a * (1 - fx) + b * fx) * (1 - fz) + (c * (1 - fx) + d * fx) * fz;
}

float LandGrid::slopeAt(glm::vec2 xz) const {
    const float e = heights.cellSize;
    const float dx = heights.heightAt(xz.x + e, xz.y) - heights.heightAt(xz.x - e, xz.y);
    const float dz = heights.heightAt(xz.x, xz.y + e) - heights.heightAt(xz.x, xz.y - e);
    const glm::vec3 n = glm::normalize(glm::vec3(-dx, 2.0f * e, -dz));
    return 1.0f - n.y;
}

glm::vec2 LandGrid::dryGroundNear(glm::vec2 xz, float reach, float maxSlope) const {
    const auto fits = [&](glm::vec2 p) { return !underWater(p, 0.5f) && slopeAt(p) <= maxSlope; };
    if (fits(xz)) {
        return xz;
    }
    for (float r = 2.0f; r <= reach; r += 2.0f) {
        const int steps = static_cast<int>(r * 3.0f);
        for (int k = 0; k < steps; ++k) {
            const float a = static_cast<float>(k) / static_cast<float>(steps) * 6.2831853f;
            const glm::vec2 p = xz + r * glm::vec2(std::cos(a), std::sin(a));
            if (fits(p)) {
                return p;
            }
        }
    }
    return xz;
}

namespace {

// One row of the grid: the heights and masks at z index iz.
void makeLandRow(const Landform& form, Biome biome, LandGrid& grid, int iz) {
    const eng::Heightfield& hf = grid.heights;
    const int n = hf.columns;
    const float seed = static_cast<float>(form.seed) * 17.31f;
    const float floor = form.waterLevel + form.floorHeight;
    for (int ix = 0; ix < n; ++ix) {
        const glm::vec2 p(hf.origin.x + static_cast<float>(ix) * hf.cellSize,
                          hf.origin.z + static_cast<float>(iz) * hf.cellSize);
        const float f = form.hillFrequency;
        // The hunting ground stays gentle; relief grows towards the rim.
        const float r = glm::length(p) / form.playRadius;
        const float rim = smooth01(0.85f, 1.55f, r + 0.15f * fbm(p.x * 0.01f, p.y * 0.01f, seed + 5.0f, 2));
        const float hills = fbm(p.x * f, p.y * f, seed, 4) * form.hillHeight * (0.7f + 0.8f * rim);
        const float crest = ridged(p.x * f * 0.7f, p.y * f * 0.7f, seed + 3.0f, 3);
        float h = floor + hills + form.crestHeight * smooth01(0.35f, 0.8f, crest) * (0.5f + 0.5f * rim) +
                  form.rimHeight * rim * (0.55f + 0.45f * crest);
        if (biome == Biome::Desert && rim < 1.0f) { // the dunes fade out towards the mountains
            // Dunes: long crests across the wind, steeper on the lee side.
            const float d =
                std::sin(p.x * 0.045f + p.y * 0.02f + 3.0f * fbm(p.x * 0.01f, p.y * 0.01f, seed + 9.0f, 2));
            h += 1.6f * (1.0f - rim) * std::pow(0.5f + 0.5f * d, 1.7f);
        }
        // Water features: carve below the water line, with a valley and banks round them.
        float nearWater = std::numeric_limits<float>::infinity();
        if (!form.river.empty()) {
            const float halfWidth = form.riverWidth * 0.5f;
            const float reach = std::max({halfWidth * 7.0f, halfWidth + 4.0f, halfWidth + kWaterMaskReach});
            const float d = wobbledDistance(distanceToPolyline(form.river, p), 2.5f * kFbm2Bound, reach, [&] {
                return 2.5f * fbm(p.x * 0.03f, p.y * 0.03f, seed + 11.0f, 2);
            });
            const float bed =
                form.waterLevel - form.riverDepth * (1.0f - smooth01(0.0f, halfWidth, d) * 0.7f);
            const float valley = smooth01(halfWidth * 7.0f, halfWidth, d);
            h = glm::mix(h, std::min(h, form.waterLevel + 1.2f + d * 0.08f), valley);
            h = glm::mix(h, bed, smooth01(halfWidth + 4.0f, halfWidth - 1.0f, d));
            nearWater = std::min(nearWater, d - halfWidth);
        }
        for (const Landform::Lake& lake : form.lakes) {
            const float reach =
                std::max({lake.radius * 1.8f, lake.radius + 6.0f, lake.radius + kWaterMaskReach});
            const float d =
                wobbledDistance(glm::length(p - lake.centre), 0.12f * lake.radius * kFbm2Bound, reach, [&] {
                    return 0.12f * lake.radius * fbm(p.x * 0.02f, p.y * 0.02f, seed + 13.0f, 2);
                });
            const float bed = form.waterLevel - lake.depth * (1.0f - smooth01(0.0f, lake.radius, d) * 0.75f);
            h = glm::mix(h, std::min(h, form.waterLevel + 0.8f + (d - lake.radius) * 0.1f),
                         smooth01(lake.radius * 1.8f, lake.radius, d));
            h = glm::mix(h, bed, smooth01(lake.radius + 6.0f, lake.radius - 2.0f, d));
            nearWater = std::min(nearWater, d - lake.radius);
        }
        if (form.island) {
            const Landform::Island& is = *form.island;
            const float d = wobbledDistance(
                glm::length(p - is.centre), 0.15f * is.radius * kFbm2Bound, is.radius + kIslandShelf,
                [&] { return 0.15f * is.radius * fbm(p.x * 0.05f, p.y * 0.05f, seed + 17.0f, 2); });
            // The island's shore shelves down into the water round it; past the shelf the plateau is
            // far below any bed, so the lake keeps its own depth there.
            const float plateau = form.waterLevel + is.height * smooth01(is.radius, is.radius * 0.55f, d) +
                                  0.6f * smooth01(is.radius + 4.0f, is.radius, d) - 0.3f -
                                  kIslandShelfDrop * smooth01(is.radius, is.radius + kIslandShelf, d);
            h = std::max(h, plateau);
            // The sand bar: a low causeway just above the water, wide enough to walk.
            const float bar = distanceToPolyline({is.centre, is.barToward}, p);
            h = std::max(h, form.waterLevel + 0.45f - smooth01(3.0f, 6.5f, bar) * 4.0f);
        }
        const std::size_t i = grid.index(ix, iz);
        grid.heights.heights[i] = h;
        grid.shore[i] =
            smooth01(14.0f, 0.0f, std::abs(h - form.waterLevel) * 4.0f + std::max(nearWater, 0.0f) * 0.5f);
        grid.water[i] = h < form.waterLevel ? 1.0f : 0.0f;
        const float hollow = smooth01(floor + form.hillHeight * 0.5f, floor - form.hillHeight * 0.3f, h);
        grid.moisture[i] = std::clamp(0.35f + 0.5f * fbm(p.x * 0.02f, p.y * 0.02f, seed + 23.0f, 2) +
                                          0.35f * hollow + 0.5f * smooth01(40.0f, 0.0f, nearWater),
                                      0.0f, 1.0f);
    }
}

} // namespace

LandGrid makeLandGrid(const Landform& form, Biome biome) {
    const int n = std::max(form.resolution, 2);
    LandGrid grid;
    grid.waterLevel = form.waterLevel;
    grid.playRadius = form.playRadius;
    eng::Heightfield& hf = grid.heights;
    hf.columns = hf.rows = n;
    hf.cellSize = form.size / static_cast<float>(n - 1);
    hf.origin = glm::vec3(-form.size * 0.5f, 0.0f, -form.size * 0.5f);
    const std::size_t count = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    hf.heights.resize(count);
    grid.moisture.resize(count);
    grid.shore.resize(count);
    grid.water.resize(count);

    // Rows are independent: bands of them are made on the machine's cores while the mission loads.
    constexpr int kRowsPerBand = 16;
    eng::parallelFor(static_cast<std::size_t>((n + kRowsPerBand - 1) / kRowsPerBand), [&](std::size_t band) {
        const int first = static_cast<int>(band) * kRowsPerBand;
        for (int iz = first; iz < std::min(n, first + kRowsPerBand); ++iz) {
            makeLandRow(form, biome, grid, iz);
        }
    });
    return grid;
}

} // namespace game

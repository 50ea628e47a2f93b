/*
 * Turns land data, a biome and a seed into a list of models and the matrices that place them,
 * without making scene objects. The model list is filled first, in the order trees, bushes, rocks,
 * grass, and the placing passes refer to it by index. Solid trees and rocks come from a walk over
 * a fine grid, then undergrowth from a walk over larger patches. Both walks draw from one random
 * sequence, so adding or removing a draw changes what is placed after it. The navigation boxes are
 * derived separately from the finished pieces.
 */
#include "content/mission/world/scenery_scatter.h"

#include <stb_perlin.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <random>

namespace game {
namespace {

struct Rng {
    std::mt19937 engine;
    // Each call advances the shared engine, so a result depends on how many draws came before it.
    float operator()(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); }
};

// What a biome grows: the tree species with their weights by ground, bushes, rocks.
struct Flora {
    // Picks are uniform over the list, so a species listed twice is twice as likely.
    std::vector<PlantKind> trees;
    PlantKind wetTree;  // near water
    PlantKind highTree; // on high ground
    std::vector<PlantKind> bushes;
    glm::vec3 rockTint;
    bool snowyRocks;
    float groveDensity; // trees per 100 m2 inside groves
    float openDensity;  // ... on open ground
    float bushDensity;  // per 100 m2
    float rockDensity;  // per 100 m2
};

// The values are given by position and must follow Flora's field order. Forest breaks out of the
// switch to the final return, which would also serve a biome without a case of its own.
Flora floraOf(Biome biome) {
    switch (biome) {
        case Biome::Snow:
            return {{PlantKind::SnowConifer, PlantKind::SnowConifer, PlantKind::Conifer, PlantKind::DeadTree},
                    PlantKind::SnowConifer,
                    PlantKind::SnowConifer,
                    {PlantKind::Bush},
                    {0.42f, 0.43f, 0.47f},
                    true,
                    1.6f,
                    0.12f,
                    0.25f,
                    0.35f};
        case Biome::Desert:
            return {{PlantKind::Cactus, PlantKind::Cactus, PlantKind::DeadTree},
                    PlantKind::Palm,
                    PlantKind::Cactus,
                    {PlantKind::Bush, PlantKind::DryGrass},
                    {0.64f, 0.42f, 0.29f},
                    false,
                    0.35f,
                    0.1f,
                    0.45f,
                    0.6f};
        case Biome::Forest:
            break;
    }
    return {{PlantKind::Broadleaf, PlantKind::Broadleaf, PlantKind::Conifer, PlantKind::Birch},
            PlantKind::Birch,
            PlantKind::Conifer,
            {PlantKind::Bush, PlantKind::Fern},
            {0.46f, 0.45f, 0.42f},
            false,
            1.7f,
            0.1f,
            0.9f,
            0.3f};
}

// A model point is scaled first, then tilted about the model's x axis, turned by yaw and moved to
// at. Tilting before the yaw lets pieces lean in different directions. The scale is uniform, which
// obstacleBoxes relies on to read it back.
glm::mat4 place(const glm::vec3& at, float yaw, float scale, float tilt = 0.0f) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), at);
    m = glm::rotate(m, yaw, glm::vec3(0, 1, 0));
    if (tilt != 0.0f) {
        m = glm::rotate(m, tilt, glm::vec3(1, 0, 0));
    }
    return glm::scale(m, glm::vec3(scale));
}

} // namespace

SceneryLayout scatterScenery(const LandGrid& land, Biome biome, int seed, const ClearGround& clear,
                             bool leanPlants) {
    SceneryLayout layout;
    const Flora flora = floraOf(biome);
    Rng rng{std::mt19937(static_cast<std::uint32_t>(seed * 7919 + static_cast<int>(biome)))};

    // Two variants of every species the biome grows.
    std::vector<PlantKind> kinds = flora.trees;
    // These two may already be among the trees; sorting and dropping repeats leaves one pair of
    // models per species. Forest's six entries shrink to three species, so its trees take models 0
    // to 5.
    kinds.push_back(flora.wetTree);
    kinds.push_back(flora.highTree);
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    std::vector<std::pair<PlantKind, int>> treeModels; // kind -> first of two models
    for (PlantKind kind : kinds) {
        treeModels.emplace_back(kind, static_cast<int>(layout.models.size()));
        for (int v = 0; v < 2; ++v) {
            // Both detail levels of a variant share this seed, which is what makes the far mesh
            // the same plant as the near one.
            const auto plantSeed = static_cast<std::uint32_t>(seed * 31 + v * 977 + static_cast<int>(kind));
            layout.models.push_back(
                {makePlant(kind, plantSeed, 1.0f, leanPlants), makePlant(kind, plantSeed, 0.5f, leanPlants)});
        }
    }
    // Picks one of a species' two variants at even odds, which uses up a draw from rng.
    const auto treeModel = [&](PlantKind kind) {
        for (const auto& [k, first] : treeModels) {
            if (k == kind) {
                return first + (rng(0.0f, 1.0f) < 0.5f ? 0 : 1);
            }
        }
        return 0;
    };
    const int firstBush = static_cast<int>(layout.models.size());
    for (PlantKind kind : flora.bushes) {
        layout.models.push_back(
            {makePlant(kind, static_cast<std::uint32_t>(seed + 5)), nullptr, true, biome == Biome::Desert});
    }
    const int firstRock = static_cast<int>(layout.models.size());
    // Rocks are made one metre across, so the scale later passed to place is the rock's size in
    // metres.
    for (int v = 0; v < 4; ++v) {
        const auto rockSeed = static_cast<std::uint32_t>(seed * 13 + v);
        layout.models.push_back({makeRock(rockSeed, 1.0f, flora.rockTint, flora.snowyRocks),
                                 makeRock(rockSeed, 1.0f, flora.rockTint, flora.snowyRocks, 1), false});
    }
    const PlantKind grass = biome == Biome::Forest ? PlantKind::Grass : PlantKind::DryGrass;
    for (int v = 0; v < 2; ++v) {
        layout.grassModels.push_back(static_cast<int>(layout.models.size()));
        layout.models.push_back({makePlant(grass, static_cast<std::uint32_t>(seed * 3 + v)), nullptr, true,
                                 biome == Biome::Desert});
    }
    layout.grassDensity = biome == Biome::Forest ? 1.1f : biome == Biome::Desert ? 0.18f : 0.12f;

    // Spots take the whole extra margin but lanes only 30% of it: with extra 8, a point must be 8
    // m outside a spot's radius, yet only 4.9 m (2.5 + 2.4) from a lane's line.
    const auto isClear = [&](glm::vec2 p, float extra) {
        for (const glm::vec3& c : clear.spots) {
            if (glm::length(p - glm::vec2(c.x, c.y)) < c.z + extra) {
                return false;
            }
        }
        for (const glm::vec4& lane : clear.lanes) {
            if (distanceToPolyline({{lane.x, lane.y}, {lane.z, lane.w}}, p) <
                ClearGround::kLaneRadius + extra * 0.3f) {
                return false;
            }
        }
        return true;
    };
    const eng::Heightfield& hf = land.heights;
    // One half-width, taken from the columns, serves both axes, so the land is treated as a square
    // centred on the origin.
    const float half = static_cast<float>(hf.columns - 1) * hf.cellSize * 0.5f - 4.0f;
    const float noiseSeed = static_cast<float>(seed) * 3.7f;

    // Trees and rocks on a jittered 6 m grid; the grove noise makes woods and clearings.
    const float cell = 6.0f;
    for (float z = -half; z < half; z += cell) {
        for (float x = -half; x < half; x += cell) {
            const glm::vec2 p(x + rng(0.0f, cell), z + rng(0.0f, cell));
            const float slope = land.slopeAt(p);
            const float height = hf.heightAt(p.x, p.y);
            if (land.underWater(p, 0.6f)) {
                continue;
            }
            const float shore = land.maskAt(land.shore, p), moisture = land.maskAt(land.moisture, p);
            // The undergrowth pass repeats this call with the same factors; change both together,
            // or bushes will no longer follow the edges of the woods. noiseSeed selects another
            // slice of the 3D noise for each seed.
            const float grove = stb_perlin_fbm_noise3(p.x * 0.011f, noiseSeed, p.y * 0.011f, 2.0f, 0.5f, 3);
            // One roll serves both rock tests. On steep ground a value below 0.35 gets past the
            // first test only when the 8 m clearance fails, and it may then still give a smaller
            // rock.
            const float r = rng(0.0f, 1.0f);
            const float area = cell * cell / 100.0f;
            // Cliffs and boulders first: steep ground gets big rocks half sunk into it.
            if (slope > 0.3f && r < 0.35f && isClear(p, 8.0f)) {
                const float size = rng(4.0f, 9.0f);
                // Sinking the rock by 0.3 of its size brings the collider's centre, 0.3 up in
                // model units, to about ground height.
                const glm::vec3 at(p.x, height - size * 0.3f, p.y);
                // An upper bound of 3.99 truncates to 0 to 3, so the index stays within the four
                // rocks even if the draw returns the bound itself.
                layout.pieces.push_back({firstRock + static_cast<int>(rng(0.0f, 3.99f)),
                                         place(at, rng(0.0f, 6.28f), size, rng(-0.3f, 0.3f)),
                                         {0.8f, 0.55f, 0.8f},
                                         {0.0f, 0.3f, 0.0f},
                                         false});
                continue;
            }
            // The chance rises with slope: in Forest 0.3 * 0.36 * 0.5 is about 5% on level ground,
            // and about 12% at slope 0.2.
            if (r < flora.rockDensity * area * (0.5f + slope * 3.0f) && isClear(p, 5.0f)) {
                const float size = rng(0.7f, 2.6f);
                layout.pieces.push_back({firstRock + static_cast<int>(rng(0.0f, 3.99f)),
                                         place({p.x, height - size * 0.12f, p.y}, rng(0.0f, 6.28f), size),
                                         {0.8f, 0.5f, 0.8f},
                                         {0.0f, 0.25f, 0.0f},
                                         false});
                continue;
            }
            if (slope > 0.32f || !isClear(p, 3.5f)) {
                continue;
            }
            // Trees per 100 m2 become a chance for this 36 m2 cell: Forest gives 1.7 * 0.36 = 0.61
            // in groves and 0.036 outside. A cell yields one piece at most, so a density above
            // about 2.8 would add nothing.
            const float density = (grove > 0.08f ? flora.groveDensity : flora.openDensity) * area;
            if (rng(0.0f, 1.0f) > density) {
                continue;
            }
            PlantKind kind = flora.trees[static_cast<std::size_t>(
                rng(0.0f, static_cast<float>(flora.trees.size()) - 0.01f))];
            // The ground can override the weighted pick: a wet shore replaces it outright, while
            // land over 14 m above the water does so 70% of the time.
            if (shore > 0.35f && moisture > 0.5f) {
                kind = flora.wetTree;
            } else if (height > land.waterLevel + 14.0f && rng(0.0f, 1.0f) < 0.7f) {
                kind = flora.highTree;
            }
            if (biome == Biome::Desert && kind == PlantKind::Palm && shore < 0.3f) {
                kind = PlantKind::Cactus;
            }
            const float scale = rng(0.8f, 1.25f);
            const bool cactus = kind == PlantKind::Cactus;
            // The collider is a narrow post for the trunk, so the crown does not block. It is 4 m
            // high and centred 2 m up, which puts its bottom at the model's base.
            layout.pieces.push_back({treeModel(kind),
                                     place({p.x, height - 0.15f, p.y}, rng(0.0f, 6.28f), scale),
                                     cactus ? glm::vec3(0.7f, 4.0f, 0.7f) : glm::vec3(0.6f, 4.0f, 0.6f),
                                     {0.0f, 2.0f, 0.0f},
                                     true});
        }
    }

    // Bushes and ferns in 32 m patches, thickest at the edges of the woods.
    const float patch = 32.0f;
    for (float pz = -half; pz < half; pz += patch) {
        for (float px = -half; px < half; px += patch) {
            std::vector<SceneryPatch> sets(flora.bushes.size());
            for (std::size_t b = 0; b < sets.size(); ++b) {
                sets[b].model = firstBush + static_cast<int>(b);
            }
            // This counts attempts, not plants: Forest makes int(10.24 * 0.9) = 9 per patch and
            // Snow 2, and rejected spots are not retried.
            for (int i = 0; i < static_cast<int>(patch * patch / 100.0f * flora.bushDensity); ++i) {
                const glm::vec2 p(px + rng(0.0f, patch), pz + rng(0.0f, patch));
                if (land.underWater(p, 0.4f) || land.slopeAt(p) > 0.4f || !isClear(p, 2.0f)) {
                    continue;
                }
                const float grove =
                    stb_perlin_fbm_noise3(p.x * 0.011f, noiseSeed, p.y * 0.011f, 2.0f, 0.5f, 3);
                // The chance to keep a spot peaks at 0.725 where grove equals 0.08, the threshold
                // that separates woods from open ground, and falls to 0.35 once grove is 0.15 or
                // more away from it.
                if (rng(0.0f, 1.0f) > 0.35f + 2.5f * std::max(0.0f, 0.15f - std::abs(grove - 0.08f))) {
                    continue;
                }
                // In Forest groves the last bush kind, the fern, gets 60% outright plus half of
                // the remaining even split, about 80% in all. This depends on the order of
                // flora.bushes.
                const std::size_t which =
                    biome == Biome::Forest && grove > 0.08f && rng(0.0f, 1.0f) < 0.6f
                        ? sets.size() - 1
                        : static_cast<std::size_t>(rng(0.0f, static_cast<float>(sets.size()) - 0.01f));
                sets[which].placements.push_back(place({p.x, land.heights.heightAt(p.x, p.y) - 0.05f, p.y},
                                                       rng(0.0f, 6.28f), rng(0.7f, 1.3f)));
            }
            // Models that got no placements here are dropped, so a patch in the layout has at
            // least one instance.
            for (SceneryPatch& s : sets) {
                if (!s.placements.empty()) {
                    layout.patches.push_back(std::move(s));
                }
            }
        }
    }
    return layout;
}

std::vector<std::pair<glm::vec3, glm::vec3>> obstacleBoxes(const SceneryLayout& layout) {
    std::vector<std::pair<glm::vec3, glm::vec3>> boxes;
    for (const SceneryPiece& piece : layout.pieces) {
        // The length of the first matrix column is the uniform scale, whatever the rotation.
        // Rotation itself is not applied to the box: a boulder of size 6 gives 4.8 x 3.3 x 4.8 m
        // however it is turned.
        const float scale = glm::length(glm::vec3(piece.placement[0]));
        const glm::vec3 at(piece.placement[3]);
        const glm::vec3 size = piece.boxSize * scale;
        boxes.emplace_back(at + piece.boxCentre * scale, size);
    }
    return boxes;
}

} // namespace game

// Landform: the shape of a hunting map — hills from layered noise, ridged crests, mountains that close
// the map in, a river valley or lakes cut below the water line, and on some maps the island
// "DINOISLAND" joined to the shore by a sand bar — and the height grid made from it.
//
// A landform is a recipe (plain numbers, chosen per map by name); makeLandGrid() turns it into the
// heights and the ground masks that the terrain's look, the scatter of plants and the navmesh all read.
// Pure CPU work, deterministic for a recipe and environment, safe on a loading thread.
#pragma once

#include "engine/render/mesh_builders.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

namespace game {

enum class Biome { Forest, Snow, Desert };

struct Landform {
    struct Lake {
        glm::vec2 centre;
        float radius; // metres at the water line
        float depth;  // metres below the water line at the centre
    };
    struct Island {
        glm::vec2 centre;
        float radius;        // metres at the water line
        float height;        // metres above the water line on its plateau
        glm::vec2 barToward; // the shore point its sand bar runs to
    };

    std::string name;
    int seed = 1;
    float size = 480.0f; // metres per side, centred on the origin
    int resolution = 257;
    float hillHeight = 9.0f; // fbm relief across the map, metres
    float hillFrequency = 0.009f;
    float crestHeight = 5.0f;     // ridged-noise crests, metres
    float rimHeight = 38.0f;      // the mountains round the hunting ground, metres
    float playRadius = 150.0f;    // hunting ground radius; the rim rises beyond it
    float waterLevel = 0.0f;      // surface of rivers, lakes and sea
    float floorHeight = 3.0f;     // the hunting ground's mean height above the water
    std::vector<glm::vec2> river; // centre line (x, z); empty: no river
    float riverWidth = 12.0f;
    float riverDepth = 2.5f;
    std::vector<Lake> lakes;
    std::optional<Island> island;
};

// The recipes of every map, and one by name (null when unknown).
const std::vector<Landform>& landforms();
const Landform* findLandform(const std::string& name);

// The land of one map for one biome: heights (the desert adds dunes) and per-sample masks in [0, 1].
struct LandGrid {
    eng::Heightfield heights;
    std::vector<float> moisture; // wetter near water and in hollows
    std::vector<float> shore;    // 1 at the water's edge, 0 from 14 m inland
    std::vector<float> water;    // 1 where the ground is under the water line
    float waterLevel = 0.0f;
    float playRadius = 0.0f;

    std::size_t index(int ix, int iz) const { return static_cast<std::size_t>(iz * heights.columns + ix); }
    // Bilinear mask values and the ground's slope (1 - normal.y) at a world point.
    float maskAt(const std::vector<float>& mask, glm::vec2 xz) const;
    float slopeAt(glm::vec2 xz) const;
    bool underWater(glm::vec2 xz, float margin = 0.0f) const {
        return heights.heightAt(xz.x, xz.y) < waterLevel + margin;
    }
    // The nearest point to xz, searched outward in rings up to `reach` metres, on dry ground no steeper
    // than `maxSlope` (1 - normal.y); xz itself when nothing nearer qualifies.
    glm::vec2 dryGroundNear(glm::vec2 xz, float reach = 60.0f, float maxSlope = 0.3f) const;
};

LandGrid makeLandGrid(const Landform& form, Biome biome);

// The distance from p to the polyline (infinite for an empty one).
float distanceToPolyline(const std::vector<glm::vec2>& line, glm::vec2 p);

} // namespace game

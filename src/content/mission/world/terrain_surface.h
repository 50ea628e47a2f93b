// Terrain surface: the drawn ground of a map — the mesh of the land grid with its splat masks in the
// vertex colours, the splatting material of each biome, the tiling noise texture it reads, and the
// water sheet over lakes and rivers with its depth in the vertex alpha.
//
// Mesh building is pure CPU work for the loading thread; materials are made on the main thread.
#pragma once

#include "content/mission/world/landform.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

#include <memory>
#include <vector>

namespace game {

// The ground in square chunks, each in three levels of detail (every grid sample, every second, every
// fourth), with skirts hanging from the chunk's edges so that neighbours of different detail show no
// cracks. Positions are world space; normals come from the full grid, so the levels shade alike;
// colour = (moisture, mud, sand, snow).
struct TerrainChunk {
    glm::vec3 centre;
    std::shared_ptr<eng::Mesh> lods[3];
};
std::vector<TerrainChunk> makeTerrainChunks(const LandGrid& land, Biome biome);
// The water sheet: a grid over every wet part of the map at the water line, in two parts: the still
// water of lakes and sea, and the flowing water of the river's course (within riverWidth of its centre
// line). Either is null where the map has none.
struct WaterSheets {
    std::shared_ptr<eng::Mesh> still;
    std::shared_ptr<eng::Mesh> flowing;
};
WaterSheets makeWaterSheets(const LandGrid& land, const std::vector<glm::vec2>& river, float riverWidth);

// A 256 x 256 tiling noise (rg bump slopes, b detail, a macro variation), made once and shared.
std::shared_ptr<const eng::TextureData> terrainNoiseTexture();
std::shared_ptr<eng::Material> makeTerrainMaterial(Biome biome);
std::shared_ptr<eng::Material> makeWaterMaterial(Biome biome);

} // namespace game

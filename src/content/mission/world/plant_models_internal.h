// Shared by the plant model builders and the atlas: where a tile's texels are in mesh uvs.
#pragma once

#include <glm/glm.hpp>

namespace game {

// u across and v up a tile, both in [0, 1], to atlas uvs (kept a texel and a half inside the tile).
glm::vec2 atlasUv(int tile, float u, float v);

} // namespace game

// Mip chain: the smaller levels of a picture (RGBA8, or one byte a texel), made on the CPU.
//
// The renderer uploads every level itself instead of asking the driver for glGenerateMipmap: on the
// software renderer (llvmpipe) that call runs a blit whose shaders are compiled the first time, which
// cost the first frame that showed a picture 100-150 ms. Pure CPU work; any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace eng {

// The size of the level below one of the given size, as OpenGL sizes it: each side halved, rounded
// down, at least 1.
inline int mipBelow(int size) {
    return size > 1 ? size / 2 : 1;
}

// The level below a picture of width x height with channels bytes a texel (1 to 4; rows in order, no
// padding), written into out (resized to fit): each channel of a texel the mean of the 2x2 texels above
// it, rounded to the nearest; an odd side's last row or column folds into the texels before it, so every
// source texel counts.
void halveTexels(const std::uint8_t* source, int width, int height, int channels,
                 std::vector<std::uint8_t>& out);
inline void halveRgba8(const std::uint8_t* source, int width, int height, std::vector<std::uint8_t>& out) {
    halveTexels(source, width, height, 4, out);
}

} // namespace eng

// Mip chain: the smaller levels of an RGBA8 picture, made on the CPU.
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

// The level below an RGBA8 picture of width x height (rows in order, 4 bytes a pixel, no padding),
// written into out (resized to fit): each texel the mean of the 2x2 texels above it, rounded to the
// nearest; an odd side's last row or column folds into the texels before it, so every source texel
// counts.
void halveRgba8(const std::uint8_t* source, int width, int height, std::vector<std::uint8_t>& out);

} // namespace eng

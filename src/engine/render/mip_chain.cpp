/*
 * Shrinks a picture by one mip level, averaging blocks of source texels in integer arithmetic. For
 * each destination texel, the block's rows and columns are chosen, its bytes summed per channel
 * and the rounded mean stored. Blocks never overlap, so no source texel counts twice.
 */
#include "engine/render/mip_chain.h"

#include <cassert>
#include <cstddef>

namespace eng {

void halveTexels(const std::uint8_t* source, int width, int height, int channels,
                 std::vector<std::uint8_t>& out) {
    assert(width > 0 && height > 0 && channels >= 1 && channels <= 4);
    const int w = mipBelow(width);
    const int h = mipBelow(height);
    // source must not point into out, whose old contents this resize may drop or move.
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
               static_cast<std::size_t>(channels));
    const auto rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    // The source columns (rows) under destination column x (row y): 2x and 2x + 1, and 2x + 2 too for
    // the last one of an odd side; a side of 1 stays as it is.
    const auto span = [](int d, int size, int below, int& first, int& count) {
        // For size 5, below is 2: d = 0 covers 0 and 1, d = 1 covers 2, 3 and 4.
        first = size > 1 ? 2 * d : 0;
        count = size > 1 ? (d == below - 1 && size % 2 == 1 ? 3 : 2) : 1;
    };
    for (int y = 0; y < h; ++y) {
        int y0 = 0, rows = 0;
        span(y, height, h, y0, rows);
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) *
                                             static_cast<std::size_t>(channels);
        for (int x = 0; x < w; ++x) {
            int x0 = 0, columns = 0;
            span(x, width, w, x0, columns);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* p = source + static_cast<std::size_t>(y0 + r) * rowBytes +
                                        static_cast<std::size_t>(x0) * static_cast<std::size_t>(channels);
                for (int c = 0; c < columns * channels; ++c) {
                    sum[c % channels] += p[c];
                }
            }
            const auto n = static_cast<unsigned>(rows * columns);
            for (int k = 0; k < channels; ++k) {
                // Adding n / 2 rounds to nearest: a sum of 10 over 4 texels gives 12 / 4 = 3, not
                // 2.
                dst[x * channels + k] = static_cast<std::uint8_t>((sum[k] + n / 2) / n);
            }
        }
    }
}

} // namespace eng

#include "engine/render/mip_chain.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

std::vector<std::uint8_t> grey(const std::vector<int>& values) {
    std::vector<std::uint8_t> rgba;
    for (int v : values) {
        rgba.insert(rgba.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v),
                                 static_cast<std::uint8_t>(v), 255});
    }
    return rgba;
}

TEST(MipChain, EachTexelIsTheRoundedMeanOfTheTexelsAboveIt) {
    // 4x2: two 2x2 blocks; the second one's mean (10 + 11 + 11 + 11) / 4 = 10.75 rounds up.
    const auto source = grey({0, 100, 10, 11, 200, 40, 11, 11});
    std::vector<std::uint8_t> out;
    halveRgba8(source.data(), 4, 2, out);
    ASSERT_EQ(out, grey({85, 11}));
}

TEST(MipChain, AnOddSideFoldsItsLastRowAndColumnIn) {
    // 3x3: one texel below, the mean of all nine.
    const auto source = grey({9, 9, 9, 9, 9, 9, 0, 0, 189});
    std::vector<std::uint8_t> out;
    halveRgba8(source.data(), 3, 3, out);
    ASSERT_EQ(out, grey({27}));
    // 5x1: a side of 1 stays 1; the columns {0,1}, {2,3,4}.
    halveRgba8(grey({10, 20, 30, 60, 90}).data(), 5, 1, out);
    ASSERT_EQ(out, grey({15, 60}));
}

TEST(MipChain, OneByteTexelsHalveLikeAnyChannel) {
    // A coverage picture (glyph atlases): the same rounded means and odd-side folding as RGBA8, a byte
    // a texel. 5x3: the columns {0,1}, {2,3,4} and all three rows.
    const std::vector<std::uint8_t> coverage = {0, 255, 10, 11, 12, 0, 255, 10, 11, 12, 0, 255, 10, 11, 15};
    std::vector<std::uint8_t> out;
    halveTexels(coverage.data(), 5, 3, 1, out);
    ASSERT_EQ(out, (std::vector<std::uint8_t>{128, 11}));
    // The same picture as RGBA8 greys halves to the same values.
    std::vector<std::uint8_t> rgba;
    halveRgba8(grey({0, 255, 10, 11, 12, 0, 255, 10, 11, 12, 0, 255, 10, 11, 15}).data(), 5, 3, rgba);
    ASSERT_EQ(rgba, grey({128, 11}));
}

TEST(MipChain, TheSizesFollowOpenGl) {
    const struct { int size, below; } cases[] = {{1024, 512}, {640, 320}, {5, 2}, {3, 1}, {2, 1}, {1, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(mipBelow(c.size), c.below) << c.size;
    }
    // Alpha is averaged like the colour (straight alpha, as the pictures are painted).
    const std::vector<std::uint8_t> source = {255, 0, 0, 255, 255, 0, 0, 0};
    std::vector<std::uint8_t> out;
    halveRgba8(source.data(), 2, 1, out);
    ASSERT_EQ(out, (std::vector<std::uint8_t>{255, 0, 0, 128}));
}

} // namespace
} // namespace eng

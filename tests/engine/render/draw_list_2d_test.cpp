/*
 * Checks how a 2D draw list packs quads and fans into shared vertex and index arrays, and when it
 * opens a new command. A command covers a run of indices with one texture and one scissor state,
 * and neighbouring shapes share it while the texture stays the same.
 */
#include "engine/render/draw_list_2d.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(DrawList2D, QuadsMergeWhileTheTextureStaysTheSame) {
    auto a = std::make_shared<TextureData>();
    auto b = std::make_shared<TextureData>();
    DrawList2D list;
    list.addQuad({0, 0}, {10, 10}, {0, 0}, {1, 1}, glm::vec4(1), a);
    list.addQuad({10, 0}, {20, 10}, {0, 0}, {1, 1}, glm::vec4(1), a);
    list.addQuad({0, 0}, {5, 5}, {0, 0}, {1, 1}, glm::vec4(1), b);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    EXPECT_EQ(list.commands[1].firstIndex, 12u);
    EXPECT_EQ(list.vertices.size(), 12u);
    // Vertices 8 to 11 belong to the third quad: the first is its minimum corner and the third the
    // opposite one.
    EXPECT_EQ(list.vertices[8].position, glm::vec2(0, 0));
    EXPECT_EQ(list.vertices[10].position, glm::vec2(5, 5));
    for (std::uint32_t i : list.indices) {
        EXPECT_LT(i, list.vertices.size());
    }
}

TEST(DrawList2D, AnEmptyCommandSetsTheScissorOfWhatFollows) {
    DrawList2D list;
    list.addQuad({0, 0}, {10, 10}, {0, 0}, {1, 1}, glm::vec4(1), nullptr);
    DrawCommand2D clip;
    clip.scissor = true;
    clip.scissorRect = {0, 0, 50, 50};
    // The command starts where the indices end and holds none yet, so the next quad fills it
    // instead of opening another.
    clip.firstIndex = static_cast<std::uint32_t>(list.indices.size());
    list.commands.push_back(clip);
    list.addQuad({0, 0}, {10, 10}, {0, 0}, {1, 1}, glm::vec4(1), nullptr);
    auto t = std::make_shared<TextureData>();
    list.addQuad({0, 0}, {10, 10}, {0, 0}, {1, 1}, glm::vec4(1), t);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_FALSE(list.commands[0].scissor);
    EXPECT_TRUE(list.commands[1].scissor);
    EXPECT_EQ(list.commands[1].indexCount, 6u);
    EXPECT_TRUE(list.commands[2].scissor) << "inherited";
}

TEST(DrawList2D, FansBecomeTrianglesAroundTheirFirstVertex) {
    DrawList2D list;
    std::vector<Vertex2D> fan;
    for (int i = 0; i < 5; ++i) {
        fan.push_back({{static_cast<float>(i), 0}, {0, 0}, glm::vec4(1)});
    }
    list.addFan(fan, nullptr);
    list.addFan({fan[0], fan[1]}, nullptr);
    ASSERT_EQ(list.commands.size(), 1u);
    // Five vertices give three triangles, (0,1,2), (0,2,3) and (0,3,4), so index 3 returns to the
    // hub and index 8 is the last vertex.
    EXPECT_EQ(list.commands[0].indexCount, 9u);
    EXPECT_EQ(list.indices[3], 0u);
    EXPECT_EQ(list.indices[8], 4u);
    EXPECT_EQ(list.vertices.size(), 5u) << "a fan of two adds nothing";
}

} // namespace
} // namespace eng

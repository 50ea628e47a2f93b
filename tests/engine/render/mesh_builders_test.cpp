/*
 * Checks the geometry of the built meshes by measuring their triangles instead of comparing stored
 * data. Closed shapes go through one parameterised test of edges, normals and volume, while the
 * plane is tested for facing and size. The terrain tests compare the drawn mesh, the height
 * samples, the height lookup and the triangle soup with one another, then check that options reach
 * the result.
 */
#include "engine/render/mesh_builders.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace eng {
namespace {

using Key = std::tuple<long, long, long>;

Key weld(const glm::vec3& p) {
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

// The volume is that of the ideal solid, or of the actual polyhedron where the shape is too coarse
// for the tolerance of 6 percent used in the test.
struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    double volume;
};

class ClosedShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ClosedShapes, AreWatertightWithOutwardNormals) {
    const ShapeCase& c = GetParam();
    const std::shared_ptr<Mesh> mesh = c.make();
    ASSERT_FALSE(mesh->indices.empty());
    ASSERT_EQ(mesh->normals.size(), mesh->positions.size());

    // Welding the split vertices (seams, hard edges), every directed edge must meet its reverse exactly
    // once: the surface is closed and its faces agree on which side is out.
    std::map<std::pair<Key, Key>, int> edges;
    double volume = 0.0;
    for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
        const glm::vec3 p[3] = {mesh->positions[mesh->indices[t]], mesh->positions[mesh->indices[t + 1]],
                                mesh->positions[mesh->indices[t + 2]]};
        const glm::vec3 face = glm::cross(p[1] - p[0], p[2] - p[0]);
        // The cross product's length is twice the triangle's area. A triangle without area has no
        // facing, so the normal check below would mean nothing.
        ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t / 3;
        for (int k = 0; k < 3; ++k) {
            // Two neighbours that wind the same way run along their shared edge in opposite
            // directions, so each direction should be counted once.
            ++edges[{weld(p[k]), weld(p[(k + 1) % 3])}];
            EXPECT_GT(glm::dot(mesh->normals[mesh->indices[t + static_cast<std::size_t>(k)]], face), 0.0f)
                << "vertex normal against the winding, triangle " << t / 3;
        }
        // Adds the signed volume of the tetrahedron between the origin and this triangle.
        // Triangles facing the origin count as negative, so for a closed surface the sum is the
        // enclosed volume wherever the origin lies.
        volume += glm::dot(p[0], glm::cross(p[1], p[2])) / 6.0;
    }
    for (const auto& [edge, count] : edges) {
        EXPECT_EQ(count, 1);
        const auto reverse = edges.find({edge.second, edge.first});
        ASSERT_NE(reverse, edges.end()) << "open edge";
    }
    // Outward winding makes the signed volume positive and equal to the solid's.
    EXPECT_NEAR(volume, c.volume, c.volume * 0.06);
    EXPECT_NEAR(mesh->bounds().centre().y, 0.0f, 1e-4f);
}

// The capsule's height of 2 includes its caps, leaving a cylinder of height 1 between two half
// spheres. The coarse sphere, with 3 segments and 2 rings, is a double pyramid on a triangle: area
// 1.299 times total height 2, divided by 3, gives 0.866.
INSTANTIATE_TEST_SUITE_P(
    Builders, ClosedShapes,
    ::testing::Values(ShapeCase{"box",
                                [] {
                                    return makeBox({1, 2, 3});
                                },
                                6.0},
                      ShapeCase{"sphere", [] { return makeSphere(0.5f); },
                                4.0 / 3.0 * glm::pi<double>() * 0.125},
                      ShapeCase{"capsule", [] { return makeCapsule(0.5f, 2.0f); },
                                glm::pi<double>() * 0.25 + 4.0 / 3.0 * glm::pi<double>() * 0.125},
                      ShapeCase{"cylinder", [] { return makeCylinder(0.5f, 2.0f); }, glm::pi<double>() * 0.5},
                      ShapeCase{"cone", [] { return makeCone(0.5f, 1.0f); }, glm::pi<double>() * 0.25 / 3.0},
                      ShapeCase{"coarse sphere", [] { return makeSphere(1.0f, 3, 2); }, 0.866}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest takes no spaces in parameter names, so "coarse sphere" becomes
        // "coarse_sphere".
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

TEST(MeshBuilders, PlaneFacesUp) {
    const auto plane = makePlane(4.0f, 2.0f, 3);
    // Three by three cells of two triangles each make 18.
    EXPECT_EQ(plane->triangleCount(), 18u);
    for (std::size_t t = 0; t < plane->indices.size(); t += 3) {
        const glm::vec3 a = plane->positions[plane->indices[t]], b = plane->positions[plane->indices[t + 1]],
                        c = plane->positions[plane->indices[t + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    }
    EXPECT_FLOAT_EQ(plane->bounds().max.x - plane->bounds().min.x, 4.0f);
    EXPECT_FLOAT_EQ(plane->bounds().max.z - plane->bounds().min.z, 2.0f);
}

TEST(Terrain, MeshGridAndHeightLookupAgree) {
    TerrainOptions options;
    options.resolution = 33;
    options.size = 64.0f;
    options.height = 12.0f;
    options.seed = 3;
    options.origin = {10.0f, -2.0f, 5.0f};
    const Terrain terrain = buildTerrain(options);
    const Heightfield& hf = terrain.heights;
    ASSERT_EQ(hf.columns, 33);
    ASSERT_EQ(terrain.mesh->positions.size(), hf.heights.size());
    EXPECT_GT(hf.maxHeight() - hf.minHeight(), 1.0f) << "noise gave a flat terrain";

    for (int iz = 0; iz < hf.rows; iz += 4) {
        for (int ix = 0; ix < hf.columns; ix += 4) {
            // Samples are stored row by row along x, and the mesh keeps the same order, so one
            // index serves both. Steps of 4 over 33 columns end at 32, which takes in the last
            // column.
            const glm::vec3 p = terrain.mesh->positions[static_cast<std::size_t>(iz * hf.columns + ix)];
            EXPECT_NEAR(p.x, hf.origin.x + static_cast<float>(ix) * hf.cellSize, 1e-4f);
            EXPECT_NEAR(p.z, hf.origin.z + static_cast<float>(iz) * hf.cellSize, 1e-4f);
            EXPECT_NEAR(p.y, hf.origin.y + hf.sample(ix, iz), 1e-4f);
            EXPECT_NEAR(hf.heightAt(p.x, p.z), p.y, 1e-4f);
        }
    }
    // Between samples, heightAt lies on the drawn triangles: find the soup triangle under the point.
    const TriangleSoup soup = hf.soup();
    for (const glm::vec2 q : {glm::vec2(3.3f, 7.9f), glm::vec2(30.1f, 2.2f), glm::vec2(35.5f, 36.1f)}) {
        bool found = false;
        for (std::size_t t = 0; t < soup.indices.size() && !found; t += 3) {
            const glm::vec3 a = soup.vertices[soup.indices[t]], b = soup.vertices[soup.indices[t + 1]],
                            c = soup.vertices[soup.indices[t + 2]];
            // Solves q = a + u(b - a) + v(c - a) in the ground plane, where q.y holds a world z.
            // The sign of d cancels in u and v, so the winding does not matter.
            const glm::vec2 v0(b.x - a.x, b.z - a.z), v1(c.x - a.x, c.z - a.z), v2(q.x - a.x, q.y - a.z);
            const float d = v0.x * v1.y - v1.x * v0.y;
            const float u = (v2.x * v1.y - v1.x * v2.y) / d, v = (v0.x * v2.y - v2.x * v0.y) / d;
            if (u >= 0.0f && v >= 0.0f && u + v <= 1.0f) {
                found = true;
                EXPECT_NEAR(hf.heightAt(q.x, q.y), a.y + u * (b.y - a.y) + v * (c.y - a.y), 1e-3f);
            }
        }
        // Without this a point outside every triangle would pass with no height compared.
        EXPECT_TRUE(found);
    }
}

TEST(Terrain, FlatAreaAndColourRampFollowOptions) {
    TerrainOptions options;
    options.resolution = 65;
    options.size = 100.0f;
    options.flatRadius = 10.0f;
    options.flatHeight = 4.0f;
    const Terrain forest = buildTerrain(options);
    // The point is about 3.6 from the centre, well within the flat radius of 10.
    EXPECT_NEAR(forest.heights.heightAt(3.0f, -2.0f), 4.0f, 1e-4f);
    options.ramp = TerrainRamp::snow();
    const Terrain snow = buildTerrain(options);
    glm::vec4 forestMean(0.0f), snowMean(0.0f);
    for (std::size_t i = 0; i < forest.mesh->colours.size(); ++i) {
        forestMean += forest.mesh->colours[i];
        snowMean += snow.mesh->colours[i];
    }
    // These are sums, not averages, but both meshes have the same number of vertices, so the ratio
    // is the same.
    EXPECT_GT(snowMean.b, forestMean.b * 2.0f) << "snow dressing should be far whiter";
    EXPECT_EQ(forest.heights.heights, snow.heights.heights) << "the ramp changes colour only";
}

} // namespace
} // namespace eng

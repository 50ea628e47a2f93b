/*
 * Checks the navmesh builder from two sides: input it must refuse, and a valid level that must
 * come out the same however many threads build it. The first test runs a table of spoiled inputs
 * through the builder and searches the returned error text, since a refusal comes back as a value.
 * The second builds one generated landscape twice and compares the results.
 */
#include "engine/nav/nav_mesh_builder.h"

#include "nav_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace navtest;

namespace {

struct BadInput {
    const char* name;
    eng::TriangleSoup soup;
    // Empty flags leave the whole soup unflagged; a list with entries needs one per triangle.
    std::vector<std::uint8_t> flags;
    eng::NavMeshBuildSettings settings;
    const char* messagePart;
};

eng::TriangleSoup floorSoup() {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 10, 10);
    return s;
}

std::vector<BadInput> badInputs() {
    std::vector<BadInput> cases;
    cases.push_back({"empty", {}, {}, {}, "empty"});
    {
        eng::TriangleSoup s = floorSoup();
        // The floor is two triangles with unshared corners, so the valid indices are 0 to 5.
        s.indices.back() = 99;
        cases.push_back({"index out of range", s, {}, {}, "only 6 vertices"});
    }
    {
        eng::TriangleSoup s = floorSoup();
        s.indices.pop_back();
        cases.push_back({"ragged indices", s, {}, {}, "not a multiple of 3"});
    }
    {
        eng::TriangleSoup s = floorSoup();
        s.vertices[1].y = std::numeric_limits<float>::quiet_NaN();
        cases.push_back({"nan vertex", s, {}, {}, "not finite"});
    }
    cases.push_back({"flags of wrong length", floorSoup(), {0, 0, 0}, {}, "3 entries for 2 triangles"});
    {
        eng::NavMeshBuildSettings bad;
        bad.cellSize = 0.0f;
        cases.push_back({"zero cell size", floorSoup(), {}, bad, "cellSize"});
    }
    {
        eng::TriangleSoup walls;
        // The quad stands upright with a horizontal normal: well-formed input that offers nothing
        // to stand on.
        addQuad(walls, {0, 0, 0}, {10, 0, 0}, {10, 3, 0}, {0, 3, 0}, {0, 0, -1});
        cases.push_back({"only walls", walls, {}, {}, "no walkable surface"});
    }
    cases.push_back({"everything flagged", floorSoup(), {1, 1}, {}, "no walkable surface"});
    {
        eng::TriangleSoup huge;
        addFloor(huge, 0, 0, 1.0e6f, 1.0e6f);
        cases.push_back({"too large for the tile grid", huge, {}, {}, "raise tileSize"});
    }
    return cases;
}

// Rolling ground with boxes on it, large enough for dozens of tiles.
eng::TriangleSoup hillsWithRocks() {
    eng::TriangleSoup s;
    const int n = 40;
    const float step = 2.0f;
    // The steepest slope is 1.5 * 0.15 = 0.225, about 13 degrees, so the ground itself stays
    // gentle.
    auto h = [](float x, float z) { return 1.5f * std::sin(x * 0.15f) * std::cos(z * 0.11f); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x0 = static_cast<float>(i) * step;
            const float z0 = static_cast<float>(j) * step;
            const float x1 = x0 + step;
            const float z1 = z0 + step;
            addQuad(s, {x0, h(x0, z0), z0}, {x0, h(x0, z1), z1}, {x1, h(x1, z1), z1}, {x1, h(x1, z0), z0},
                    {0, 1, 0});
        }
    }
    for (int k = 0; k < 12; ++k) {
        // The remainders scatter the boxes identically in each run: k = 2 gives x = 6 + 74 % 68 =
        // 12 and z = 5 + 106 % 70 = 41. Even the largest remainders, 67 and 69, keep a box inside
        // the 80 m square.
        const float x = 6.0f + static_cast<float>((k * 37) % 68);
        const float z = 5.0f + static_cast<float>((k * 53) % 70);
        addBox(s, {x, -2.0f, z}, {x + 2.0f, 3.0f, z + 1.5f});
    }
    return s;
}

} // namespace

TEST(NavMeshBuild, BadInputGivesAnErrorValue) {
    for (const BadInput& c : badInputs()) {
        SCOPED_TRACE(c.name);
        const eng::NavMeshData data = eng::buildNavMesh(c.soup, c.flags, c.settings);
        EXPECT_FALSE(data.ok());
        EXPECT_TRUE(data.tiles.empty());
        EXPECT_NE(data.error.find(c.messagePart), std::string::npos) << data.error;
        // Searching backwards from position 0 can match just at the start, so this tests the
        // prefix.
        EXPECT_EQ(data.error.rfind("navmesh build: ", 0), 0u) << data.error;
    }
}

TEST(NavMeshBuild, ThreadedBuildMatchesSingleThreadedBuild) {
    const eng::TriangleSoup level = hillsWithRocks();
    eng::NavMeshBuildSettings settings = testSettings();
    settings.workerThreads = 1;
    // Starting below zero lets a first report of 0 pass the order check.
    float lastProgress = -1.0f;
    bool progressMonotonic = true;
    const eng::NavMeshData serial = eng::buildNavMesh(level, settings, [&](float f) {
        progressMonotonic = progressMonotonic && f >= lastProgress && f <= 1.0f;
        lastProgress = f;
    });
    ASSERT_TRUE(serial.ok()) << serial.error;
    EXPECT_GT(serial.tiles.size(), 20u);
    EXPECT_TRUE(progressMonotonic);
    EXPECT_FLOAT_EQ(lastProgress, 1.0f);

    settings.workerThreads = 4;
    const eng::NavMeshData threaded = eng::buildNavMesh(level, settings);
    ASSERT_TRUE(threaded.ok()) << threaded.error;
    EXPECT_EQ(threaded.polygonCount, serial.polygonCount);
    // Matching polygon counts could hide different geometry, so the tiles themselves are compared
    // too.
    EXPECT_TRUE(threaded.tiles == serial.tiles);
}

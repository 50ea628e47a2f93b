/*
 * Checks path queries and walking agents on small generated levels with a river, ramps, a long
 * strip and a wall. Each test makes a triangle soup, has the fixture build and install its
 * navmesh, then compares the answers with distances that follow from the geometry. Where an agent
 * is involved, it is spawned after the navmesh is installed, given a destination and moved by
 * running engine frames.
 */
#include "engine/nav/nav_system.h"

#include "engine/core/transform.h"
#include "nav_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;

namespace {

// Two 40 x 10 m banks with a 4 m river between them (z in [10, 14]) and a 4 m bridge at the far end
// (x in [36, 40]). The river is either missing ground or a flat surface flagged as not walkable.
enum class River { Gap, FlaggedSurface, FlaggedNoBridge };

struct RiverLevel {
    eng::TriangleSoup soup;
    std::vector<std::uint8_t> notWalkable;
};

RiverLevel riverLevel(River kind) {
    RiverLevel l;
    addFloor(l.soup, 0, 0, 40, 10);
    addFloor(l.soup, 0, 14, 40, 24);
    if (kind != River::FlaggedNoBridge) {
        addFloor(l.soup, 36, 10, 40, 14);
    }
    // Triangles are flagged by position, so the river must be added after all the walkable ground.
    // With a bridge the ground is triangles 0 to 5 and the river 6 and 7, giving six zeros and two
    // ones.
    const std::size_t ground = l.soup.triangleCount();
    if (kind != River::Gap) {
        addFloor(l.soup, 0, 10, kind == River::FlaggedNoBridge ? 40.0f : 36.0f, 14);
        l.notWalkable.assign(l.soup.triangleCount(), 0);
        std::fill(l.notWalkable.begin() + static_cast<std::ptrdiff_t>(ground), l.notWalkable.end(), 1);
    }
    return l;
}

} // namespace

class NavRiver : public NavFixture, public ::testing::WithParamInterface<River> {};

TEST_P(NavRiver, PathGoesOverTheBridge) {
    const RiverLevel level = riverLevel(GetParam());
    useLevel(level.soup, level.notWalkable);
    const glm::vec3 from{4.0f, 0.0f, 5.0f};
    const glm::vec3 to{4.0f, 0.0f, 19.0f};
    eng::NavMeshAgent* agent = spawnAgent(from, 8.0f);
    agent->setAcceleration(20.0f);
    ASSERT_TRUE(agent->setDestination(to));

    const float straight = glm::distance(from, to);
    // The straight line is 14 m, but the way over the bridge is at least 68 m: about 32 m out, 4 m
    // across and 32 m back.
    EXPECT_GT(agent->remainingDistance(), 2.0f * straight);
    const eng::NavPath path = nav.calculatePath(from, to);
    EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
    EXPECT_NEAR(path.length, agent->remainingDistance(), 0.5f);

    bool crossedOutsideBridge = false;
    walk(*agent, 60 * 20, [&](const glm::vec3& p) {
        // The flag stays set once a single frame finds the agent over the river, so a brief
        // shortcut fails the test as well.
        crossedOutsideBridge = crossedOutsideBridge || (p.z > 10.0f && p.z < 14.0f && p.x < 36.0f);
    });
    EXPECT_FALSE(crossedOutsideBridge);
    EXPECT_LT(glm::distance(agent->transform().position(), to), 0.15f);
}

// FlaggedNoBridge is left out because it has no crossing; the partial path test uses it.
INSTANTIATE_TEST_SUITE_P(Kinds, NavRiver, ::testing::Values(River::Gap, River::FlaggedSurface),
                         [](const auto& info) {
                             return info.param == River::Gap ? "Gap" : "FlaggedSurface";
                         });

class NavPaths : public NavFixture {};

TEST_F(NavPaths, UnreachableDestinationGivesAPartialPathToTheNearestBank) {
    const RiverLevel level = riverLevel(River::FlaggedNoBridge);
    useLevel(level.soup, level.notWalkable);
    const glm::vec3 to{20.0f, 0.0f, 19.0f};
    const eng::NavPath path = nav.calculatePath({20.0f, 0.0f, 5.0f}, to);
    EXPECT_EQ(path.status, eng::NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    EXPECT_LT(path.corners.back().z, 10.0f);

    eng::NavMeshAgent* agent = spawnAgent({20.0f, 0.0f, 5.0f});
    ASSERT_TRUE(agent->setDestination(to));
    walk(*agent, 60 * 10, [](const glm::vec3&) {});
    EXPECT_LT(agent->transform().position().z, 10.0f);
    // Together the two bounds show that the agent walked from z = 5 to the river's edge and
    // stopped there, neither crossing nor staying put.
    EXPECT_GT(agent->transform().position().z, 8.5f);
}

struct RampCase {
    float degrees;
    eng::NavPathStatus expected;
};

class NavSlope : public NavFixture, public ::testing::WithParamInterface<RampCase> {};

// A 2 m high plateau reached by one ramp: walkable at 20 degrees, too steep at 60.
TEST_P(NavSlope, SteepRampsAreNotWalkable) {
    const float rise = 2.0f;
    // 20 degrees gives a run of about 5.49 m and 60 degrees about 1.15 m. The plateau starts where
    // the ramp ends, and x = 20 lies on it in both cases.
    const float run = rise / std::tan(glm::radians(GetParam().degrees));
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 10, 20);
    // The box has vertical sides, which leaves the ramp as the way up.
    addBox(s, {10.0f + run, 0.0f, 0.0f}, {25.0f, rise, 20.0f});
    addQuad(s, {10.0f, 0.0f, 8.0f}, {10.0f, 0.0f, 12.0f}, {10.0f + run, rise, 12.0f},
            {10.0f + run, rise, 8.0f}, {0, 1, 0});
    useLevel(s);
    const eng::NavPath path = nav.calculatePath({3.0f, 0.0f, 10.0f}, {20.0f, rise, 10.0f});
    EXPECT_EQ(path.status, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ramps, NavSlope,
                         ::testing::Values(RampCase{20.0f, eng::NavPathStatus::Complete},
                                           RampCase{60.0f, eng::NavPathStatus::Partial}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so 20.0f is
                             // cut to "20" to avoid a decimal point.
                             return std::to_string(static_cast<int>(info.param.degrees));
                         });

TEST_F(NavPaths, LongerThanTheCrowdCorridorAreWalkedToTheEnd) {
    // A 4 m wide, 1.1 km long strip in 4 m tiles: a few hundred polygons from end to end.
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 1100, 4);
    eng::NavMeshBuildSettings settings = testSettings();
    settings.cellSize = 0.25f;
    // 16 cells of 0.25 m make a 4 m tile, so the strip is 275 tiles long.
    settings.tileSize = 16;
    useLevel(s, {}, settings);
    const glm::vec3 goal{1097.0f, 0.0f, 2.0f};
    eng::NavMeshAgent* agent = spawnAgent({3.0f, 0.0f, 2.0f}, 40.0f);
    agent->setAcceleration(200.0f);
    ASSERT_TRUE(agent->setDestination(goal));
    EXPECT_NEAR(agent->remainingDistance(), 1094.0f, 2.0f);

    for (int i = 0; i < 10; ++i) {
        engine.runFrames(100);
        // The strip is straight and level, so the distance left is simply the difference in x.
        // Checking it every 100 frames shows that the agent reports the whole way ahead, not just
        // a nearby part.
        const float along = goal.x - agent->transform().position().x;
        EXPECT_NEAR(agent->remainingDistance(), along, 1.0f) << "after " << (i + 1) * 100 << " frames";
    }
    walk(*agent, 60 * 30, [](const glm::vec3&) {});
    EXPECT_LT(glm::distance(agent->transform().position(), goal), 0.15f);
}

TEST_F(NavPaths, QueriesAnswerOnTheSurface) {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 20, 20);
    addBox(s, {8.0f, 0.0f, 0.0f}, {9.0f, 3.0f, 15.0f}); // a wall from z = 0 to 15
    // With no navmesh installed yet, a query must give an empty result.
    EXPECT_FALSE(nav.samplePosition({5.0f, 0.0f, 5.0f}, 1.0f).has_value());
    useLevel(s);

    const auto onFloor = nav.samplePosition({5.0f, 1.0f, 5.0f}, 2.0f);
    ASSERT_TRUE(onFloor.has_value());
    EXPECT_NEAR(onFloor->y, 0.0f, 0.25f);
    // The surface is 6 m below this point and the floor ends 20 m short of the next one, both
    // beyond the 2 m search distance.
    EXPECT_FALSE(nav.samplePosition({5.0f, 6.0f, 5.0f}, 2.0f).has_value());
    EXPECT_FALSE(nav.samplePosition({40.0f, 0.0f, 5.0f}, 2.0f).has_value());

    const auto hit = nav.raycast({4.0f, 0.0f, 5.0f}, {14.0f, 0.0f, 5.0f});
    ASSERT_TRUE(hit.has_value());
    // The wall's face is at x = 8, but the walkable area ends about an agent radius before it, and
    // that border is what the ray hits.
    EXPECT_NEAR(hit->position.x, 7.5f, 0.35f);
    EXPECT_LT(hit->normal.x, -0.9f);
    // The distance is in metres from the ray's start, about 7.5 - 4 = 3.5, not a fraction of the
    // ray.
    EXPECT_NEAR(hit->distance, hit->position.x - 4.0f, 0.05f);
    // At z = 17.5 the ray passes the wall's open end; an empty result means that the way is clear.
    EXPECT_FALSE(nav.raycast({4.0f, 0.0f, 17.5f}, {14.0f, 0.0f, 17.5f}).has_value());

    const eng::NavPath path = nav.calculatePath({4.0f, 0.0f, 5.0f}, {14.0f, 0.0f, 5.0f});
    ASSERT_EQ(path.status, eng::NavPathStatus::Complete);
    // The start, the goal and at least one bend between them.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_GT(path.corners[1].z, 15.0f); // around the wall's open end
    float sum = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        sum += glm::distance(path.corners[i - 1], path.corners[i]);
    }
    EXPECT_NEAR(sum, path.length, 1e-3f);
}

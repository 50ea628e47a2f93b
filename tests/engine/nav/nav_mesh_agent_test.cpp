/*
 * Runs agents over small hand-made levels, frame by frame, and checks how they move and what they
 * report. A test gives the navigation system a level, spawns agents, sets a destination and lets
 * the engine run, then compares position, velocity and remaining distance with the geometry or
 * with a freshly calculated path. Other tests follow an agent's membership: it joins the crowd
 * when it is enabled and a mesh exists, and drops out when it is disabled or destroyed or when the
 * mesh goes. An agent needs to be on a mesh before it accepts a destination.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "nav_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace navtest;

namespace {

// A 20 x 20 m floor with a 12 m wall across its middle (x in [-6, 6], z in [-0.5, 0.5]).
eng::TriangleSoup floorWithWall() {
    // The wall stops 4 m short of the floor's edge on both sides, so there is a way round either
    // end.
    eng::TriangleSoup s;
    addFloor(s, -10, -10, 10, 10);
    addBox(s, {-6.0f, 0.0f, -0.5f}, {6.0f, 3.0f, 0.5f});
    return s;
}

// Looks at the agent's position as a point seen from above; touching a face does not count as
// inside.
bool insideWall(const glm::vec3& p) {
    return std::abs(p.x) < 6.0f && std::abs(p.z) < 0.5f;
}

} // namespace

class NavAgent : public NavFixture {};

TEST_F(NavAgent, WalksAroundAWallToItsDestination) {
    useLevel(floorWithWall());
    eng::NavMeshAgent* agent = spawnAgent({0.0f, 0.0f, -5.0f});
    agent->setStoppingDistance(0.5f);
    ASSERT_TRUE(agent->isOnNavMesh());
    const glm::vec3 goal{0.0f, 0.0f, 5.0f};
    ASSERT_TRUE(agent->setDestination(goal));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());

    // Around the wall end at |x| = 6.5 the way is about 2 * sqrt(6.5^2 + 5^2) = 16.4 m, not 10 m.
    const float initial = agent->remainingDistance();
    EXPECT_GT(initial, 15.0f);
    EXPECT_LT(initial, 19.0f);

    bool enteredWall = false;
    bool facedMovement = false;
    float lastRemaining = initial;
    bool remainingGrew = false;
    // The limit is 1200 frames. The callback only gathers flags, which are checked once after the
    // walk, so a fault does not print a failure for each frame.
    const int frames = walk(*agent, 60 * 20, [&](const glm::vec3& p) {
        enteredWall = enteredWall || insideWall(p);
        const glm::vec3 v = agent->velocity();
        // At low speed the heading says little, and a zero velocity can't be normalized. A dot
        // product above 0.95 means facing within about 18 degrees of the movement.
        if (glm::length(v) > 2.0f) {
            facedMovement =
                facedMovement || glm::dot(agent->transform().forward(), glm::normalize(v)) > 0.95f;
        }
        const float r = agent->remainingDistance();
        // Allows 5 cm of jitter between two calls before it counts as growth.
        remainingGrew = remainingGrew || r > lastRemaining + 0.05f;
        lastRemaining = r;
    });
    EXPECT_LT(frames, 60 * 20);
    EXPECT_FALSE(enteredWall);
    EXPECT_TRUE(facedMovement);
    EXPECT_FALSE(remainingGrew);
    const glm::vec3 end = agent->transform().position();
    // The agent halts at its stopping distance of 0.5 m, so it may end up to 0.65 m from the goal.
    EXPECT_LT(glm::distance(end, goal), agent->stoppingDistance() + 0.15f);
    EXPECT_NEAR(end.y, 0.0f, 0.25f);
    // Arriving does not drop the path.
    EXPECT_TRUE(agent->hasPath());
}

TEST_F(NavAgent, RemainingDistanceFollowsThePathAsTheAgentMoves) {
    useLevel(floorWithWall());
    eng::NavMeshAgent* agent = spawnAgent({-2.0f, 0.0f, -6.0f});
    ASSERT_TRUE(agent->setDestination({3.0f, 0.0f, 6.0f}));
    for (int i = 0; i < 6; ++i) {
        engine.runFrames(40);
        const glm::vec3 p = agent->transform().position();
        // A path planned anew from the agent's current position is the yardstick for the distance
        // the agent keeps up to date itself.
        const eng::NavPath path = nav.calculatePath(p, agent->destination());
        ASSERT_EQ(path.status, eng::NavPathStatus::Complete);
        EXPECT_NEAR(agent->remainingDistance(), path.length, 0.3f) << "after " << (i + 1) * 40 << " frames";
    }
}

TEST_F(NavAgent, ChasingAMovingTargetKeepsThePathHonest) {
    useLevel(floorWithWall());
    eng::NavMeshAgent* agent = spawnAgent({-3.0f, 0.0f, -6.0f}, 3.0f);
    // The target slides along the far side of the wall, past the end the agent first heads for, as a
    // fleeing player would; the agent re-targets it every frame.
    float worst = 0.0f;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        // Runs from -5 to 5 in 360 frames and then stays: x is 0 at frame 180 and 5 from frame 360
        // to the end at 480.
        const float x = -5.0f + 10.0f * std::min(1.0f, static_cast<float>(frame) / (60.0f * 6.0f));
        const glm::vec3 target{x, 0.0f, 5.0f};
        ASSERT_TRUE(agent->setDestination(target));
        engine.runFrame();
        const eng::NavPath best = nav.calculatePath(agent->transform().position(), target);
        ASSERT_EQ(best.status, eng::NavPathStatus::Complete);
        // Positive when the agent's route is longer than the best one, negative when it claims
        // less than the way really is. The lower bound is checked each frame, the upper one on the
        // worst value after the loop.
        const float excess = agent->remainingDistance() - best.length;
        EXPECT_GT(excess, -0.3f) << "frame " << frame;
        worst = std::max(worst, excess);
    }
    // Small target moves only shift the end of the corridor instead of planning anew; that must not
    // leave the agent on a needless detour.
    EXPECT_LT(worst, 1.0f);
    // The target has come to rest at x = 5, so the agent can now catch up with it.
    walk(*agent, 60 * 10, [](const glm::vec3&) {});
    EXPECT_LT(glm::distance(agent->transform().position(), glm::vec3(5.0f, 0.0f, 5.0f)), 0.15f);
}

TEST_F(NavAgent, StopHoldsThePathAndResumeContinuesIt) {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 40, 8);
    useLevel(s);
    eng::NavMeshAgent* agent = spawnAgent({2.0f, 0.0f, 4.0f});
    const glm::vec3 goal{38.0f, 0.0f, 4.0f};
    ASSERT_TRUE(agent->setDestination(goal));
    engine.runFrames(60);

    agent->setStopped(true);
    // Taken before another frame runs, so the exact comparison below leaves no room for coasting
    // to a halt.
    const glm::vec3 held = agent->transform().position();
    const float remaining = agent->remainingDistance();
    // The whole way is 36 m; more than 20 m left shows that the agent was stopped in mid-walk and
    // not near its goal.
    EXPECT_GT(remaining, 20.0f);
    engine.runFrames(120);
    EXPECT_EQ(agent->transform().position(), held);
    EXPECT_EQ(agent->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(agent->isStopped());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_NEAR(agent->remainingDistance(), remaining, 1e-3f);
    EXPECT_LT(glm::distance(agent->destination(), goal), 0.25f);

    agent->setStopped(false);
    engine.runFrames(60);
    EXPECT_GT(glm::distance(agent->transform().position(), held), 1.0f);
    EXPECT_LT(agent->remainingDistance(), remaining - 1.0f);
    // No new destination is set after the stop, so reaching the goal shows that the held path was
    // still good.
    walk(*agent, 60 * 20, [](const glm::vec3&) {});
    EXPECT_LT(glm::distance(agent->transform().position(), goal), 0.15f);
}

TEST_F(NavAgent, NothingMovesAtTimeScaleZero) {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 30, 30);
    useLevel(s);
    eng::NavMeshAgent* walker = spawnAgent({3.0f, 0.0f, 3.0f});
    // Two agents on top of each other: a crowd step would push them apart even with no time passing.
    eng::NavMeshAgent* a = spawnAgent({15.0f, 0.0f, 15.0f});
    eng::NavMeshAgent* b = spawnAgent({15.1f, 0.0f, 15.0f});
    ASSERT_TRUE(walker->setDestination({27.0f, 0.0f, 27.0f}));
    // Lets the walker get going first, so that the freeze catches an agent in motion.
    engine.runFrames(30);

    eng::Time::setTimeScale(0.0f);
    const glm::vec3 pw = walker->transform().position();
    const glm::vec3 pa = a->transform().position();
    const glm::vec3 pb = b->transform().position();
    const glm::quat rw = walker->transform().rotation();
    engine.runFrames(90);
    // Exact equality on purpose: even a tiny drift per frame would show after 90 frames.
    EXPECT_EQ(walker->transform().position(), pw);
    EXPECT_EQ(walker->transform().rotation(), rw);
    EXPECT_EQ(a->transform().position(), pa);
    EXPECT_EQ(b->transform().position(), pb);

    eng::Time::setTimeScale(1.0f);
    engine.runFrames(30);
    EXPECT_GT(glm::distance(walker->transform().position(), pw), 1.0f);
}

TEST_F(NavAgent, DestroyedOrDisabledAgentLeavesTheCrowd) {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 30, 30);
    useLevel(s);
    eng::NavMeshAgent* keep = spawnAgent({2.0f, 0.0f, 2.0f});
    eng::NavMeshAgent* doomed = spawnAgent({4.0f, 0.0f, 2.0f});
    eng::NavMeshAgent* immediate = spawnAgent({6.0f, 0.0f, 2.0f});
    for (eng::NavMeshAgent* a : {keep, doomed, immediate}) {
        ASSERT_TRUE(a->setDestination({25.0f, 0.0f, 25.0f}));
    }
    engine.runFrames(20);
    // The counts below mean something only if the three agents are in the crowd to begin with.
    ASSERT_EQ(nav.crowdAgentCount(), 3);

    // Both ways of destroying an object must take its agent out. The two pointers must not be used
    // after this.
    eng::destroy(&doomed->gameObject());
    eng::destroyImmediate(&immediate->gameObject());
    engine.runFrames(20);
    EXPECT_EQ(nav.crowdAgentCount(), 1);
    EXPECT_EQ(nav.registeredAgentCount(), 1);

    // Disabling takes effect at once: the count is checked without running a frame.
    keep->setEnabled(false);
    EXPECT_EQ(nav.crowdAgentCount(), 0);
    EXPECT_FALSE(keep->isOnNavMesh());
    EXPECT_FALSE(keep->hasPath());
    EXPECT_FALSE(keep->setDestination({25.0f, 0.0f, 25.0f}));
    engine.runFrames(5);

    keep->setEnabled(true);
    EXPECT_TRUE(keep->isOnNavMesh());
    eng::NavMeshAgent* late = spawnAgent({8.0f, 0.0f, 2.0f});
    // The re-enabled agent and the late one; the destroyed two no longer count.
    EXPECT_EQ(nav.crowdAgentCount(), 2);
    ASSERT_TRUE(late->setDestination({25.0f, 0.0f, 25.0f}));
    const glm::vec3 before = late->transform().position();
    engine.runFrames(30);
    // The late agent must really be moved by the crowd, not just be counted in it.
    EXPECT_GT(glm::distance(late->transform().position(), before), 1.0f);
}

TEST_F(NavAgent, JoinsWhenAMeshArrivesAndLeavesWithTheScene) {
    // Spawned before there is a mesh, and 1.5 m up, so that joining later has a height to correct.
    eng::NavMeshAgent* agent = spawnAgent({5.0f, 1.5f, 5.0f});
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->setDestination({8.0f, 0.0f, 8.0f}));
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    // Lets the agent outlive the scene change below, while the mesh does not.
    eng::dontDestroyOnLoad(&agent->gameObject());

    eng::TriangleSoup s;
    addFloor(s, 0, 0, 20, 20);
    useLevel(s);
    // The agent joins as soon as the level is in place, with no frame in between. It is set down
    // on the floor, but keeps its x.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform().position().y, 0.0f, 0.25f);
    EXPECT_NEAR(agent->transform().position().x, 5.0f, 1e-3f);
    EXPECT_TRUE(agent->setDestination({8.0f, 0.0f, 8.0f}));

    engine.scenes().registerScene("Next", [](eng::Scene&, std::any&) {});
    engine.scenes().loadScene("Next");
    // The scene change is carried out within this frame.
    engine.runFrame();
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath());
    // Still registered though off the mesh, which lets it join again when the next level arrives.
    EXPECT_EQ(nav.registeredAgentCount(), 1);

    useLevel(s);
    EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(NavAgent, MovingTheTransformWarpsTheAgentAndKeepsItsDestination) {
    eng::TriangleSoup s;
    addFloor(s, 0, 0, 30, 10);
    useLevel(s);
    eng::NavMeshAgent* agent = spawnAgent({2.0f, 0.0f, 5.0f});
    const glm::vec3 goal{28.0f, 0.0f, 5.0f};
    ASSERT_TRUE(agent->setDestination(goal));
    engine.runFrames(10);

    // Writes the transform directly instead of calling warp; the agent has to notice the jump in
    // the next frame.
    agent->transform().setPosition({20.0f, 0.0f, 5.0f});
    engine.runFrame();
    // Were the agent's old position written back, x would be near 2 again.
    EXPECT_GT(agent->transform().position().x, 19.9f);
    EXPECT_TRUE(agent->hasPath());
    // From x = 20 to 28 there are 8 m left, plus a little slack.
    EXPECT_LT(agent->remainingDistance(), 8.2f);

    // A point far off the floor is refused, and the agent keeps its place and its path, as the
    // walk to the goal then shows.
    EXPECT_FALSE(agent->warp({200.0f, 0.0f, 5.0f}));
    EXPECT_TRUE(agent->isOnNavMesh());
    walk(*agent, 60 * 10, [](const glm::vec3&) {});
    EXPECT_LT(glm::distance(agent->transform().position(), goal), 0.15f);
}

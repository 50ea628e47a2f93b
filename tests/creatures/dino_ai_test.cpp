/*
 * Exercises DinoAI's choice between idling, wandering, following and biting, with the player at
 * the origin and the dinosaur placed at a chosen distance on the z axis. placeDino wires the state
 * objects and sets the ranges; the cases then step the world and watch public fields, the agent
 * and the animator. Two clocks are told apart here: wander picks follow game time, one every 15 s,
 * while bites follow frames, one every 102. Most run lengths are chosen around those two numbers.
 */
#include "creatures/dino_ai.h"

#include "creature_fixture.h"
#include "engine/core/device.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "game/saved_progress.h"

#include <gtest/gtest.h>

namespace {

using creaturetest::animBool;
using creaturetest::CreatureParts;
using creaturetest::CreatureWorld;

// The parts travel with the behaviour so that a case can check the state objects as well as the
// animator.
struct DinoSetup {
    game::DinoAI* dino = nullptr;
    CreatureParts parts;
};

// LookDistance 100 and Attack_Distance 10 are the figures the cases reckon with. The waypoint lies
// 20 units to the side, so a dinosaur placed at z = 150 stays beyond 100 from the player while it
// wanders there.
DinoSetup placeDino(CreatureWorld& world, glm::vec3 at, float health = 100.0f) {
    DinoSetup s;
    s.dino = world.spawn<game::DinoAI>(at, &s.parts);
    creaturetest::wireParts(*s.dino, s.parts);
    s.dino->LookDistance = 100.0f;
    s.dino->Attack_Distance = 10.0f;
    s.dino->Health = health;
    eng::GameObject* waypoint = eng::GameObject::create("WayPoint");
    waypoint->transform().setPosition(at + glm::vec3(20.0f, 0.0f, 0.0f));
    s.dino->WayPoint.emplace_back(waypoint);
    return s;
}

TEST(DinoAI, NoticesCloserThanLookDistanceAndBitesAtAttackDistance) {
    struct Case {
        float distance;
        bool follows;
        bool attacks;
        bool walks;
    };
    // LookDistance 100 and Attack_Distance 10: 100 itself is not closer than the look distance, 10 is in
    // range. A fresh dinosaur idles until its first wander pick.
    const Case cases[] = {{150.0f, false, false, false},
                          {100.0f, false, false, false},
                          {99.0f, true, false, true},
                          {10.0f, true, true, false}};
    for (const Case& c : cases) {
        // A new world for each distance, so no timer or flag carries over from the case before.
        CreatureWorld world;
        DinoSetup s = placeDino(world, {0.0f, 0.0f, c.distance});
        world.run(2);
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(s.dino->followingPlayer, c.follows);
        EXPECT_EQ(s.dino->attacking, c.attacks);
        EXPECT_EQ(animBool(*s.dino, "Walk"), c.walks);
        EXPECT_EQ(animBool(*s.dino, "Attack"), c.attacks);
        EXPECT_EQ(animBool(*s.dino, "Idle"), !c.walks && !c.attacks);
        EXPECT_EQ(s.parts.footStep->activeSelf(), c.walks);
        EXPECT_EQ(s.parts.attack->activeSelf(), c.attacks);
        EXPECT_EQ(s.parts.idle->activeSelf(), !c.walks && !c.attacks);
        const auto* agent = s.dino->getComponent<eng::NavMeshAgent>();
        // The agent moves only in the walking state: it is stopped while idling and also while
        // biting, even though the dinosaur still counts as following.
        EXPECT_EQ(agent->isStopped(), !c.follows || c.attacks);
        if (c.follows) {
            // The destination is compared with 1 unit of slack, as the navmesh is built from cells
            // of 0.5 and need not hold the player's exact position.
            EXPECT_LT(glm::distance(agent->destination(), glm::vec3(0.0f)), 1.0f);
        }
    }
}

// 46 s are 2760 frames, which hold the picks near frames 901, 1801 and 2701 but not a fourth near
// 3601.
TEST(DinoAI, PicksANewWaypointEveryFifteenSecondsOfGameTime) {
    CreatureWorld world;
    DinoSetup s = placeDino(world, {0.0f, 0.0f, 150.0f});
    std::vector<std::int64_t> pickFrames;
    float last = 0.0f;
    for (int frame = 1; frame <= 60 * 46; ++frame) {
        world.run(1);
        // The timer only grows between picks, so a fall in its value marks the frame of a pick.
        if (s.dino->timeToMove < last) {
            pickFrames.push_back(frame);
        }
        last = s.dino->timeToMove;
    }
    // The timer passes 15 s on frame 901 and is zeroed there; each later pick comes 15 s after the
    // one before, give or take the frame on which the sum of frame times crosses 15.
    ASSERT_EQ(pickFrames.size(), 3u);
    EXPECT_NEAR(pickFrames[0], 901, 1);
    EXPECT_NEAR(pickFrames[1] - pickFrames[0], 900, 1);
    EXPECT_NEAR(pickFrames[2] - pickFrames[1], 900, 1);
    EXPECT_FALSE(s.dino->getComponent<eng::NavMeshAgent>()->isStopped());
}

// The parameter is the frame rate, from which the fixed frame time is 1 / fps.
class DinoAttackCadence : public ::testing::TestWithParam<int> {};

TEST_P(DinoAttackCadence, BitesEvery102AttackingFrames) {
    const int fps = GetParam();
    CreatureWorld world(1.0 / fps);
    DinoSetup s = placeDino(world, {0.0f, 0.0f, 5.0f});
    std::vector<int> biteFrames;
    std::vector<float> biteTimes;
    float hp = world.player->hitPoints;
    // 320 frames hold the bites at 102, 204 and 306; the fourth would come at 408.
    for (int frame = 1; frame <= 320; ++frame) {
        world.run(1);
        if (world.player->hitPoints < hp) {
            EXPECT_FLOAT_EQ(hp - world.player->hitPoints, 5.0f);
            biteFrames.push_back(frame);
            biteTimes.push_back(eng::Time::time());
            hp = world.player->hitPoints;
        }
    }
    // Asserted rather than expected, because the lines below index all three entries.
    ASSERT_EQ(biteFrames.size(), 3u);
    EXPECT_EQ(biteFrames[0], 102);
    EXPECT_EQ(biteFrames[1] - biteFrames[0], 102);
    // The cadence is in frames, so in game time it stretches as the frame rate drops.
    EXPECT_NEAR(biteTimes[2] - biteTimes[1], fps == 60 ? 1.7f : 3.4f, 0.01f);
    EXPECT_EQ(s.dino->bitesLanded(), 3);
    EXPECT_FLOAT_EQ(s.dino->damageDealt(), 15.0f);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, DinoAttackCadence, ::testing::Values(60, 30));

// A missing setting counts as on: only a stored 0 silences the vibration. Each run of 102 frames
// holds exactly one bite, so one vibration at most.
TEST(DinoAI, VibratesWithEachBiteUnlessVibrationIsOff) {
    struct Case {
        std::optional<int> vibration;
        int vibrations;
    };
    for (const Case& c : {Case{std::nullopt, 1}, Case{0, 0}, Case{1, 1}}) {
        CreatureWorld world;
        if (c.vibration) {
            game::progress::write(game::progress::kVibration, *c.vibration);
        }
        placeDino(world, {0.0f, 0.0f, 5.0f});
        // Taken as a difference, so vibrations counted earlier do not matter.
        const int before = eng::Device::current().vibrateCount();
        world.run(102);
        EXPECT_EQ(world.player->hitsTaken(), 1);
        EXPECT_EQ(eng::Device::current().vibrateCount() - before, c.vibrations)
            << "Vibration " << (c.vibration ? std::to_string(*c.vibration) : "absent");
    }
}

// 32 s cover two picks, near 15 s and 30 s, so a report on every failed pick would count 2. The
// list is emptied before the first frame, and the dinosaur stands at 150, too far to notice the
// player.
TEST(DinoAI, AnEmptyWaypointListIsReportedOnceAndTheDinosaurIdles) {
    CreatureWorld world;
    DinoSetup s = placeDino(world, {0.0f, 0.0f, 150.0f});
    s.dino->WayPoint.clear();
    eng::log::LogCapture log;
    world.run(60 * 32);
    EXPECT_EQ(log.count(eng::log::Level::Error), 1);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "WayPoint is empty"));
    EXPECT_TRUE(animBool(*s.dino, "Idle"));
    EXPECT_FALSE(s.dino->followingPlayer);
}

// Moving the player to z = -120 puts it about 180 away, yet the dinosaur walks on to the origin,
// where it last saw it. The pick at 15 s clears followingPlayer. Even after reaching the origin it
// would be 120 from the player, beyond LookDistance, so it does not notice it anew.
TEST(DinoAI, KeepsTheLastDestinationUntilTheNextPickOnceThePlayerLeaves) {
    CreatureWorld world;
    DinoSetup s = placeDino(world, {0.0f, 0.0f, 60.0f});
    world.run(2);
    ASSERT_TRUE(s.dino->followingPlayer);
    world.player->transform().setPosition({0.0f, 0.0f, -120.0f});
    world.run(60);
    EXPECT_TRUE(s.dino->followingPlayer);
    EXPECT_TRUE(animBool(*s.dino, "Walk"));
    EXPECT_LT(glm::distance(s.dino->getComponent<eng::NavMeshAgent>()->destination(), glm::vec3(0.0f)), 1.0f);
    world.run(60 * 15);
    EXPECT_FALSE(s.dino->followingPlayer);
}

} // namespace

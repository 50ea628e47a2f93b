/*
 * Covers the flier PteraAi, which has no agent and moves its own transform, and the roar sound of
 * RexRoar. placePtera builds a flier with one waypoint and a look distance that decides whether it
 * wanders or chases the player at the origin. From there the cases follow its flight, its bites,
 * its fall after death and its contact with the island. RexRoar needs no creature world, just an
 * engine with audio on the silent device.
 */
#include "creatures/ptera_ai.h"
#include "creatures/rex_roar.h"

#include "creature_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

using creaturetest::animBool;
using creaturetest::CreatureWorld;

// Spawned without an agent, since flight does not use the navmesh. The look distance is a
// parameter because the cases choose between wandering and chasing with it.
game::PteraAi* placePtera(CreatureWorld& world, glm::vec3 at, glm::vec3 waypointAt, float lookDistance) {
    auto* ptera = world.spawn<game::PteraAi>(at, nullptr, false);
    ptera->LookDistance = lookDistance;
    ptera->Attack_Distance = 5.0f;
    ptera->Health = 50.0f;
    eng::GameObject* waypoint = eng::GameObject::create("WayPoint");
    waypoint->transform().setPosition(waypointAt);
    ptera->WayPoint.emplace_back(waypoint);
    return ptera;
}

TEST(PteraAi, FliesAFixedFractionOfTheRemainingWayEachFrame) {
    struct Case {
        const char* what;
        float lookDistance;
        float firstStep;
    };
    // 100 units from its waypoint and 100 from the player: 0.05 % of the way wandering, 0.7 % chasing.
    for (const Case& c : {Case{"wandering", 50.0f, 0.05f}, Case{"chasing", 150.0f, 0.7f}}) {
        CreatureWorld world;
        const glm::vec3 start{0.0f, 0.0f, 100.0f};
        game::PteraAi* ptera = placePtera(world, start, {0.0f, 0.0f, 200.0f}, c.lookDistance);
        world.run(1);
        EXPECT_NEAR(glm::distance(ptera->transform().position(), start), c.firstStep, 1e-4f) << c.what;
        // The player is 100 away, so a look distance of 150 makes it the goal and one of 50 leaves
        // the waypoint, in the opposite direction.
        const glm::vec3 goal = c.lookDistance > 100.0f ? glm::vec3(0.0f) : glm::vec3(0.0f, 0.0f, 200.0f);
        EXPECT_NEAR(glm::dot(ptera->transform().forward(), glm::normalize(goal - start)), 1.0f, 1e-4f)
            << c.what;
    }
}

// 7 s hold the picks near 2, 4 and 6 s. At first the player is about 61 away, outside the 50, and
// the flight leads farther off; from z = 40 it is about 41 away and is noticed in the next frame.
TEST(PteraAi, WandersToANewWaypointEveryTwoSecondsUntilThePlayerIsNear) {
    CreatureWorld world;
    game::PteraAi* ptera = placePtera(world, {0.0f, 10.0f, 60.0f}, {0.0f, 10.0f, 200.0f}, 50.0f);
    int picks = 0;
    float last = 0.0f;
    for (int frame = 0; frame < 60 * 7; ++frame) {
        world.run(1);
        picks += ptera->timeToMove < last ? 1 : 0;
        last = ptera->timeToMove;
    }
    EXPECT_EQ(picks, 3);
    EXPECT_FALSE(ptera->followingPlayer);

    ptera->transform().setPosition({0.0f, 10.0f, 40.0f});
    world.run(1);
    EXPECT_TRUE(ptera->followingPlayer);
    EXPECT_EQ(ptera->currentDestination.get(), &world.player->transform());
}

// Three units up is inside the attack range of 5, so the position must not change at all, and the
// 102nd frame brings the bite.
TEST(PteraAi, HoversAndBitesInRangeAndKeepsItsAttackLook) {
    CreatureWorld world;
    game::PteraAi* ptera = placePtera(world, {0.0f, 3.0f, 0.0f}, {0.0f, 3.0f, 100.0f}, 50.0f);
    world.run(102);
    EXPECT_EQ(ptera->transform().position(), glm::vec3(0.0f, 3.0f, 0.0f));
    EXPECT_TRUE(animBool(*ptera, "Attack"));
    EXPECT_FALSE(animBool(*ptera, "Idle"));
    EXPECT_FLOAT_EQ(world.player->hitPoints, 95.0f);

    // At about 30 units it chases again. Closing 0.7 % a frame, it is still some 24 away after 30
    // frames, so the attack look is not renewed by a fresh attack.
    ptera->transform().setPosition({0.0f, 3.0f, 30.0f});
    world.run(30);
    EXPECT_TRUE(animBool(*ptera, "Attack")) << "the attack look stays on until death";
}

// Both ways to a falling body are covered: without a Rigidbody one has to be added, and a
// kinematic one has to be released. Of the two audio sources one is removed. 60 frames stay well
// below the 5 s after which the dead creature is destroyed, so the pointer is still good.
TEST(PteraAi, KilledInTheAirItFallsAndFallsSilent) {
    for (const bool kinematic : {false, true}) {
        CreatureWorld world;
        game::PteraAi* ptera = placePtera(world, {0.0f, 40.0f, 100.0f}, {0.0f, 40.0f, 200.0f}, 20.0f);
        ptera->gameObject().addComponent<eng::SphereCollider>(1.0f);
        if (kinematic) {
            ptera->gameObject().addComponent<eng::Rigidbody>(5.0f)->setIsKinematic(true);
        }
        ptera->gameObject().addComponent<eng::AudioSource>();
        ptera->gameObject().addComponent<eng::AudioSource>();
        world.run(1);
        ptera->Health = 0.0f;
        world.run(60);
        SCOPED_TRACE(kinematic ? "kinematic body" : "no body");
        EXPECT_LT(ptera->transform().position().y, 40.0f - 4.0f) << "about 4.9 m of free fall in 1 s";
        const auto* body = ptera->getComponent<eng::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_EQ(ptera->gameObject().getComponents<eng::AudioSource>().size(), 1u);
        EXPECT_TRUE(animBool(*ptera, "isDead"));
    }
}

// The box's top is at y = 0, so the trigger sphere of radius 1 is clear of it at y = 10 and
// overlaps it at 0.5. The flag is read after the flier is back in the air, which shows that it
// stays set once the contact has ended.
TEST(PteraAi, OnlyTheIslandNamedDINOISLANDSetsOnGround) {
    for (const char* name : {"DINOISLAND", "Rock"}) {
        CreatureWorld world;
        eng::GameObject* island = eng::GameObject::create(name);
        island->transform().setPosition({0.0f, -1.0f, 150.0f});
        island->addComponent<eng::BoxCollider>(glm::vec3(20.0f, 2.0f, 20.0f));
        game::PteraAi* ptera = placePtera(world, {0.0f, 10.0f, 150.0f}, {0.0f, 10.0f, 250.0f}, 20.0f);
        ptera->gameObject().addComponent<eng::Rigidbody>()->setIsKinematic(true);
        ptera->gameObject().addComponent<eng::SphereCollider>(1.0f)->setIsTrigger(true);
        world.run(5);
        EXPECT_FALSE(animBool(*ptera, "onGround")) << name << " in the air";
        ptera->transform().setPosition({0.0f, 0.5f, 150.0f});
        world.run(3);
        ptera->transform().setPosition({0.0f, 10.0f, 150.0f});
        world.run(3);
        EXPECT_EQ(animBool(*ptera, "onGround"), std::string(name) == "DINOISLAND") << name;
    }
}

class RexRoar : public ::testing::Test, protected test_support::TestEngine<> {};

// The first call has no RoarSound and must neither fail nor count. The two that follow come
// without a frame between them, so the second is counted although the clip has just been started.
TEST_F(RexRoar, RoarPlaysTheSourcesOwnClipOverWhatItPlays) {
    engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
    eng::GameObject* rex = eng::GameObject::create("Rex");
    auto* source = rex->addComponent<eng::AudioSource>(eng::SoundBank::get("roar"));
    // Without this the source could start by itself, and isPlaying() would say nothing about
    // Roar().
    source->setPlayOnAwake(false);
    auto* roar = rex->addComponent<game::RexRoar>();
    roar->Roar();
    EXPECT_EQ(roar->roarsPlayed(), 0) << "no source set";
    roar->RoarSound = source;
    roar->Roar();
    roar->Roar();
    EXPECT_EQ(roar->roarsPlayed(), 2);
    EXPECT_TRUE(source->isPlaying());
}

} // namespace

/*
 * Runs one creature at a time against a player standing at the origin and reads back its flags,
 * animator bools and the player's hit points. A case places the creature with placeAnimal or on
 * riverLevel, changes fields before the first frame, then advances the world by a counted number
 * of frames. The counts matter, because a bite lands after 102 attacking frames: a run of that
 * length means one bite, and a shorter one means none. The cases cover what allows a bite (path
 * length, straight distance, temperament, the hunter's type) and what it costs.
 */
#include "creatures/animal_ai.h"
#include "creatures/king_kong_ai.h"

#include "creature_fixture.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

namespace {

using creaturetest::animBool;
using creaturetest::CreatureWorld;

// Sets the ranges the cases reckon with: noticed within 100, bitten within 10. Health has to be
// above 0, or the death branch would run instead. The single waypoint lies 30 units to the east,
// so a wander pick has one possible goal. The state objects stay unwired, as no case here looks at
// them.
template <class T>
T* placeAnimal(CreatureWorld& world, glm::vec3 at) {
    T* animal = world.spawn<T>(at);
    animal->LookDistance = 100.0f;
    animal->Attack_Distance = 10.0f;
    animal->Health = 60.0f;
    eng::GameObject* waypoint = eng::GameObject::create("WayPoint");
    waypoint->transform().setPosition(at + glm::vec3(30.0f, 0.0f, 0.0f));
    animal->WayPoint.emplace_back(waypoint);
    return animal;
}

// Two banks of a river 6 m wide, joined by one bridge at the east end.
eng::TriangleSoup riverLevel() {
    // The banks end at z = -3 and z = 3, and the third floor fills that gap only for x from 34 to
    // 40. Its edges meet both banks exactly, which lets the navmesh run across there and nowhere
    // else.
    eng::TriangleSoup level;
    creaturetest::addFloor(level, -40.0f, -40.0f, 40.0f, -3.0f);
    creaturetest::addFloor(level, -40.0f, 3.0f, 40.0f, 40.0f);
    creaturetest::addFloor(level, 34.0f, -3.0f, 40.0f, 3.0f);
    return level;
}

// The force is changed before the first frame, so the one bite in these 2 + 100 frames takes 7 and
// leaves 100 - 7 = 93. The agent keeps running while the animal attacks, unlike the dinosaur's,
// which is stopped.
TEST(AnimalAI, BitesOnTheMoveWithItsOwnForce) {
    CreatureWorld world;
    auto* animal = placeAnimal<game::AnimalAI>(world, {0.0f, 0.0f, 6.0f});
    EXPECT_FLOAT_EQ(animal->forceOF_Attack, 5.0f);
    EXPECT_TRUE(animal->isAttackingAnimal);
    animal->forceOF_Attack = 7.0f;
    world.run(2);
    EXPECT_TRUE(animal->attacking);
    EXPECT_TRUE(animBool(*animal, "Attack"));
    EXPECT_FALSE(animal->getComponent<eng::NavMeshAgent>()->isStopped());
    world.run(100);
    EXPECT_EQ(world.player->hitsTaken(), 1);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 93.0f);
}

// From z = -5 to z = 5 is 10 in a straight line, just inside Attack_Distance, but the way by the
// bridge is about 34 + 6 + 34 = 74 units. The bite must go by the agent's remaining distance, or
// the animal would bite across the water.
TEST(AnimalAI, AcrossARiverItWalksRoundByTheBridgeInsteadOfBiting) {
    CreatureWorld world(1.0 / 60.0, riverLevel());
    world.player->transform().setPosition({0.0f, 0.0f, 5.0f});
    auto* animal = placeAnimal<game::AnimalAI>(world, {0.0f, 0.0f, -5.0f});
    world.run(5);
    ASSERT_LE(animal->disToPlayer, animal->Attack_Distance) << "the banks should be within biting range";
    EXPECT_TRUE(animal->followingPlayer);
    EXPECT_FALSE(animal->attacking);
    EXPECT_TRUE(animBool(*animal, "Walk"));
    EXPECT_GT(animal->getComponent<eng::NavMeshAgent>()->remainingDistance(), animal->Attack_Distance);

    // Round by the bridge it reaches the player and bites after all.
    for (int frame = 0; frame < 60 * 40 && world.player->hitsTaken() == 0; ++frame) {
        // At 4 units a second the 74 units take some 19 s, so 40 s is ample; the loop ends at the
        // first bite.
        world.run(1);
    }
    EXPECT_GE(world.player->hitsTaken(), 1);
    // A z above 3 is the player's bank, so the bite came after the crossing.
    EXPECT_GT(animal->transform().position().z, 3.0f);
}

// A disabled agent has no remaining distance to offer, so the straight line decides. At 30 the
// animal follows but does not bite, although 200 frames would be enough for one; at 8 the next 102
// frames bring one bite of the default 5.
TEST(AnimalAI, WithoutAPathToMeasureItBitesOnlyWithinTheStraightLine) {
    CreatureWorld world;
    auto* animal = placeAnimal<game::AnimalAI>(world, {0.0f, 0.0f, 30.0f});
    animal->getComponent<eng::NavMeshAgent>()->setEnabled(false);
    world.run(200);
    EXPECT_TRUE(animal->followingPlayer);
    EXPECT_FALSE(animal->attacking);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 100.0f);

    animal->transform().setPosition({0.0f, 0.0f, 8.0f});
    world.run(102);
    EXPECT_TRUE(animal->attacking);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 95.0f);
}

// Two units away is inside both ranges, so only the cleared isAttackingAnimal holds it back. The
// rotation is compared at 14 s because the first wander pick, at 15 s, may turn it legitimately.
TEST(AnimalAI, APeacefulAnimalNeverTurnsOnThePlayer) {
    CreatureWorld world;
    auto* animal = placeAnimal<game::AnimalAI>(world, {0.0f, 0.0f, 2.0f});
    animal->isAttackingAnimal = false;
    const glm::quat before = animal->transform().rotation();
    bool everAttacked = false;
    for (int frame = 0; frame < 60 * 30; ++frame) {
        world.run(1);
        everAttacked = everAttacked || animal->attacking || animBool(*animal, "Attack");
        if (frame == 60 * 14) {
            // Until the first wander pick nothing moves it, and it never turned to the player.
            EXPECT_EQ(animal->transform().rotation(), before);
        }
    }
    EXPECT_FALSE(everAttacked);
    EXPECT_FALSE(animal->followingPlayer);
    EXPECT_EQ(animal->timesNoticed(), 0);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 100.0f);
}

// The inner block closes the first capture before debug output is switched on, so the two counts
// stay apart. Debug is switched off again before the checks, which keeps later tests quiet.
TEST(AnimalAI, AttackFramesAreDebugLinesOnly) {
    CreatureWorld world;
    placeAnimal<game::AnimalAI>(world, {0.0f, 0.0f, 6.0f});
    {
        eng::log::LogCapture log;
        world.run(50);
        // The message is evaluated only when the check fails, and then there is a first line to
        // show.
        EXPECT_EQ(log.lines().size(), 0u) << log.lines().front().text;
    }
    eng::log::setDebugEnabled(true);
    eng::log::LogCapture log;
    world.run(5);
    eng::log::setDebugEnabled(false);
    EXPECT_EQ(log.count(eng::log::Level::Debug), 5);
    EXPECT_TRUE(log.contains(eng::log::Level::Debug, "attack frame 5"));
    EXPECT_EQ(log.count(eng::log::Level::Info), 0);
}

// 3600 frames would hold 35 bites at the dinosaur's cadence, yet the ape's attack counter stays at
// 0 and the player unhurt. Only a direct call of Damage() takes the 5 points.
TEST(KingKongAI, AttacksForAMinuteWithoutHurtingUnlessSceneDataCallsDamage) {
    CreatureWorld world;
    auto* ape = placeAnimal<game::KingKongAI>(world, {0.0f, 0.0f, 6.0f});
    world.run(60 * 60);
    EXPECT_TRUE(ape->attacking);
    EXPECT_TRUE(animBool(*ape, "Attack"));
    EXPECT_EQ(ape->timesNoticed(), 1);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(ape->time, 0.0f);

    ape->Damage();
    EXPECT_FLOAT_EQ(world.player->hitPoints, 95.0f);
}

} // namespace

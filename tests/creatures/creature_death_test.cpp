// The death branch every self-driven creature runs once its Health is 0 or less.
#include "creatures/animal_ai.h"
#include "creatures/dino_ai.h"
#include "creatures/king_kong_ai.h"
#include "creatures/ptera_ai.h"

#include "combat/enemy_animation_controller.h"
#include "combat/enemy_controller.h"
#include "combat/ragdoll_controller.h"
#include "creature_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/saved_progress.h"

#include <gtest/gtest.h>

namespace {

using creaturetest::animBool;
using creaturetest::CreatureParts;
using creaturetest::CreatureWorld;

// What death changes differs by type, and the typed cases read it from here. The primary template
// stands for DinoAI and KingKongAI; a new creature that behaves otherwise needs its own
// specialization.
template <class T>
struct DeathTraits {
    static constexpr bool walks = true; // has an agent and the three state objects
    static constexpr bool hidesStateObjects = true;
    static constexpr bool hidesFirstChild = true;
};
template <>
struct DeathTraits<game::AnimalAI> {
    static constexpr bool walks = true;
    static constexpr bool hidesStateObjects = false; // the animal leaves them as they were
    static constexpr bool hidesFirstChild = true;
};
// The flier is spawned without an agent. Its death hides the label's own object but leaves the
// pivot above it, child 0, active.
template <>
struct DeathTraits<game::PteraAi> {
    static constexpr bool walks = false;
    static constexpr bool hidesStateObjects = false;
    static constexpr bool hidesFirstChild = false;
};

// Carries no state: each case builds its own world, so progress and coins start afresh for every
// type.
template <class T>
class CreatureDeath : public ::testing::Test {};
using Behaviours = ::testing::Types<game::DinoAI, game::AnimalAI, game::KingKongAI, game::PteraAi>;
TYPED_TEST_SUITE(CreatureDeath, Behaviours);

// Health is 0 before the first frame, so the creature never lives through one. The two runs
// bracket the removal: 294 frames is just short of 5 s and 306 just past it, which leaves 6 frames
// of slack either way for the summed frame times.
TYPED_TEST(CreatureDeath, PlacedDeadItPaysOnceAndIsGoneFiveSecondsLater) {
    using Traits = DeathTraits<TypeParam>;
    CreatureWorld world;
    CreatureParts parts;
    TypeParam* creature = world.spawn<TypeParam>({0.0f, 20.0f, 40.0f}, &parts, Traits::walks);
    creature->Distance = parts.label;
    // The condition is decided at compile time, so wireParts is not instantiated for PteraAi. That
    // is why the label is set separately above, for all types.
    if constexpr (Traits::walks) {
        creaturetest::wireParts(*creature, parts);
    }
    // Shown before death, so that the death visibly changes them.
    for (eng::GameObject* state : {parts.footStep, parts.attack, parts.idle}) {
        state->setActive(true);
    }
    creature->Health = 0.0f;
    // The Ref turns false once the object is destroyed, while the raw pointers in parts would
    // dangle. After the second run only the Ref may be consulted.
    const eng::Ref<eng::GameObject> root = parts.root;

    world.run(60 * 5 - 6);
    ASSERT_TRUE(root) << "removed before its 5 s were up";
    EXPECT_EQ(game::progress::read(game::progress::kCoins), game::kCreatureDeathReward);
    EXPECT_TRUE(creature->CoinsSet);
    EXPECT_TRUE(animBool(*creature, "isDead"));
    EXPECT_FALSE(animBool(*creature, "Attack"));
    EXPECT_FALSE(animBool(*creature, "Idle"));
    EXPECT_FALSE(parts.label->gameObject().activeSelf());
    // Child 0 is the label pivot, because spawn creates it before the state objects; changing that
    // order would make this check look at something else.
    EXPECT_EQ(parts.root->transform().child(0)->gameObject().activeSelf(), !Traits::hidesFirstChild);
    for (eng::GameObject* state : {parts.footStep, parts.attack, parts.idle}) {
        EXPECT_EQ(state->activeSelf(), !Traits::hidesStateObjects) << state->name();
    }
    world.run(12);
    EXPECT_FALSE(root);
    // Read again after the removal: a reward paid on each dead frame, or once more at the end,
    // would show here.
    EXPECT_EQ(game::progress::read(game::progress::kCoins), game::kCreatureDeathReward);
}

// Three hits of 35 take 90 to 55, 20 and -15. The health drops inside receiveShot, but the coins
// and the animator belong to the death branch, so frames have to run before those are checked.
TYPED_TEST(CreatureDeath, ARifleHitLowersHealthByItsDamage) {
    CreatureWorld world;
    TypeParam* creature =
        world.spawn<TypeParam>({0.0f, 0.0f, 200.0f}, nullptr, DeathTraits<TypeParam>::walks);
    creature->Health = 90.0f;
    eng::ShotHit hit;
    hit.damage = 35.0f;
    creature->receiveShot(hit);
    EXPECT_FLOAT_EQ(creature->Health, 55.0f);
    creature->receiveShot(hit);
    creature->receiveShot(hit);
    world.run(2);
    EXPECT_TRUE(creature->CoinsSet);
    EXPECT_TRUE(animBool(*creature, "isDead"));
}

// Three hits of 20 take 50 to 30, 10 and -10, so only the last one kills. No frame runs between
// the shots and the checks: the ragdoll must drop within receiveShot itself.
TYPED_TEST(CreatureDeath, TheKillingShotDropsTheRagdollOfACreatureWithAHitReaction) {
    CreatureWorld world;
    CreatureParts parts;
    TypeParam* creature = world.spawn<TypeParam>({0.0f, 0.0f, 200.0f}, &parts, DeathTraits<TypeParam>::walks);
    eng::GameObject* bone = eng::GameObject::create("Bone", &parts.root->transform());
    bone->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    auto* boneBody = bone->addComponent<eng::Rigidbody>(2.0f);
    bone->addComponent<eng::SphereCollider>(0.3f);
    parts.root->addComponent<game::EnemyAnimationController>();
    parts.root->addComponent<game::RagdollController>();
    parts.root->addComponent<game::EnemyController>();
    creature->Health = 50.0f;
    // One frame lets the added components start. The bone has to be kinematic before the shots, or
    // finding it released afterwards would prove nothing.
    world.run(1);
    ASSERT_TRUE(boneBody->isKinematic());

    eng::ShotHit hit;
    hit.damage = 20.0f;
    hit.direction = {0.0f, 0.0f, 5.0f};
    creature->receiveShot(hit);
    EXPECT_TRUE(boneBody->isKinematic()) << "a shot that does not kill leaves the body animated";
    EXPECT_TRUE(creature->template getComponent<eng::Animator>()->enabled());
    creature->receiveShot(hit);
    creature->receiveShot(hit);
    EXPECT_FALSE(boneBody->isKinematic());
    EXPECT_FALSE(creature->template getComponent<eng::Animator>()->enabled());
}

} // namespace

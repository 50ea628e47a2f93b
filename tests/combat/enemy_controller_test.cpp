/*
 * Checks how a target reacts to being shot: the enemy controller stops the animation, turns the
 * body parts from kinematic to simulated through the ragdoll controller, and pushes the part that
 * was hit. The fixture builds the body parts before the components, because the ragdoll controller
 * gathers its bodies once and does not pick up later ones. Most checks read the state straight
 * after the call; only the Space key test runs frames, since key presses are noticed frame by
 * frame.
 */
#include "combat/enemy_animation_controller.h"
#include "combat/enemy_controller.h"
#include "combat/ragdoll_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

// A target: Animator and the three reaction components on the root, two 2 kg body parts below it.
class HitReactionTest : public ::testing::Test,
                        protected test_support::TestEngine<eng::Input, eng::PhysicsWorld> {
protected:
    eng::Input* input = &system<eng::Input>();
    eng::PhysicsWorld* physics = &system<eng::PhysicsWorld>();
    eng::GameObject* root = eng::GameObject::create("Target");
    eng::Rigidbody* chest = part("Chest", {0, 1.0f, 0});
    eng::Rigidbody* head = part("Head", {0, 1.6f, 0.3f});
    eng::Animator* animator = root->addComponent<eng::Animator>();
    game::RagdollController* ragdoll = root->addComponent<game::RagdollController>();
    game::EnemyAnimationController* animation = root->addComponent<game::EnemyAnimationController>();
    // Added last, when the animation and ragdoll controllers it refers to are already on the root.
    game::EnemyController* enemy = root->addComponent<game::EnemyController>();

    eng::Rigidbody* part(const char* name, const glm::vec3& at) {
        eng::GameObject* go = eng::GameObject::create(name, &root->transform());
        go->transform().setLocalPosition(at);
        go->addComponent<eng::SphereCollider>(0.2f);
        auto* rb = go->addComponent<eng::Rigidbody>(2.0f);
        // With gravity off, the push is the only thing that gives a part velocity.
        rb->setUseGravity(false);
        return rb;
    }

    // True only if both parts match on both flags. The ragdoll switches them together: kinematic
    // without interpolation while animated, simulated with interpolation once dropped.
    bool allKinematic(bool kinematic, bool interpolate) const {
        for (const eng::Rigidbody* rb : {chest, head}) {
            if (rb->isKinematic() != kinematic || rb->interpolate() != interpolate) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(HitReactionTest, StartsAnimatedWithKinematicBodiesFoundOnItsObject) {
    EXPECT_TRUE(allKinematic(true, false));
    EXPECT_EQ(enemy->animationController.get(), animation);
    EXPECT_EQ(enemy->ragdollController.get(), ragdoll);
    EXPECT_EQ(animation->animator.get(), animator);
    EXPECT_EQ(ragdoll->rigidbodies().size(), 2u);
}

TEST_F(HitReactionTest, ShotStopsTheAnimationDropsTheRagdollAndPushesThePartHitAlongTheShot) {
    struct Case {
        const char* name;
        glm::vec3 direction;
        bool withPart;
        glm::vec3 velocity; // of the part hit, right after: impulse 100 N s / 2 kg
    };
    // The direction is normalised before the push, so lengths 1 and 5 both give 100 / 2 = 50 along
    // z. A length of 0.000005 is too short to normalise and becomes zero, so the ragdoll still
    // drops but nothing moves.
    const Case cases[] = {
        {"unit direction", {0, 0, 1}, true, {0, 0, 50}},
        {"length 5 pushes the same", {0, 0, 5}, true, {0, 0, 50}},
        {"zero direction pushes with zero", {0, 0, 0}, true, {0, 0, 0}},
        {"tiny direction counts as zero", {0, 0, 0.000005f}, true, {0, 0, 0}},
        {"no part hit: no push", {0, 0, 1}, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case leaves the animator off, the bodies simulated and perhaps the head moving, so
        // all three are put back before the next one.
        animator->setEnabled(true);
        ragdoll->DisableRagdoll();
        for (eng::Rigidbody* rb : {chest, head}) {
            rb->setVelocity(glm::vec3(0.0f));
        }
        enemy->OnEnemyShot(c.direction, c.withPart ? head : nullptr);
        EXPECT_FALSE(animator->enabled());
        EXPECT_TRUE(allKinematic(false, true));
        EXPECT_NEAR(glm::distance(head->velocity(), c.velocity), 0.0f, 1e-3f);
        // The chest must stay still in every case: the impulse goes to the part hit and is not
        // shared out over the body.
        EXPECT_NEAR(glm::length(chest->velocity()), 0.0f, 1e-3f);
    }
}

TEST_F(HitReactionTest, StopAnimationLeavesTheBodiesKinematic) {
    enemy->StopAnimation();
    EXPECT_FALSE(animator->enabled());
    EXPECT_TRUE(allKinematic(true, false));
}

TEST_F(HitReactionTest, BodiesAreGatheredOnceAndLaterOnesAreNotSwitched) {
    eng::Rigidbody* late = part("Tail", {0, 1.0f, -0.5f});
    // Made kinematic by hand so that a switch by the ragdoll would show. allKinematic looks only
    // at the chest and head, so the tail needs its own check.
    late->setIsKinematic(true);
    ragdoll->EnableRagdoll();
    EXPECT_TRUE(allKinematic(false, true));
    EXPECT_TRUE(late->isKinematic());
}

TEST_F(HitReactionTest, SpaceKeyDropsTheRagdoll) {
    engine.runFrames(2);
    EXPECT_TRUE(allKinematic(true, false));
    input->injectKey(eng::Key::Space, true);
    engine.runFrame();
    EXPECT_TRUE(allKinematic(false, true));
    // The ragdoll is reset after the drop, so if a release or an old press still counted, the next
    // two frames would drop it again.
    input->injectKey(eng::Key::Space, false);
    ragdoll->DisableRagdoll();
    engine.runFrames(2);
    EXPECT_TRUE(allKinematic(true, false)); // only the frame the key went down counts
}

} // namespace

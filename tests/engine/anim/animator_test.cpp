#include "engine/anim/animator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A little creature: a model pivot with a torso, two legs, a head and a tail.
class AnimatorTest : public ::testing::Test {
protected:
    eng::Engine engine{{.fixedRealStep = 1.0 / 60.0}};
    eng::GameObject* root = eng::GameObject::create("Creature");
    eng::Animator* animator = root->addComponent<eng::Animator>();
    eng::Transform& model = part("Model", root->transform(), {0, 0, 0});
    eng::Transform& legL = part("LegL", model, {-0.3f, 0.5f, 0});
    eng::Transform& legR = part("LegR", model, {0.3f, 0.5f, 0});
    eng::Transform& head = part("Head", model, {0, 1.2f, 0.8f});

    AnimatorTest() {
        animator->addLimb(model, eng::LimbRole::Root);
        animator->addLimb(legL, eng::LimbRole::Leg, 0.0f);
        animator->addLimb(legR, eng::LimbRole::Leg, 0.5f);
        animator->addLimb(head, eng::LimbRole::Head);
    }

    static eng::Transform& part(const char* name, eng::Transform& parent, glm::vec3 at) {
        eng::GameObject* go = eng::GameObject::create(name, &parent);
        go->transform().setLocalPosition(at);
        return go->transform();
    }

    // Pitch of a limb about its local X axis, degrees.
    static float pitch(const eng::Transform& t) {
        const glm::vec3 f = t.localRotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(-f.y, f.z));
    }
};

TEST_F(AnimatorTest, ParametersReadBackAndDefault) {
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_FLOAT_EQ(animator->getFloat("Speed", 1.0f), 1.0f);
    animator->setBool("Walk", true);
    animator->setFloat("Speed", 2.5f);
    animator->setBool("Walk", false);
    animator->setBool("isDead", true);
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_TRUE(animator->getBool("isDead"));
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 2.5f);
    EXPECT_EQ(animator->state(), eng::AnimState::Dead);
}

TEST_F(AnimatorTest, WalkSwingsTheLegsInOppositePhase) {
    animator->setBool("Walk", true);
    float maxL = 0.0f;
    bool opposite = true;
    for (int i = 0; i < 120; ++i) {
        engine.runFrame();
        const float l = pitch(legL);
        const float r = pitch(legR);
        maxL = std::max(maxL, std::abs(l));
        if (std::abs(l) > 5.0f && l * r > 0.0f) {
            opposite = false;
        }
    }
    EXPECT_GT(maxL, 15.0f);
    EXPECT_TRUE(opposite);
    // Legs only swing; they stay where they were attached.
    EXPECT_NEAR(glm::distance(legL.localPosition(), glm::vec3(-0.3f, 0.5f, 0)), 0.0f, 1e-5f);

    animator->setBool("Walk", false);
    engine.runFrames(60);
    EXPECT_NEAR(pitch(legL), 0.0f, 0.5f);
}

TEST_F(AnimatorTest, AttackLungesTheHeadForward) {
    animator->setBool("Attack", true);
    float furthest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        engine.runFrame();
        furthest = std::max(furthest, head.localPosition().z - 0.8f);
    }
    EXPECT_GT(furthest, 0.15f);
    EXPECT_NEAR(pitch(legL), 0.0f, 0.5f);
}

TEST_F(AnimatorTest, DeathRollsTheModelOverAndLowersIt) {
    // The body's centre, 1 m up, is the pivot: it stays over the same spot and sinks by the drop.
    animator->deathPivotHeight = 1.0f;
    animator->deathDrop = 0.6f;
    animator->setBool("isDead", true);
    engine.runFrames(90);
    EXPECT_FLOAT_EQ(animator->deathProgress(), 1.0f);
    const glm::vec3 up = model.localRotation() * glm::vec3(0, 1, 0);
    EXPECT_NEAR(std::abs(up.x), 1.0f, 1e-3f); // lying on its side
    const glm::vec3 centre = model.transformPoint({0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.y, 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesThePose) {
    animator->setBool("Walk", true);
    engine.runFrames(20);
    const glm::quat frozen = legL.localRotation();
    animator->setEnabled(false);
    engine.runFrames(30);
    EXPECT_EQ(legL.localRotation(), frozen);
    animator->setEnabled(true);
    engine.runFrames(5);
    EXPECT_NE(legL.localRotation(), frozen);
}

TEST_F(AnimatorTest, ResetPoseRestoresTheRestPlacement) {
    animator->setBool("isDead", true);
    engine.runFrames(30);
    animator->setBool("isDead", false);
    animator->resetPose();
    EXPECT_FLOAT_EQ(animator->deathProgress(), 0.0f);
    EXPECT_NEAR(model.localPosition().y, 0.0f, 1e-6f);
    EXPECT_NEAR(glm::dot(model.localRotation(), glm::quat(1, 0, 0, 0)), 1.0f, 1e-6f);
}

} // namespace

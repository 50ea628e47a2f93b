#include "engine/anim/animator.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A little two-legged skeleton: hips 1 m up with a leg on each side (hip, knee a little forward,
// ankle, toe), a neck, a head with a jaw, a tail.
class AnimatorTest : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    eng::GameObject* root = eng::GameObject::create("Creature");
    eng::Animator* animator = root->addComponent<eng::Animator>();
    eng::Transform& model = part("Model", root->transform(), {0, 0, 0});
    eng::Transform& hips = part("Hips", model, {0, 1.0f, 0});
    eng::Transform& neck = part("Neck", hips, {0, 0.2f, 0.4f});
    eng::Transform& head = part("Head", neck, {0, 0.3f, 0.2f});
    eng::Transform& jaw = part("Jaw", head, {0, -0.05f, 0.05f});
    eng::Transform& tail = part("Tail", hips, {0, 0, -0.4f});
    eng::Transform* foot[2] = {};
    int hipsBone = -1, jawBone = -1;

    AnimatorTest() {
        hipsBone = animator->addBone(hips, eng::BoneRole::Hips, -1);
        const int n = animator->addBone(neck, eng::BoneRole::Neck, hipsBone);
        const int h = animator->addBone(head, eng::BoneRole::Head, n);
        jawBone = animator->addBone(jaw, eng::BoneRole::Jaw, h);
        animator->addBone(tail, eng::BoneRole::Tail, hipsBone);
        for (int side = 0; side < 2; ++side) {
            const float x = side == 0 ? -0.2f : 0.2f;
            eng::Transform& upper = part("Thigh", hips, {x, 0, 0});
            eng::Transform& lower = part("Shin", upper, {0, -0.45f, 0.12f});
            foot[side] = &part("Foot", lower, {0, -0.47f, -0.1f});
            const int u = animator->addBone(upper, eng::BoneRole::Other, hipsBone);
            const int l = animator->addBone(lower, eng::BoneRole::Other, u);
            const int f = animator->addBone(*foot[side], eng::BoneRole::Other, l);
            animator->addLeg(u, l, f, side == 0 ? 0.0f : 0.5f);
        }
        animator->gait.strideLength = 0.5f;
        animator->gait.walkSpeed = 1.0f;
        animator->gait.runSpeed = 3.0f;
    }

    static eng::Transform& part(const char* name, eng::Transform& parent, glm::vec3 at) {
        eng::GameObject* go = eng::GameObject::create(name, &parent);
        go->transform().setLocalPosition(at);
        return go->transform();
    }
};

TEST_F(AnimatorTest, ParametersReadBackAndPickTheState) {
    EXPECT_FALSE(animator->getBool("Walk"));
    EXPECT_FLOAT_EQ(animator->getFloat("Speed", 1.0f), 1.0f);
    animator->setBool("Walk", true);
    animator->setFloat("Speed", 2.5f);
    EXPECT_EQ(animator->state(), eng::AnimState::Walk);
    animator->setBool("Attack", true);
    EXPECT_EQ(animator->state(), eng::AnimState::Attack);
    animator->setBool("isDead", true);
    EXPECT_EQ(animator->state(), eng::AnimState::Dead);
    EXPECT_FLOAT_EQ(animator->getFloat("Speed"), 2.5f);
}

TEST_F(AnimatorTest, WalkingFeetStepInTurnAndThePlantedOneDoesNotSkate) {
    animator->setBool("Walk", true);
    const float speed = 1.2f; // metres per second along +Z
    glm::vec3 last[2] = {foot[0]->position(), foot[1]->position()};
    int frames = 0, planted = 0;
    float highest[2] = {0.0f, 0.0f};
    for (int i = 0; i < 240; ++i) {
        root->transform().translate({0.0f, 0.0f, speed / 60.0f}, eng::Space::World);
        engine.runFrame();
        if (i < 60) { // the gait settles on the measured speed first
            last[0] = foot[0]->position();
            last[1] = foot[1]->position();
            continue;
        }
        ++frames;
        float slowest = 1e9f;
        for (int s = 0; s < 2; ++s) {
            const glm::vec3 p = foot[s]->position();
            slowest = std::min(slowest, glm::length(p - last[s]) * 60.0f);
            highest[s] = std::max(highest[s], p.y);
            last[s] = p;
        }
        planted += slowest < 0.35f * speed ? 1 : 0;
    }
    // Nearly always one foot stands still on the ground while the body passes over it...
    EXPECT_GT(planted, frames * 8 / 10);
    // ...and both feet take their turn in the air.
    EXPECT_GT(highest[0], 0.1f);
    EXPECT_GT(highest[1], 0.1f);
    EXPECT_GT(animator->measuredSpeed(), speed * 0.9f);
}

TEST_F(AnimatorTest, StandingFeetMeetASlopedGround) {
    // Ground rising 20 degrees towards +X: the right foot stands higher than the left.
    const float a = glm::radians(20.0f);
    animator->setGroundNormal({-std::sin(a), std::cos(a), 0.0f});
    animator->setBool("Idle", true);
    const float restY[2] = {foot[0]->position().y, foot[1]->position().y};
    engine.runFrames(30);
    for (int s = 0; s < 2; ++s) {
        const glm::vec3 p = foot[s]->position();
        // The ankle keeps its height above the ground plane through the model's origin.
        EXPECT_NEAR(p.y - std::tan(a) * p.x, restY[s], 0.02f);
    }
}

TEST_F(AnimatorTest, AttackOpensTheJawAndDeathRollsTheBodyOver) {
    animator->setBool("Attack", true);
    float widest = 0.0f;
    for (int i = 0; i < 90; ++i) {
        engine.runFrame();
        widest = std::max(widest, glm::degrees(glm::angle(jaw.localRotation())));
    }
    EXPECT_GT(widest, 15.0f);

    // The body's centre, 1 m up, is the pivot: it stays over the same spot and sinks by the drop.
    animator->deathPivotHeight = 1.0f;
    animator->deathDrop = 0.6f;
    animator->setBool("isDead", true);
    engine.runFrames(90);
    EXPECT_FLOAT_EQ(animator->deathProgress(), 1.0f);
    const glm::vec3 up = hips.rotation() * glm::vec3(0, 1, 0);
    EXPECT_GT(std::abs(up.x), 0.99f); // lying on its side
    EXPECT_NEAR(hips.position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(hips.position().y, 0.4f, 1e-3f);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesThePoseAndResetRestoresIt) {
    animator->setBool("Walk", true);
    engine.runFrames(20);
    const glm::quat frozen = neck.localRotation();
    animator->setEnabled(false);
    engine.runFrames(30);
    EXPECT_EQ(neck.localRotation(), frozen);
    animator->setEnabled(true);
    engine.runFrames(5);
    EXPECT_NE(neck.localRotation(), frozen);

    animator->setBool("isDead", true);
    engine.runFrames(30);
    animator->setBool("isDead", false);
    animator->resetPose();
    EXPECT_FLOAT_EQ(animator->deathProgress(), 0.0f);
    EXPECT_NEAR(glm::distance(hips.localPosition(), glm::vec3(0, 1.0f, 0)), 0.0f, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(hips.localRotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

} // namespace

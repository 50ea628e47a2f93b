/*
 * Kills creatures on a slope and checks what their bones do. While a creature lives, its bones are
 * kinematic; noteHit records where and which way a shot struck, and the damage that kills then
 * frees the bones and pushes the one that was hit. One test looks at the velocities right after
 * death, the other lets three creatures of different build fall for 360 frames and compares bone
 * lengths with those taken before.
 */
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/creature_ai/creature_ragdoll.h"
#include "platform/physics_layers.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Health of 50 is half the damage the tests deal, so one hit is enough to kill whatever the size.
eng::CreatureKind kindOf(const char* name, eng::CreatureShape shape, float size) {
    eng::CreatureKind k;
    k.name = name;
    k.shape = shape;
    k.size = size;
    k.health = 50;
    return k;
}

// Creatures standing on a 25-degree hillside that falls away along +X.
class RagdollTest : public ::testing::Test, protected test_support::TestEngine<eng::PhysicsWorld> {
protected:
    eng::PhysicsWorld* physics = &system<eng::PhysicsWorld>();

    RagdollTest() {
        eng::GameObject* hill = eng::GameObject::create("Hillside");
        hill->transform().setPosition({6.0f, 1.5f, 0.0f});
        hill->transform().setEulerAngles({0.0f, 0.0f, -25.0f});
        hill->addComponent<eng::BoxCollider>(glm::vec3(30.0f, 0.4f, 12.0f));
        eng::GameObject* floor = eng::GameObject::create("Floor");
        floor->addComponent<eng::BoxCollider>(glm::vec3(80.0f, 0.2f, 80.0f), glm::vec3(0, -4.0f, 0));
    }

    eng::CreatureAI* standOnHill(const eng::CreatureKind& kind, float z) {
        // At x = 1.5 the middle plane of the hill is about 1.5 + 4.5 * tan(25°) = 3.6 high, so the
        // spawn height of 3.85 goes with the hill's position, tilt and thickness. Change one of
        // them and this point must follow.
        eng::CreatureAI* ai = eng::spawnCreature(kind, {1.5f, 3.85f, z}, nullptr);
        ai->setAiEnabled(false);
        return ai;
    }

    // Measured between the origins of the two joined objects, so the joint must have a connected
    // body.
    static float boneLength(const eng::Joint& joint) {
        return glm::distance(joint.transform().position(), joint.connectedBody()->transform().position());
    }
};

TEST_F(RagdollTest, KinematicWhileAliveThenFallsWithTheShotOnTheBoneHit) {
    eng::CreatureAI* ai = standOnHill(kindOf("Raptor", eng::CreatureShape::Biped, 1.0f), 0.0f);
    auto* ragdoll = ai->getComponent<eng::CreatureRagdoll>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_GE(ragdoll->bones.size(), 10u);
    engine.runFrames(10);
    for (const auto& bone : ragdoll->bones) {
        EXPECT_TRUE(bone->isKinematic());
        EXPECT_EQ(bone->gameObject().layer(), eng::layers::kIgnoreRaycast);
    }

    // A shot into the head from the side.
    eng::Rigidbody* head = ragdoll->nearestBone(ai->transform().position() + glm::vec3(0, 2.0f, 1.2f));
    // Using the bone's own position as the hit point makes sure the shot belongs to this bone and
    // not to a neighbour.
    const glm::vec3 hit = head->transform().position();
    // The hit has to be noted before the damage, because the fall starts inside damage() and takes
    // its push from the noted hit.
    ai->noteHit(hit, {5.0f, 0.0f, 0.0f});
    ai->damage(100, eng::AttackerKind::Player, nullptr, 100.0f, false);
    EXPECT_TRUE(ragdoll->fallen());
    EXPECT_FALSE(ai->getComponent<eng::Animator>()->enabled());
    for (const auto& bone : ragdoll->bones) {
        EXPECT_FALSE(bone->isKinematic());
    }
    // Impulse 100 along the unit direction, whatever length the shot's direction had.
    EXPECT_NEAR(head->velocity().x * head->mass(), 100.0f, 1.0f);
    // No frame has run since the death, so gravity and the joints have not yet changed any
    // velocity and only the shot's push can show.
    EXPECT_NEAR(head->velocity().y, 0.0f, 1e-3f);
    for (const auto& bone : ragdoll->bones) {
        if (bone.get() != head) {
            EXPECT_NEAR(glm::length(bone->velocity()), 0.0f, 1e-3f);
        }
    }
}

TEST_F(RagdollTest, BonesStayJoinedAfterAFallDownASlope) {
    const eng::CreatureKind kinds[] = {kindOf("Raptor", eng::CreatureShape::Biped, 1.0f),
                                       kindOf("Deer", eng::CreatureShape::Quadruped, 0.9f),
                                       kindOf("TRex", eng::CreatureShape::Biped, 3.0f)};
    std::vector<eng::CreatureAI*> ais;
    float z = -6.0f;
    for (const auto& kind : kinds) {
        ais.push_back(standOnHill(kind, z));
        z += 6.0f;
    }
    engine.runFrames(5);
    std::map<const eng::Joint*, float> rest;
    std::map<const eng::CreatureAI*, glm::vec3> hipsBefore;
    for (eng::CreatureAI* ai : ais) {
        auto* ragdoll = ai->getComponent<eng::CreatureRagdoll>();
        for (const auto& bone : ragdoll->bones) {
            if (const auto* joint = bone->getComponent<eng::Joint>()) {
                // Rest lengths are taken while the creature is still alive and its bones are
                // kinematic, so this must come before the damage below.
                rest[joint] = boneLength(*joint);
            }
        }
        hipsBefore[ai] = ragdoll->bones.front()->transform().position();
        ai->noteHit(hipsBefore[ai], {1.0f, 0.0f, 0.0f});
        ai->damage(100, eng::AttackerKind::Player, nullptr, 100.0f, false);
    }
    // Without enough joints recorded, the length checks further down could pass with little or
    // nothing to compare.
    ASSERT_GE(rest.size(), 25u);
    engine.runFrames(6 * 60);
    for (eng::CreatureAI* ai : ais) {
        SCOPED_TRACE(ai->kind.name);
        auto* ragdoll = ai->getComponent<eng::CreatureRagdoll>();
        // It fell: the hips came down the hill.
        const glm::vec3 hips = ragdoll->bones.front()->transform().position();
        // The drop asked for grows with the creature: 0.3 for the Raptor, 0.27 for the Deer and
        // 0.9 for the TRex of size 3.
        EXPECT_LT(hips.y, hipsBefore[ai].y - 0.3f * ai->kind.size);
        for (const auto& bone : ragdoll->bones) {
            if (const auto* joint = bone->getComponent<eng::Joint>()) {
                // A bone 0.4 long at rest may measure up to 0.4 * 1.05 + 0.02 = 0.44. The fixed
                // part matters for short bones, where five percent is next to nothing.
                EXPECT_TRUE(joint->active());
                // No bone further from the one it hangs on than it was at rest (a little give aside).
                EXPECT_LE(boneLength(*joint), rest[joint] * 1.05f + 0.02f) << bone->gameObject().name();
            }
        }
    }
}

} // namespace

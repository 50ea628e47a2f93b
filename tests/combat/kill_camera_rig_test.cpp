/*
 * Plays kill shots through the bullet-time controller, using the real bullet template, cinematic
 * camera and camera candidates. A shot needs its calls in order: the creature is made and frozen,
 * the bullet is instantiated and launched at its head, and then StartSequence picks a camera track
 * for the flight. When isLastCameraActive turns true the view has cut to the target, and some time
 * later the sequence ends. The tests place scenery or sloping ground in the way and check which
 * tracks count as clear, how the time scale changes and what the chosen cameras can see.
 */
#include "combat/bullet_time_controller.h"
#include "combat/kill_camera_rig.h"
#include "combat_fixture.h"
#include "engine/core/device.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "platform/camera_rig.h"
#include "platform/physics_layers.h"

namespace combat_test {
namespace {

class KillCameraRig : public CombatFixture {
protected:
    KillCameraRig() {
        // CombatFixture starts its engine without physics, and the colliders and raycasts used
        // here need a physics world.
        engine.addSystem(std::make_unique<eng::PhysicsWorld>());
        controller = eng::GameObject::create("BulletTime")->addComponent<game::BulletTimeController>();
        controller->cameraBrain = game::buildCinematicCamera();
        controller->canvas = eng::GameObject::create("Canvas");
        // The candidates are built once per test and serve every shot fired in it.
        game::buildKillCameraCandidates(*controller, nullptr);
    }

    // Fires a kill shot from the origin at a creature `distance` ahead and runs to the cut.
    void shootAndCut(float distance) {
        // The creature's root is at the bullet's starting height and its head has no offset from
        // the root, so the flight is level along z.
        target = makeCreature({0, 1, distance}, 10);
        game::freezeCreature(*target.root);
        auto* bullet = game::makeBulletTemplate().instantiate({0, 1, 0})->getComponent<game::Bullet>();
        bullet->Launch(60.0f, target.head.get(), target.head->position(), 10.0f, &makeBlood());
        controller->StartSequence(bullet, target.head->position());
        // A failed ASSERT returns from this helper only. The calling test carries on with its next
        // line.
        ASSERT_TRUE(controller->trackInstance);
        EXPECT_TRUE(controller->cameraBrain->gameObject().activeSelf());
        // The cap of 600 frames, 10 seconds at 60 frames a second before any time scaling, turns a
        // cut that never comes into a failure instead of a hang.
        for (int frame = 0; frame < 600 && !controller->isLastCameraActive; ++frame) {
            engine.runFrame();
        }
        ASSERT_TRUE(controller->isLastCameraActive);
    }

    eng::Ref<game::BulletTimeController> controller;
    Creature target;
};

TEST_F(KillCameraRig, BulletTemplateHasItsPartsInPlace) {
    auto* bullet = game::makeBulletTemplate().instantiate()->getComponent<game::Bullet>();
    ASSERT_TRUE(bullet->visualTransform && bullet->Cap && bullet->Shell);
    EXPECT_EQ(bullet->Cap->parent(), bullet->visualTransform.get());
    EXPECT_FALSE(bullet->Shell->getComponent<eng::Rigidbody>()->useGravity());
}

TEST_F(KillCameraRig, EveryShotLengthHasABulletCamera) {
    // No frames run in this test, so only the choice made at the start of each sequence is
    // checked, for a short, a middling and a long shot.
    for (const float distance : {30.0f, 80.0f, 400.0f}) {
        target = makeCreature({0, 1, distance}, 10);
        auto* bullet = game::makeBulletTemplate().instantiate({0, 1, 0})->getComponent<game::Bullet>();
        bullet->Launch(60.0f, target.head.get(), target.head->position(), 10.0f, nullptr);
        controller->StartSequence(bullet, target.head->position());
        EXPECT_EQ(controller->clearTracks.size(), 2u) << distance; // both sides of the flight are free
        EXPECT_TRUE(controller->trackInstance) << distance;
    }
}

TEST_F(KillCameraRig, TreesNextToTheTargetLeaveTheCutAtNormalSpeed) {
    // Open ground has to come first, because the tree is not removed and would still stand there
    // in the second pass.
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree beside the target" : "open ground");
        // The time scale is shared by the whole engine, so each pass starts from normal speed
        // whatever the one before left behind.
        eng::Time::setTimeScale(1.0f);
        if (tree) {
            eng::GameObject* trunk = eng::GameObject::create("Tree");
            trunk->setLayer(eng::layers::kScenery);
            // One metre to the side of the creature, which stands at x 0 and z 80: off the
            // bullet's line but in the way of the cameras around the target.
            trunk->transform().setPosition({1, 1, 80});
            trunk->addComponent<eng::BoxCollider>(glm::vec3(0.6f, 6.0f, 0.6f));
        }
        shootAndCut(80.0f);
        // These are the tracks for the target camera, chosen at the cut. With the tree none is
        // clear and time stays at full speed; in the open all three are and time drops to half.
        EXPECT_EQ(controller->clearTracks.size(), tree ? 0u : 3u);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), tree ? 1.0f : 0.5f);
        // By now the sequence must be over and the cinematic camera switched off again.
        engine.runFor(3.1);
        EXPECT_FALSE(controller->cameraBrain->gameObject().activeSelf());
    }
}

// A valley floor at height 0 that rises into a hill (slope 0.55) from z = 40 on, or a hilltop at 20 that
// falls (slope 0.5) to the valley floor at z = 40.
struct Hillside {
    const char* name;
    bool uphill;
    glm::vec3 shooter; // the eye
    float targetZ;

    float groundAt(float z) const {
        // Uphill, the ground is 0 up to z 40 and (80 - 40) * 0.55 = 22 at the target. Downhill it
        // is 20 at the shooter, 20 - 16.5 = 3.5 at z 33 and 0 from z 40 on. The eye is 1.6 above
        // the ground in both cases.
        return uphill ? std::max(0.0f, (z - 40.0f) * 0.55f) : std::max(0.0f, 20.0f - 0.5f * z);
    }
};

TEST_F(KillCameraRig, KillsOnAHillsideRideCamerasThatStayClearOfTheGround) {
    const Hillside hills[] = {{"shot up at a hillside", true, {0.0f, 1.6f, 0.0f}, 80.0f},
                              {"shot down from a hilltop", false, {0.0f, 21.6f, 0.0f}, 33.0f}};
    for (const Hillside& hill : hills) {
        SCOPED_TRACE(hill.name);
        eng::GameObject* land = eng::GameObject::create("Terrain");
        land->setLayer(eng::layers::kGround);
        // With 2 m between samples the land runs from x -60 to 60 and from z -20 to 180. Heights
        // are stored row by row, and a row has one height throughout because the slope runs along
        // z only.
        constexpr int kColumns = 61, kRows = 101;
        std::vector<float> heights;
        for (int iz = 0; iz < kRows; ++iz) {
            for (int ix = 0; ix < kColumns; ++ix) {
                heights.push_back(hill.groundAt(-20.0f + 2.0f * static_cast<float>(iz)));
            }
        }
        land->addComponent<eng::HeightfieldCollider>(kColumns, kRows, heights, 2.0f,
                                                     glm::vec3(-60.0f, 0.0f, -20.0f));
        engine.runFrame();
        eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
        // What a player would call a blocked shot: the camera in or under the ground, or the hill between
        // the camera and what it follows.
        const auto clearView = [&](const glm::vec3& camera, const glm::vec3& subject) {
            // The margin of 0.2 m also rejects a camera that only skims the ground.
            if (camera.y < hill.groundAt(camera.z) + 0.2f) {
                return ::testing::AssertionFailure() << "camera in the ground at z " << camera.z;
            }
            eng::RaycastHit hit;
            const glm::vec3 toSubject = subject - camera;
            // The ray ends at the subject, so ground beyond it does not count, and the layer mask
            // keeps the creature and the bullet from blocking the view.
            if (physics->raycast(camera, glm::normalize(toSubject), glm::length(toSubject), hit,
                                 eng::layerBit(eng::layers::kGround))) {
                return ::testing::AssertionFailure() << "the hill hides the subject from z " << camera.z;
            }
            return ::testing::AssertionSuccess();
        };
        // The choice among the clear candidates is random: every choice must be a good one.
        for (std::uint64_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(seed);
            // A fixed seed makes each choice repeatable, and the trace above names the seed of a
            // failing pass.
            eng::Device::current().random().seed(seed);
            // One metre above the slope: 23 for the uphill shot, 4.5 for the downhill one.
            const glm::vec3 head{0.0f, hill.groundAt(hill.targetZ) + 1.0f, hill.targetZ};
            target = makeCreature(head, 10);
            game::freezeCreature(*target.root);
            auto* bullet = game::makeBulletTemplate().instantiate(hill.shooter)->getComponent<game::Bullet>();
            bullet->transform().lookAt(head); // fired along the aim, as the rifle does
            bullet->Launch(60.0f, target.head.get(), head, 10.0f, nullptr);
            controller->StartSequence(bullet, head);
            ASSERT_TRUE(controller->trackInstance) << "the bullet gets a camera";
            while (!controller->isLastCameraActive) {
                engine.runFrame();
                // The flag is tested again because the frame just run may have made the cut. The
                // dolly then belongs to the target camera, which should not be judged by its view
                // of the bullet.
                if (auto* dolly = controller->dollyInstance.get(); dolly && !controller->isLastCameraActive) {
                    ASSERT_TRUE(clearView(dolly->virtualCamera->transform().position(),
                                          bullet->transform().position()))
                        << "bullet camera";
                }
            }
            ASSERT_TRUE(controller->trackInstance) << "the target gets a camera";
            // Half speed shows that a clear track was found for the target, as on open ground in
            // the test above.
            EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
            // These 90 frames cover 1.5 seconds of the target camera's ride. The dolly may already
            // be gone in some of them, and those are passed over. The subject is now the head
            // instead of the bullet.
            for (int frame = 0; frame < 90; ++frame) {
                engine.runFrame();
                if (auto* dolly = controller->dollyInstance.get()) {
                    ASSERT_TRUE(clearView(dolly->virtualCamera->transform().position(), head))
                        << "target camera";
                }
            }
            engine.runFor(3.0);
            // The next seed reuses the same controller, so this sequence has to be finished before
            // another one starts.
            ASSERT_FALSE(controller->activeBullet) << "the sequence is over";
        }
        eng::destroy(land);
        // Lets the destroyed land go before the next hill is built, so that the two do not overlap
        // in the physics world.
        engine.runFrame();
    }
}

} // namespace
} // namespace combat_test

#include "combat/bullet_time_controller.h"
#include "combat/kill_camera_rig.h"
#include "combat_fixture.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "platform/camera_rig.h"
#include "platform/physics_layers.h"

namespace combat_test {
namespace {

class KillCameraRig : public CombatFixture {
protected:
    KillCameraRig() {
        engine.addSystem(std::make_unique<eng::PhysicsWorld>());
        controller = eng::GameObject::create("BulletTime")->addComponent<game::BulletTimeController>();
        controller->cameraBrain = game::buildCinematicCamera();
        controller->canvas = eng::GameObject::create("Canvas");
        game::buildKillCameraCandidates(*controller, nullptr);
    }

    // Fires a kill shot from the origin at a creature `distance` ahead and runs to the cut.
    void shootAndCut(float distance) {
        target = makeCreature({0, 1, distance}, 10);
        game::freezeCreature(*target.root);
        auto* bullet = game::makeBulletTemplate().instantiate({0, 1, 0})->getComponent<game::Bullet>();
        bullet->Launch(60.0f, target.head.get(), target.head->position(), 10.0f, &makeBlood());
        controller->StartSequence(bullet, target.head->position());
        ASSERT_TRUE(controller->trackInstance);
        EXPECT_TRUE(controller->cameraBrain->gameObject().activeSelf());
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
    for (const bool tree : {false, true}) {
        SCOPED_TRACE(tree ? "tree beside the target" : "open ground");
        eng::Time::setTimeScale(1.0f);
        if (tree) {
            eng::GameObject* trunk = eng::GameObject::create("Tree");
            trunk->setLayer(eng::layers::kScenery);
            trunk->transform().setPosition({1, 1, 80});
            trunk->addComponent<eng::BoxCollider>(glm::vec3(0.6f, 6.0f, 0.6f));
        }
        shootAndCut(80.0f);
        EXPECT_EQ(controller->clearTracks.size(), tree ? 0u : 3u);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), tree ? 1.0f : 0.5f);
        engine.runFor(3.1);
        EXPECT_FALSE(controller->cameraBrain->gameObject().activeSelf());
    }
}

} // namespace
} // namespace combat_test

// The combat rig of a mission scene: the scoped rifle wired to the hit resolution and the kill camera,
// one look component, and the chest template laid out as the rifle's chest hit expects.
#include "combat/bullet_time_controller.h"
#include "combat/player_movement_controller.h"
#include "combat/player_shooting_controller.h"
#include "combat/scope.h"
#include "combat/shot_hit_resolution.h"
#include "content/mission/mission_scenes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "game/treasure_chest.h"
#include "platform/camera_rig.h"
#include "platform/shooter_kit.h"

#include "platform/physics_layers.h"
#include "scene_systems.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for each test, so the constructor gives both tests a
// freshly loaded scene. A constructor cannot use ASSERT, which returns from the enclosing
// function, so the tests check m for null themselves before they dereference it.
class MissionCombat : public content_test::MissionSceneFixture {
protected:
    MissionCombat() {
        load("Dino_Mode", 2);
        m = game::GameManager::instance.get();
    }

    game::GameManager* m = nullptr;
};

TEST_F(MissionCombat, RifleIsScopedAndHandsKillShotsToTheKillCamera) {
    ASSERT_NE(m, nullptr);
    eng::GameObject& body = *m->player;
    EXPECT_NE(body.getComponent<game::PlayerMovementController>(), nullptr);
    EXPECT_NE(body.getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_EQ(body.getComponentInChildren<eng::CameraLook>(true), nullptr); // one look component only

    const auto* scope = m->FPS_Camera->getComponent<game::Scope>();
    ASSERT_NE(scope, nullptr);
    EXPECT_LT(scope->minScopeFOV, scope->maxScopeFOV);
    EXPECT_NE(m->FPS_Camera->getComponent<game::ScopeControls>(), nullptr);
    ASSERT_TRUE(scope->overlay && scope->rifleModel);
    EXPECT_FALSE(scope->overlay->activeSelf());
    EXPECT_TRUE(scope->rifleModel->activeInHierarchy());

    eng::GameObject& rifle = *m->FPS_Weapon;
    EXPECT_NE(rifle.getComponent<eng::FirstPersonWeapon>(), nullptr);
    EXPECT_NE(rifle.getComponent<game::ShotHitResolution>(), nullptr);
    const auto* shooting = rifle.getComponent<game::PlayerShootingController>();
    ASSERT_NE(shooting, nullptr);
    EXPECT_TRUE(shooting->bulletTemplate.valid());
    EXPECT_TRUE(shooting->bulletSpawnTransform);
    // With this minimum at or below the kill-shot distance, a kill at that distance or farther
    // also meets the shooting controller's own minimum. Were it larger, shots between the two
    // distances would satisfy one limit and miss the other.
    EXPECT_LE(shooting->minDistanceToPlayAnimation, game::ShotHitResolution::kKillShotDistance);

    const game::BulletTimeController* camera = shooting->bulletTimeController.get();
    ASSERT_NE(camera, nullptr);
    EXPECT_FALSE(camera->bulletTackingSetup.empty());
    EXPECT_FALSE(camera->enemyTrackingSetup.empty());
    ASSERT_TRUE(camera->cameraBrain && camera->canvas);
    EXPECT_FALSE(camera->cameraBrain->gameObject().activeSelf());
    // Compared by address with the parent of the touch controls panel, so a second, similar canvas
    // would not pass.
    EXPECT_EQ(camera->canvas.get(), &m->TouchControlsPanel->transform().parent()->gameObject());
    EXPECT_EQ(camera->sequencesShown, 0);
}

TEST_F(MissionCombat, ShotChestCreditsItsCoinsAndIsRemoved) {
    ASSERT_NE(m, nullptr);
    auto* chest = eng::findObjectOfType<game::DestoryChest>();
    ASSERT_NE(chest, nullptr); // placed by the manager at one of the level's spots
    eng::GameObject& root = chest->gameObject();
    EXPECT_EQ(root.layer(), eng::layers::kChest);
    EXPECT_NE(root.getComponent<eng::Collider>(), nullptr);
    EXPECT_TRUE(chest->TreasureIcon);

    // The hit is filled in by hand and passed straight to the resolution, so no aiming or bullet
    // flight takes part in this test.
    eng::ShotHit hit;
    hit.object = &root;
    hit.layer = root.layer();
    hit.damage = 34.0f;
    auto* weapon = m->FPS_Weapon->getComponent<eng::FirstPersonWeapon>();
    m->FPS_Weapon->getComponent<game::ShotHitResolution>()->onShotHit(*weapon, hit);
    // Read before another frame runs, so the coins must be credited within the call itself; the
    // chest may take longer to go and is checked afterwards.
    EXPECT_EQ(game::progress::read(game::progress::kCoins), 250);
    // Made while the chest still exists, this reference turns false once the object is destroyed.
    // The plain reference root must not be used after the run, because the object it names is gone
    // by then.
    const eng::Ref<eng::GameObject> gone(&root);
    engine.runFor(2.0);
    EXPECT_FALSE(gone);
}

} // namespace

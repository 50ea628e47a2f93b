/*
 * Checks how a weapon arms, fires, reloads and reports its hits, and how a player's hit points run
 * down. The weapon fixture puts a camera, the weapon and a hit recorder on one object, and the
 * tests place colliders in its way. The first test works through held mouse input and passing
 * frames, while the shooting tests after it run frames to arm the gun or wait out the fire
 * interval and then call tryFire themselves. Hits can be read straight after that call. The frame
 * counts rest on 60 frames per second.
 */
#include "platform/shooter_kit.h"
#include "platform/touch_controls.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "platform/physics_layers.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps a copy of each hit in the order reported, so tests can check both the count and the
// sequence.
class RecordingHandler : public eng::Component, public eng::ShotHitHandler {
public:
    std::vector<eng::ShotHit> hits;
    void onShotHit(eng::FirstPersonWeapon&, const eng::ShotHit& hit) override { hits.push_back(hit); }
};

// Adds the damage up instead of storing the last value, so a shot delivered twice would show in
// the total.
class ShotTarget : public eng::Component, public eng::ShotReceiver {
public:
    float received = 0.0f;
    void receiveShot(const eng::ShotHit& hit) override { received += hit.damage; }
};

// Round numbers keep the timing easy to follow: shots are 0.5 s apart, three empty the magazine
// and a reload takes 1 s. With zero spread a shot goes exactly where the view points.
eng::GunStats testGun() {
    eng::GunStats g;
    g.id = 1;
    g.name = "Test";
    g.damage = 25.0f;
    g.fireRate = 2.0f;
    g.magazine = 3;
    g.reloadTime = 1.0f;
    g.range = 100.0f;
    g.spread = 0.0f;
    g.recoil = 1.0f;
    return g;
}

// A rifle at eye height looking down +Z, with nothing in front of it unless a test puts it there.
class WeaponTest : public ::testing::Test, protected test_support::TestEngine<eng::PhysicsWorld, eng::Input> {
protected:
    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
    eng::Input& input = system<eng::Input>();
    eng::GameObject* view = eng::GameObject::create("FPS_Camera");
    eng::FirstPersonWeapon* weapon = nullptr;
    RecordingHandler* handler = nullptr;

    WeaponTest() {
        view->transform().setPosition({0.0f, 1.6f, 0.0f});
        auto* cam = view->addComponent<eng::Camera>();
        weapon = view->addComponent<eng::FirstPersonWeapon>();
        weapon->guns = {testGun()};
        weapon->viewCamera = cam;
        handler = view->addComponent<RecordingHandler>();
        weapon->setHitHandler(handler);
    }

    // The box is centred on the given point, so a size of 1 at z = 30 puts its near face at 29.5.
    eng::GameObject* box(const char* name, glm::vec3 at, glm::vec3 size, int layer = 0) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->transform().setPosition(at);
        go->setLayer(layer);
        go->addComponent<eng::BoxCollider>(size);
        return go;
    }

    // Arms the gun and lets the first frame pass without firing.
    void arm() {
        engine.runFrame();
        ASSERT_NE(weapon->currentGun(), nullptr);
    }
};

TEST_F(WeaponTest, HoldingFireShootsAtTheGunRateAndReloadsAfterTheMagazine) {
    auto* controls = eng::GameObject::create("TouchControlsPanel")->addComponent<eng::TouchControls>();
    // Not assigned: the weapon finds the scene's controls itself.
    eng::Input::setPointerLocked(true);
    // The button is not released in this test, so fire counts as held through all the frames
    // below.
    input.injectMouseButton(0, true);
    engine.runFrames(45); // 0.75 s at 2 shots per second: shots at 0 and 0.5 s
    EXPECT_EQ(weapon->shotsFired(), 2);
    engine.runFrames(55); // third shot empties the magazine at 1.0 s, then a 1 s reload
    EXPECT_EQ(weapon->shotsFired(), 3);
    EXPECT_TRUE(weapon->reloading());
    EXPECT_EQ(weapon->ammoInMagazine(), 0);
    engine.runFrames(30); // reload done at 2.0 s, fires at once
    EXPECT_EQ(weapon->shotsFired(), 4);
    // The reload brought the magazine back to 3 and the shot at 2.0 s took one.
    EXPECT_EQ(weapon->ammoInMagazine(), 2);
    engine.runFrames(30);
    EXPECT_EQ(weapon->shotsFired(), 5);

    // Hidden controls read no fire, whatever the mouse does.
    controls->gameObject().setActive(false);
    // The sixth shot would be due at about 3.0 s, well inside these 2 s of frames.
    engine.runFrames(120);
    EXPECT_EQ(weapon->shotsFired(), 5);
}

TEST_F(WeaponTest, ShotHitsABoxAtRangeAndHandsTheHitOver) {
    eng::GameObject* target = box("Target", {0.0f, 1.6f, 30.0f}, glm::vec3(1.0f), 6);
    // An x of 3 keeps this box out of the first shot's line, and at z = 150 it lies past the gun's
    // range of 100.
    box("TooFar", {3.0f, 1.6f, 150.0f}, glm::vec3(1.0f), 19);
    arm();
    ASSERT_TRUE(weapon->tryFire());
    ASSERT_EQ(handler->hits.size(), 1u);
    const eng::ShotHit& hit = handler->hits[0];
    EXPECT_EQ(hit.object.get(), target);
    EXPECT_EQ(hit.layer, 6);
    EXPECT_FLOAT_EQ(hit.damage, 25.0f);
    EXPECT_NEAR(hit.distance, 29.5f, 0.05f);
    EXPECT_FALSE(hit.secondCast);

    // Beyond the gun's range nothing is hit.
    target->transform().setPosition({3.0f, 1.6f, 30.0f});
    // On the way to x = 3 at z = 150 the ray passes z = 30 at x = 0.6, while the moved target
    // begins at x = 2.5, so the shot misses it.
    view->transform().lookAt(glm::vec3(3.0f, 1.6f, 150.0f));
    // 40 frames are about 0.67 s, longer than the 0.5 s between shots, so tryFire can succeed
    // again.
    engine.runFrames(40);
    ASSERT_TRUE(weapon->tryFire());
    // A miss does not reach the handler, so the first shot's hit is still the only one.
    EXPECT_EQ(handler->hits.size(), 1u);
}

TEST_F(WeaponTest, LayerTwoIsSkippedAndWaterIsShotThroughAsASecondCast) {
    // This box is the nearest of the three, so if its layer were not skipped it would turn up
    // first in the recorded hits.
    box("DeadCreature", {0.0f, 1.6f, 5.0f}, glm::vec3(1.0f), 2);
    eng::GameObject* water = box("Water", {0.0f, 1.6f, 10.0f}, {4.0f, 4.0f, 0.5f}, 4);
    water->setTag("Water");
    eng::GameObject* target = box("Target", {0.0f, 1.6f, 30.0f}, glm::vec3(1.0f), 19);
    arm();
    ASSERT_TRUE(weapon->tryFire());
    ASSERT_EQ(handler->hits.size(), 2u);
    EXPECT_EQ(handler->hits[0].object.get(), water);
    EXPECT_FALSE(handler->hits[0].secondCast);
    EXPECT_EQ(handler->hits[1].object.get(), target);
    EXPECT_TRUE(handler->hits[1].secondCast);
    EXPECT_EQ(handler->hits[1].layer, 19);
    // The distance counts from the camera, not from the water where the second cast begins.
    EXPECT_NEAR(handler->hits[1].distance, 29.5f, 0.05f);
}

TEST_F(WeaponTest, WithoutAHandlerTheRootReceiverTakesTheDamageAndBodiesArePushed) {
    weapon->setHitHandler(nullptr);
    eng::GameObject* creature = eng::GameObject::create("Creature");
    creature->transform().setPosition({0.0f, 0.0f, 20.0f});
    auto* receiver = creature->addComponent<ShotTarget>();
    // The collider sits on this child and the receiver on its parent, so the damage has to find
    // its way up from the object that was hit.
    eng::GameObject* head = eng::GameObject::create("Head", &creature->transform());
    head->transform().setLocalPosition({0.0f, 1.6f, 0.0f});
    head->setLayer(eng::layers::kCreatureHead);
    head->addComponent<eng::SphereCollider>(0.5f);

    eng::GameObject* crate = box("Crate", {-2.0f, 1.6f, 12.0f}, glm::vec3(1.0f));
    auto* body = crate->addComponent<eng::Rigidbody>(5.0f);
    body->setUseGravity(true);

    arm();
    view->transform().lookAt(glm::vec3(-2.0f, 1.6f, 12.0f));
    ASSERT_TRUE(weapon->tryFire());
    EXPECT_FLOAT_EQ(receiver->received, 0.0f);
    engine.runFrame();
    glm::vec3 v = body->velocity();
    // Gravity acts on the crate during the frame, so the vertical part is dropped before comparing
    // with the direction of the shot.
    v.y = 0.0f;
    EXPECT_GT(glm::dot(v, glm::normalize(glm::vec3(-2.0f, 0.0f, 12.0f))), 0.3f);

    view->transform().lookAt(glm::vec3(0.0f, 1.6f, 20.0f));
    // 31 frames are about 0.52 s, just over the fire interval of 0.5 s.
    engine.runFrames(31);
    ASSERT_TRUE(weapon->tryFire());
    EXPECT_FLOAT_EQ(receiver->received, 25.0f);
}

TEST_F(WeaponTest, SpreadScattersUnscopedShotsOnly) {
    weapon->guns[0].spread = 4.0f;
    // At 60 shots per second one is due each frame, which lets the loop fire once per frame; the
    // larger magazine spares it a reload.
    weapon->guns[0].fireRate = 60.0f;
    weapon->guns[0].magazine = 100;
    weapon->guns[0].recoil = 0.0f;
    // At a distance of 50, 4 degrees of scatter is about 3.5 units, so this wall catches each shot
    // and there is a hit to measure.
    box("Wall", {0.0f, 1.6f, 50.0f}, {200.0f, 200.0f, 1.0f});
    arm();
    const glm::vec3 aim = view->transform().forward();
    auto deviation = [&] {
        const glm::vec3 d = weapon->lastHits().at(0).direction;
        // Rounding can push the dot product slightly above 1, where acos would return NaN; the
        // clamp prevents that.
        return glm::degrees(std::acos(std::clamp(glm::dot(d, aim), -1.0f, 1.0f)));
    };
    float widest = 0.0f;
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(weapon->tryFire());
        widest = std::max(widest, deviation());
        EXPECT_LE(deviation(), 4.0f + 1e-3f);
        engine.runFrame();
    }
    // The upper bound in the loop would also pass with no scatter at all, so this proves that the
    // spread is applied.
    EXPECT_GT(widest, 0.5f);
    weapon->scoped = true;
    ASSERT_TRUE(weapon->tryFire());
    EXPECT_LT(deviation(), 1e-3f);
}

TEST_F(WeaponTest, SlotsPastTheLastGunWrapAndReArmOnlyWhenAsked) {
    eng::GunStats second = testGun();
    second.id = 2;
    second.magazine = 7;
    weapon->guns.push_back(second);
    // Slots count from 1: slot 2 is the second gun, and slot 3, used further down, wraps round to
    // the first in a list of two.
    weapon->weaponIndex = 2;
    engine.runFrame();
    ASSERT_NE(weapon->currentGun(), nullptr);
    EXPECT_EQ(weapon->currentGun()->id, 2);
    EXPECT_EQ(weapon->ammoInMagazine(), 7);
    weapon->weaponIndex = 3; // no re-arm until the flag is cleared
    engine.runFrame();
    EXPECT_EQ(weapon->currentGun()->id, 2);
    // Clearing the flag is the request to arm again; the next frame acts on the index and sets the
    // flag back to true.
    weapon->weaponSelected = false;
    engine.runFrame();
    EXPECT_EQ(weapon->currentGun()->id, 1);
    EXPECT_TRUE(weapon->weaponSelected);
}

TEST_F(WeaponTest, RecoilKicksTheLookUpByTheGunsRecoil) {
    auto* look = view->addComponent<eng::CameraLook>();
    arm();
    const float before = look->pitch();
    ASSERT_TRUE(weapon->tryFire());
    EXPECT_FLOAT_EQ(look->pitch() - before, 1.0f);
    // One degree of upward pitch gives a forward y of about 0.017.
    EXPECT_GT(view->transform().forward().y, 0.01f); // now aiming a little higher
}

class FirstPersonPlayer : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(FirstPersonPlayer, TakesDamageDownToZeroAndNoFurther) {
    auto* player = eng::GameObject::create("Player")->addComponent<eng::FirstPersonPlayer>();
    EXPECT_NE(player->getComponent<eng::CapsuleCollider>(), nullptr);
    player->applyDamage(30.0f, nullptr, false);
    // A negative amount neither heals nor counts as a hit.
    player->applyDamage(-10.0f, nullptr, false);
    EXPECT_FLOAT_EQ(player->hitPoints, 70.0f);
    player->applyDamage(100.0f, &player->transform(), true);
    EXPECT_FLOAT_EQ(player->hitPoints, 0.0f);
    EXPECT_TRUE(player->isDead());
    player->applyDamage(5.0f, nullptr, false);
    EXPECT_EQ(player->hitsTaken(), 2);
    // The first hit takes 30 and the second the 70 that are left of its 100, so the total is 100
    // and not 130; the hit on the dead player adds nothing.
    EXPECT_FLOAT_EQ(player->damageTaken(), 100.0f);
}

} // namespace

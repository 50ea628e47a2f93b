/*
 * Fires the drone's gun through injected mouse input and checks what each shot does to whatever
 * stands in front of the muzzle. The fixture builds the drone, its effects and its sound, then
 * lets the clock run until a first shot is allowed. A test places a creature, chest or wall on the
 * +Z line, presses fire for a frame, and reads the outcome from shot counts, playing effects,
 * creature health and live bullets. Everything the gun does happens inside a frame, so the engine
 * must run between a change and its check.
 */
#include "drone/drone_shooting.h"

#include "combat/combat_fixture.h"
#include "combat/player_shooting_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/saved_progress.h"
#include "game/treasure_chest.h"
#include "platform/physics_layers.h"
#include "platform/touch_controls.h"

#include <stdexcept>

namespace drone_test {
namespace {

using combat_test::Creature;

// A creature hook that fails, as a broken scene component might.
class FailingHook : public eng::Component, public eng::CreatureEvents {
public:
    void OnDamage() override { throw std::runtime_error("hook failed"); }
    void OnDeath() override {}
};

// The drone at the origin, its muzzle aiming along +Z, with the mission's touch controls; fire is the
// left mouse button with the pointer locked, as a person at a desk fires.
class DroneShootingTest : public combat_test::CombatFixture {
protected:
    // Member initialisers run before the constructor body, so physics and input are installed
    // before any collider or control is built.
    eng::PhysicsWorld& physics = engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    eng::Input& input = engine.addSystem(std::make_unique<eng::Input>());
    eng::Ref<game::DroneShooting> gun;
    eng::Ref<game::PlayerShootingController> shooting;

    DroneShootingTest() {
        engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
        eng::GameObject* canvas = eng::GameObject::create("Canvas");
        eng::TouchControls::build(canvas->transform());

        eng::GameObject* drone = eng::GameObject::create("Drone");
        eng::GameObject* muzzle = eng::GameObject::create("Muzzle", &drone->transform());
        muzzle->transform().setLocalPosition({0.0f, 0.0f, 0.5f});
        shooting = drone->addComponent<game::PlayerShootingController>();
        shooting->bulletTemplate = bulletTemplate();
        shooting->minDistanceToPlayAnimation = 15.0f;
        gun = drone->addComponent<game::DroneShooting>();
        gun->origin = &muzzle->transform();
        gun->CrossAir = &eng::GameObject::create("CrossAir")->transform();
        gun->MuzzleFlash = effect("MuzzleFlash", eng::ParticlePreset::MuzzleFlash);
        gun->FleshHit = effect("FleshHit", eng::ParticlePreset::Blood);
        gun->GroundHit = effect("GroundHit", eng::ParticlePreset::Dust);
        eng::GameObject* sound = eng::GameObject::create("ShootSound");
        sound->addComponent<eng::AudioSource>(
            eng::AudioClip::create("drone_gun", std::vector<std::int16_t>(9000, 800)));
        // Starts disabled so that finding it enabled later can only be the work of a shot.
        sound->getComponent<eng::AudioSource>()->setEnabled(false);
        gun->ShootSound = sound;
        eng::Input::setPointerLocked(true);
        engine.runFor(1.1); // the game clock passes the first shot's wait
    }

    eng::ParticleEffect* effect(const char* name, eng::ParticlePreset preset) {
        return eng::GameObject::create(name)->addComponent<eng::ParticleEffect>(preset);
    }

    // A creature straight ahead at `distance`, its body collider tagged "Dino" on layer 6.
    Creature dino(float distance, int health) {
        Creature c = makeCreature({0.0f, 0.0f, distance}, health);
        c.body->gameObject().addComponent<eng::BoxCollider>(glm::vec3(2.0f));
        c.body->gameObject().setTag("Dino");
        return c;
    }

    // The injected state persists: the button stays down through later frames until this is called
    // with false. The single frame lets the gun see the change.
    void holdFire(bool down) {
        input.injectMouseButton(0, down);
        engine.runFrame();
    }

    // One shot: press, a frame, release.
    void fireOnce() {
        // Moves the last shot far into the past so that the one-second wait never blocks this one,
        // however soon it follows another.
        gun->LastTimeShot = -100.0f;
        holdFire(true);
        holdFire(false);
    }

    // Counts bullet objects alive now. An ordinary shot makes none; only a shot handed to the kill
    // camera does.
    int bullets() const { return static_cast<int>(eng::findObjectsOfType<game::Bullet>().size()); }
};

TEST_F(DroneShootingTest, HoldingFireFiresOncePerSecondAndTheSoundStopsAfterAQuarterSecond) {
    holdFire(true);
    ASSERT_EQ(gun->shotsFired(), 1); // nothing in front: a miss still fires
    EXPECT_TRUE(gun->MuzzleFlash->isPlaying());
    auto* sound = gun->ShootSound->getComponent<eng::AudioSource>();
    EXPECT_TRUE(sound->enabled());
    // The two short runs bracket the quarter second: the sound is still on a little after 0.2 s
    // and off a little after 0.3 s.
    engine.runFor(0.2);
    EXPECT_TRUE(sound->enabled());
    engine.runFor(0.1);
    EXPECT_FALSE(sound->enabled());

    float last = gun->LastTimeShot;
    // These 360 frames cover six seconds but begin about 0.3 s after the first shot. That margin
    // absorbs the delay of each shot to the next whole frame, at most 6 / 60 = 0.1 s in all, so
    // the sixth further shot still falls inside the loop.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        const int before = gun->shotsFired();
        engine.runFrame();
        if (gun->shotsFired() != before) {
            // The gap may fall short of a second only by float rounding, and may exceed it by
            // about one frame, since a shot can happen only on a frame.
            EXPECT_GE(gun->LastTimeShot - last, 1.0f - 1.0e-4f);
            EXPECT_LT(gun->LastTimeShot - last, 1.0f + 1.5f / 60.0f);
            last = gun->LastTimeShot;
        }
    }
    EXPECT_EQ(gun->shotsFired(), 7); // one at the press, then one a second for six seconds
    holdFire(false);
    engine.runFor(2.0);
    EXPECT_EQ(gun->shotsFired(), 7);
}

TEST_F(DroneShootingTest, APausedGameDoesNotFire) {
    // At scale 0 the frames go on but game time stands still, so three seconds of held fire must
    // bring nothing.
    eng::Time::setTimeScale(0.0f);
    holdFire(true);
    engine.runFor(3.0);
    EXPECT_EQ(gun->shotsFired(), 0);
    eng::Time::setTimeScale(1.0f);
    // The button is still down from before the pause, so the first frame with time running fires
    // without a new press.
    engine.runFrame();
    EXPECT_EQ(gun->shotsFired(), 1);
}

// One row of the gate: how many dinos the mission has, how many are already dead, and the target's
// distance and health. On a kill shot the health expected afterwards is unchanged, because the gun
// leaves the damage to the bullet.
struct KillCase {
    const char* name;
    int dinos, dead;
    float distance;
    int health;
    bool killShot;
    int healthAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. Without it a failure would print the raw bytes of the case.
void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class KillShotGate : public DroneShootingTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillShotGate, HandsOnlyTheLethalShotAtTheLastDinoFrom25UnitsToTheKillCamera) {
    const KillCase& c = GetParam();
    // The manager's counts must be in place before the shot, because the gun decides there and
    // then whether this is the last dino.
    makeManager(c.dinos, c.dead);
    Creature target = dino(c.distance, c.health);
    fireOnce();
    EXPECT_EQ(target.ai->health, c.healthAfter);
    EXPECT_EQ(bullets(), c.killShot ? 1 : 0);
    // On a kill shot the creature's AI, animator and agent are all halted, so it holds still for
    // the bullet. In all other cases they are left running, even when the health reaches 0.
    EXPECT_EQ(target.ai->enabled(), !c.killShot);
    EXPECT_EQ(target.root->getComponent<eng::Animator>()->enabled(), !c.killShot);
    if (c.killShot) {
        EXPECT_TRUE(target.root->getComponent<eng::NavMeshAgent>()->isStopped());
    }
    EXPECT_TRUE(gun->FleshHit->isPlaying());
    EXPECT_FALSE(gun->GroundHit->isPlaying());
}

// A shot takes 10 health, so 10 is lethal and 11 leaves 1. Being last means dead = dinos - 1: with
// 4 of 5 dead the target is the last, with 3 dead it is not. The distance limit includes 25
// itself; at 20 the same lethal shot is applied directly and the health drops to 0.
INSTANTIATE_TEST_SUITE_P(Cases, KillShotGate,
                         ::testing::Values(KillCase{"LastDinoFrom30AtHealth10", 5, 4, 30.0f, 10, true, 10},
                                           KillCase{"LastDinoFromExactly25", 5, 4, 25.0f, 10, true, 10},
                                           KillCase{"LastDinoFrom20", 5, 4, 20.0f, 10, false, 0},
                                           KillCase{"LastDinoAtHealth11", 5, 4, 30.0f, 11, false, 1},
                                           KillCase{"NotTheLastFrom100", 5, 3, 100.0f, 10, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DroneShootingTest, AFailingDamageHookIsSwallowedAndTheShotStillCounts) {
    Creature target = dino(40.0f, 50);
    // The hook sits on the creature's root and throws while the damage is being reported. If the
    // exception cut the gun's work short, the shot count or the flesh effect would be missing
    // below.
    target.root->addComponent<FailingHook>();
    fireOnce();
    EXPECT_EQ(gun->shotsFired(), 1);
    EXPECT_TRUE(gun->FleshHit->isPlaying());
}

TEST_F(DroneShootingTest, AShotChestOpensThroughItsLastChildWithNoHitEffect) {
    eng::GameObject* chest = eng::GameObject::create("TreasureBOX");
    chest->transform().setPosition({0.0f, 0.0f, 30.0f});
    chest->addComponent<eng::BoxCollider>(glm::vec3(1.5f));
    chest->setLayer(eng::layers::kChest);
    // The order of creation matters: the icon comes first so that the object carrying the reward
    // is the chest's last child, which is the one the gun opens.
    eng::GameObject::create("TreasureIcon", &chest->transform());
    auto* effects = eng::GameObject::create("Chest", &chest->transform())->addComponent<game::BoxEffects>();
    effects->GetRewardAmount = 250;
    fireOnce();
    EXPECT_EQ(game::progress::read(game::progress::kCoins), 250);
    EXPECT_FALSE(gun->FleshHit->isPlaying());
    EXPECT_FALSE(gun->GroundHit->isPlaying());
    EXPECT_TRUE(gun->MuzzleFlash->isPlaying());
}

TEST_F(DroneShootingTest, GroundPlaysTheGroundEffectAtTheHitPoint) {
    eng::GameObject* rock = eng::GameObject::create("Rock");
    // The box is 1 m thick, so its near face is at 60.5 - 0.5 = 60, where the effect must appear,
    // and not at the rock's centre.
    rock->transform().setPosition({0.0f, 0.0f, 60.5f});
    rock->addComponent<eng::BoxCollider>(glm::vec3(10.0f, 10.0f, 1.0f));
    fireOnce();
    EXPECT_TRUE(gun->GroundHit->isPlaying());
    EXPECT_FALSE(gun->FleshHit->isPlaying());
    EXPECT_NEAR(gun->GroundHit->transform().position().z, 60.0f, 0.01f);
}

TEST_F(DroneShootingTest, TheCrosshairSitsOnTheHitFacingTheDroneScaledByDistance) {
    eng::GameObject* wall = eng::GameObject::create("Wall");
    // The near face is at 150, which is where the crosshair must sit.
    wall->transform().setPosition({0.0f, 0.0f, 150.5f});
    wall->addComponent<eng::BoxCollider>(glm::vec3(20.0f, 20.0f, 1.0f));
    engine.runFrame();
    eng::Transform& cross = *gun->CrossAir;
    EXPECT_NEAR(cross.position().z, 150.0f, 0.01f);
    EXPECT_NEAR(cross.localScale().x, 10.0f, 0.01f);
    EXPECT_EQ(cross.localScale().x, cross.localScale().z);
    EXPECT_LT(cross.forward().z, -0.999f); // facing back at the drone

    // It goes with the controls: hidden while they are (the kill camera hides the HUD).
    eng::findObjectOfType<eng::TouchControls>()->panel().setActive(false);
    engine.runFrame();
    EXPECT_FALSE(cross.gameObject().activeSelf());
    // The search is told to include inactive objects, because the panel was switched off just
    // above and a plain search could miss it.
    eng::findObjectOfType<eng::TouchControls>(true)->panel().setActive(true);
    engine.runFrame();
    EXPECT_TRUE(cross.gameObject().activeSelf());

    // A miss leaves it where it was.
    eng::destroy(wall);
    // Destruction is deferred, so the wall may still be hit in the first frame; the second is sure
    // to miss.
    engine.runFrames(2);
    EXPECT_NEAR(cross.position().z, 150.0f, 0.01f);
    EXPECT_FALSE(gun->hitThisFrame);
}

} // namespace
} // namespace drone_test

/*
 * Checks what a landed shot does: plain damage, the kill shot on the last creature that is handed
 * to a bullet, the hit sounds, and the opening of a chest. The fixture puts the weapon, the
 * shooting controller and the hit resolution on one rifle object. Most tests build a hit by hand
 * and pass it straight to the resolution, so no ray is cast; the last test fires the weapon
 * through the physics world instead. Results are read from the target's health and components, the
 * bullet found in the scene, the log and the saved coins.
 */
#include "combat/bullet.h"
#include "combat/player_shooting_controller.h"
#include "combat/shot_hit_resolution.h"
#include "combat_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "game/treasure_chest.h"
#include "platform/physics_layers.h"

namespace combat_test {
namespace {

class HitResolution : public CombatFixture {
protected:
    HitResolution() {
        // The null device lets sources play, and report that they are playing, without sound
        // hardware.
        engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
        eng::GameObject* rifle = eng::GameObject::create("Rifle");
        weapon = rifle->addComponent<eng::FirstPersonWeapon>();
        shooting = rifle->addComponent<game::PlayerShootingController>();
        shooting->bulletTemplate = bulletTemplate();
        // Below the 30 and more at which the kill-shot cases stand, so the bullet is launched
        // unless a test raises it.
        shooting->minDistanceToPlayAnimation = 20.0f;
        resolution = rifle->addComponent<game::ShotHitResolution>();
    }

    // Adds the source for the hit sounds to the manager. Play on awake is off, so isPlaying can
    // turn true only through a shot.
    game::GameManager& manager(int dinos, int deadDinos, int animals = 0, int deadAnimals = 0) {
        game::GameManager& gm = makeManager(dinos, deadDinos, animals, deadAnimals);
        auto* source = gm.gameObject().addComponent<eng::AudioSource>();
        source->setPlayOnAwake(false);
        gm.HeadShotAudioSource = source;
        return gm;
    }

    static std::shared_ptr<eng::AudioClip> clip() {
        return eng::AudioClip::create("shot", std::vector<std::int16_t>(44100, 1000));
    }

    // Calls the handler directly with a hit at the part's own position. No distance is filled in:
    // tests choose it by where they place the target, with the rifle left at its default position.
    void shoot(const eng::Transform& part, float damage) {
        eng::ShotHit hit;
        hit.object = &part.gameObject();
        hit.layer = part.gameObject().layer();
        hit.point = part.position();
        hit.damage = damage;
        resolution->onShotHit(*weapon, hit);
    }

    eng::Ref<eng::FirstPersonWeapon> weapon;
    eng::Ref<game::PlayerShootingController> shooting;
    eng::Ref<game::ShotHitResolution> resolution;
};

struct KillCase {
    const char* name;
    int dinos, deadDinos, animals, deadAnimals;
    int health;
    float damage;
    float distance;
    bool killShot;
    // For a kill shot this equals the starting health, because the damage travels with the bullet
    // and is not applied at the hit.
    int healthAfter;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes.
void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name;
}

class KillShotRule : public HitResolution, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KillShotRule, FreezesAndLaunchesOnlyTheLethalFarLastShot) {
    const KillCase& c = GetParam();
    manager(c.dinos, c.deadDinos, c.animals, c.deadAnimals);
    Creature target = makeCreature({0, 0, c.distance}, c.health);
    shoot(*target.body, c.damage);

    EXPECT_EQ(target.ai->health, c.healthAfter);
    // The kill-shot branch writes this line once, which makes the log a witness of the path taken.
    EXPECT_EQ(logged("Can get Headshots"), c.killShot ? 1 : 0);
    // A kill shot freezes the creature where it stands, with its AI and animator off and its agent
    // stopped, so that it holds still for the bullet.
    EXPECT_EQ(target.ai->enabled(), !c.killShot);
    EXPECT_EQ(target.root->getComponent<eng::Animator>()->enabled(), !c.killShot);
    if (c.killShot) {
        EXPECT_TRUE(target.root->getComponent<eng::NavMeshAgent>()->isStopped());
    }
    game::Bullet* bullet = eng::findObjectOfType<game::Bullet>();
    ASSERT_EQ(bullet != nullptr, c.killShot);
    // Cases without a kill shot get here with no bullet, as the assertion above demands, so the
    // details are checked only when there is one.
    if (bullet) {
        EXPECT_EQ(bullet->hitTransform.get(), target.body.get());
        EXPECT_EQ(bullet->damageAmt, c.damage);
        EXPECT_EQ(bullet->BloodParticle.get(), &weapon->fleshImpact->transform());
    }
}

// A kill shot needs one creature left, a distance above 25 and damage that covers the health. With
// 5 dinos and 4 dead, one is left; with 3 dead, two are. Exactly 25 is still too near, and 10
// damage on 11 health leaves 1. The animal level has three animals left, yet its dino count of 1 -
// 0 = 1 meets the rule. Damage loses its fraction: 9.9 counts as 9, so 20 becomes 11, where
// rounding would give 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, KillShotRule,
    ::testing::Values(KillCase{"LastOfFiveFromThirty", 5, 4, 0, 0, 10, 10.0f, 30.0f, true, 10},
                      KillCase{"ExactlyTwentyFiveIsNotFar", 5, 4, 0, 0, 10, 10.0f, 25.0f, false, 0},
                      KillCase{"HealthElevenIsNotLethal", 5, 4, 0, 0, 11, 10.0f, 30.0f, false, 1},
                      KillCase{"ThreeOfFiveDeadIsNotLast", 5, 3, 0, 0, 10, 10.0f, 100.0f, false, 0},
                      KillCase{"AnimalLevelPassesThroughTheDinoCounter", 1, 0, 4, 1, 10, 10.0f, 60.0f, true,
                               10},
                      KillCase{"DamageTruncated", 5, 0, 0, 0, 20, 9.9f, 10.0f, false, 11}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs four combinations of layer and assigned clip. Layer 19 is the head and wants HeadShot,
// layer 6 the body and wants BodyShot, so sound is expected only when the one assigned clip fits
// the part hit.
TEST_F(HitResolution, KillShotPlaysTheClipOfTheLayerHit) {
    for (const int layer : {19, 6}) {
        for (const bool headClipOnly : {true, false}) {
            game::GameManager& gm = manager(1, 0);
            (headClipOnly ? gm.HeadShot : gm.BodyShot) = clip();
            Creature target = makeCreature({0, 0, 40}, 10);
            // The counts below are per round, so lines from the previous round have to go.
            log.clear();
            shoot(layer == 19 ? *target.head : *target.body, 10.0f);
            const bool expectSound = headClipOnly == (layer == 19);
            EXPECT_EQ(gm.HeadShotAudioSource->isPlaying(), expectSound) << "layer " << layer;
            EXPECT_EQ(logged("In the Case"), layer == 19 ? 1 : 0);
            // Both objects go before the next round, so that it finds its own manager and creature
            // and not these.
            eng::destroyImmediate(&gm.gameObject());
            eng::destroyImmediate(target.root.get());
        }
    }
}

TEST_F(HitResolution, PlainHitPlaysNoSound) {
    game::GameManager& gm = manager(5, 0);
    // With the clip assigned, silence shows that the hit was not a kill shot, and not that there
    // was nothing to play.
    gm.HeadShot = clip();
    Creature target = makeCreature({0, 0, 40}, 100);
    shoot(*target.head, 10.0f);
    EXPECT_EQ(target.ai->health, 90);
    EXPECT_FALSE(gm.HeadShotAudioSource->isPlaying());
}

TEST_F(HitResolution, KillShotTooCloseForTheBulletFreezesWithoutDamage) {
    manager(1, 0);
    shooting->minDistanceToPlayAnimation = 50.0f; // wider than the gate: a scene error this shows
    // At 30 the target is past the 25 of the kill-shot rule but short of the 50 the bullet needs.
    // The creature is frozen, no bullet starts, and its health stays at 10.
    Creature target = makeCreature({0, 0, 30}, 10);
    shoot(*target.head, 10.0f);
    EXPECT_FALSE(target.ai->enabled());
    EXPECT_EQ(target.ai->health, 10);
    EXPECT_EQ(eng::findObjectOfType<game::Bullet>(), nullptr);
}

// A self-driven creature: no creature-AI component, its own behaviour takes the shot.
class ShotTaker : public eng::Component, public eng::ShotReceiver {
public:
    // A running sum, so a shot delivered twice would show as 1000 instead of 500.
    float taken = 0.0f;
    void receiveShot(const eng::ShotHit& hit) override { taken += hit.damage; }
};

TEST_F(HitResolution, ACreatureWithoutCreatureAiTakesEvenALethalFarLastShotItself) {
    manager(1, 0);
    // As the scene's wildlife stands: under a group root of its own, the collider a child of its body.
    eng::GameObject* group = eng::GameObject::create("Wildlife");
    eng::GameObject* root = eng::GameObject::create("Roamer", &group->transform());
    root->transform().setPosition({0, 0, 60});
    auto* taker = root->addComponent<ShotTaker>();
    eng::GameObject* body = eng::GameObject::create("Body", &root->transform());
    eng::GameObject* head = eng::GameObject::create("Head", &body->transform());
    head->setLayer(eng::layers::kCreatureHead);
    // The hit lands on the head, two levels below the component that takes the shot. The topmost
    // object is the group, which has no receiver, so a lookup that jumped to the root would miss
    // it. Count and distance would both allow a kill shot here.
    shoot(head->transform(), 500.0f);
    EXPECT_FLOAT_EQ(taker->taken, 500.0f);
    EXPECT_EQ(logged("Can get Headshots"), 0);
    EXPECT_EQ(eng::findObjectOfType<game::Bullet>(), nullptr);
}

TEST_F(HitResolution, ChestHitOpensTheSecondToLastChild) {
    eng::GameObject* lid = eng::GameObject::create("ChestCollider");
    lid->setLayer(eng::layers::kChest);
    // Of the three children the second to last is index 1, the chest worth 40. The last one also
    // has a reward, so picking the wrong child would show as 1000 coins.
    eng::GameObject::create("First", &lid->transform());
    auto* chest = eng::GameObject::create("Chest", &lid->transform())->addComponent<game::BoxEffects>();
    chest->GetRewardAmount = 40;
    auto* last = eng::GameObject::create("Last", &lid->transform())->addComponent<game::BoxEffects>();
    last->GetRewardAmount = 1000;
    shoot(lid->transform(), 10.0f);
    EXPECT_EQ(eng::Prefs::getInt("Coins"), 40);
}

TEST_F(HitResolution, InstalledOnTheWeaponItResolvesRealShots) {
    engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    // Five creatures are left, so this shot takes the plain damage path: 100 - 30 = 70.
    manager(5, 0);
    Creature target = makeCreature({0, 0, 10}, 100);
    target.head->gameObject().addComponent<eng::BoxCollider>(glm::vec3(1.0f));
    auto* view = eng::GameObject::create("View")->addComponent<eng::Camera>();
    // The camera stands at its default pose and the target 10 ahead on z, so the shot goes into
    // the head's box. The test never connects the resolution to the weapon: sharing the rifle
    // object has to be enough.
    weapon->viewCamera = view;
    eng::GunStats gun;
    gun.damage = 30.0f;
    weapon->guns = {gun};
    engine.runFrame();
    ASSERT_TRUE(weapon->tryFire());
    EXPECT_EQ(target.ai->health, 70);
    EXPECT_EQ(logged("In the Case"), 1);
}

} // namespace
} // namespace combat_test

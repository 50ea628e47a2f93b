/*
 * Checks how a creature reacts to damage and death inside a running mission. The tests start a
 * mission through the shared fixture, fetch a creature by level and slot, and either call its
 * damage and death component directly or let a frame run. Results are then read from the creature
 * itself and from the game manager, which owns the skull effect and the player.
 */
#include "mission_fixture.h"

#include "engine/render/particle_effect.h"

namespace game_test {
namespace {

using game::Mode;

using DamageDeathManager = MissionFixture;

TEST_F(DamageDeathManager, DeathPlaysTheSkullMovesToTheRayLayerAndRemovesTheCreature) {
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {2}}, [](game::GameManager& m) {
        m.Skull_Particle =
            eng::GameObject::create("Skull")->addComponent<eng::ParticleEffect>(eng::ParticlePreset::Skull);
    });
    eng::CreatureAI* ai = creature(0, 0);
    // The child is here to show that the layer change reaches the creature's children and not just
    // its root.
    eng::GameObject* part = eng::GameObject::create("Head", &ai->transform());
    const glm::vec3 where = ai->transform().position();

    ai->getComponent<game::Damage_Death_Manager>()->OnDeath();
    EXPECT_EQ(ai->gameObject().layer(), 2);
    EXPECT_EQ(part->layer(), 2);
    EXPECT_EQ(gm().Skull_Particle->transform().position(), where);
    EXPECT_TRUE(gm().Skull_Particle->isPlaying());

    // The reference turns false once the object is destroyed, which a raw pointer could not show.
    // The two waits, 3.9 s and then 0.2 s more, bracket a removal about 4 s after death.
    const eng::Ref<eng::GameObject> body = &ai->gameObject();
    runSeconds(3.9);
    EXPECT_TRUE(body);
    runSeconds(0.2);
    EXPECT_FALSE(body);
}

struct DamageCase {
    Mode mode;
    bool turnsOnPlayer;
};

class DamageReaction : public MissionFixture, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageReaction, TurnsOnThePlayerOrClearsTheReactionKeepingHealth) {
    const DamageCase c = GetParam();
    startMission({.mode = c.mode, .targetsPerLevel = {1}});
    eng::CreatureAI* ai = creature(0, 0);
    ai->kind.health = 100;
    // Health starts at 40, below the kind's 100, so a reaction that refilled it would show up as
    // 100.
    ai->health = 40;
    ai->getComponent<game::Damage_Death_Manager>()->OnDamage();
    EXPECT_EQ(ai->health, 40);
    EXPECT_EQ(ai->combatTarget(), c.turnsOnPlayer ? gm().player.get() : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, DamageReaction,
                         ::testing::Values(DamageCase{Mode::Animal_Mode, true},
                                           DamageCase{Mode::Dino_Mode, true},
                                           DamageCase{Mode::Drone_Mode, false},
                                           DamageCase{Mode::Safari_Mode, false}));

TEST_F(DamageDeathManager, KeepsTheMarkerOfItsLastChildShown) {
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {1}});
    eng::Transform& root = creature(0, 0)->transform();
    // Body comes first so that the health bar is the last child; code that took the first child
    // would miss the marker. Both are added after the mission has started, so the marker has to be
    // found while frames run.
    eng::GameObject::create("Body", &root);
    eng::GameObject* bar = eng::GameObject::create("HealthBar", &root);
    eng::GameObject* marker = eng::GameObject::create("Display", &bar->transform());
    marker->setActive(false);
    engine.runFrame();
    EXPECT_TRUE(marker->activeSelf());
}

} // namespace
} // namespace game_test

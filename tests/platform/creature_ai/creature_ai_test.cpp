/*
 * Runs creatures against a standing player on a flat navmesh and checks what they notice, how they
 * move, attack, take damage and die. The fixture builds the world once per test; tests then spawn
 * a creature, let frames pass and read its state, its components and the player's hit points.
 * Damage reaches a creature through damage(), through health written directly, or through a
 * weapon's shot, and the hook components record what it reports back. Distances are picked around
 * the sight and attack ranges of the two kinds below, so changing those numbers can change what a
 * test proves.
 */
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/creature_ai/creature_ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/text_3d.h"
#include "engine/ui/ui_modal_panel.h"
#include "platform/hunt_gate.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Counts the hooks the way the game's per-creature component receives them.
class HookCounter : public eng::Component, public eng::CreatureEvents {
public:
    int damages = 0;
    int deaths = 0;
    // Stays empty until the first hook call, so a test can tell "never called" from a health of 0.
    std::optional<int> healthAtDamage;
    void OnDamage() override {
        ++damages;
        // Read inside the hook, because the order matters: the health must already be lowered when
        // OnDamage runs.
        healthAtDamage = getComponent<eng::CreatureAI>()->health;
    }
    void OnDeath() override { ++deaths; }
};

// What the drone and safari missions do on every hit: clear the reaction, keep the damage.
class ResetOnDamage : public eng::Component, public eng::CreatureEvents {
public:
    int deaths = 0;
    // reset() restores full health, so the value is saved before it and written back after. With
    // 90 health and a hit of 50 the hook sees 40, the reset makes it 90, and the last line makes
    // it 40 again.
    void OnDamage() override {
        auto* ai = getComponent<eng::CreatureAI>();
        const int kept = ai->health;
        ai->reset();
        ai->health = kept;
    }
    void OnDeath() override { ++deaths; }
};

// The standard opponent. Tests use its numbers directly: 90 health for the damage sums, 30 m of
// sight for being noticed or not, and 8 damage about once a second for the player's losses.
eng::CreatureKind raptor() {
    eng::CreatureKind k;
    k.name = "Raptor";
    k.shape = eng::CreatureShape::Biped;
    k.health = 90;
    k.walkSpeed = 2.0f;
    k.runSpeed = 7.0f;
    k.sightRange = 30.0f;
    k.attackRange = 2.5f;
    k.attackDamage = 8.0f;
    k.attackInterval = 1.0f;
    return k;
}

// Starts from the raptor, so whatever is not changed here stays the same, such as the run speed of
// 7 that the flight test needs to gain distance.
eng::CreatureKind deer() {
    eng::CreatureKind k = raptor();
    k.name = "Deer";
    k.aggressive = false;
    k.shape = eng::CreatureShape::Quadruped;
    k.health = 40;
    k.sightRange = 25.0f;
    return k;
}

// Adds a square of two triangles at height 0. Indices count from the vertices already present, so
// the soup need not be empty. Both triangles are wound so that their normals point up; for the
// first, the edges (0, 0, 2h) and (2h, 0, 2h) have a cross product along +Y.
void addFloor(eng::TriangleSoup& s, float half) {
    const auto base = static_cast<std::uint32_t>(s.vertices.size());
    // One vertex at a time: GCC 12 at -O3 misreads an initializer-list insert into an empty vector as
    // an overflow (-Wstringop-overflow).
    for (const glm::vec3& v : {glm::vec3(-half, 0, -half), glm::vec3(-half, 0, half),
                               glm::vec3(half, 0, half), glm::vec3(half, 0, -half)}) {
        s.vertices.push_back(v);
    }
    s.indices.insert(s.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// An 80 x 80 m flat navmesh, a player standing at the origin, saved progress in memory.
class CreatureTest : public ::testing::Test,
                     protected test_support::TestEngine<eng::PhysicsWorld, eng::NavSystem> {
protected:
    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
    eng::NavSystem& nav = system<eng::NavSystem>();
    eng::FirstPersonPlayer* player = nullptr;

    // Order matters: the navmesh is built and handed over before anything that walks on it is
    // spawned. The error text is read before the data is moved away.
    CreatureTest() {
        eng::TriangleSoup floor;
        addFloor(floor, 40.0f);
        eng::NavMeshBuildSettings settings;
        settings.tileSize = 32;
        eng::NavMeshData data = eng::buildNavMesh(floor, {}, settings);
        EXPECT_TRUE(data.ok()) << data.error;
        EXPECT_TRUE(nav.setNavMesh(std::move(data)));
        player = eng::GameObject::create("Player")->addComponent<eng::FirstPersonPlayer>();
    }

    // Checks at once that the agent found the navmesh, so a bad start position fails here and not
    // later as a creature that won't move. Positions must lie within 40 m of the origin on each
    // axis.
    eng::CreatureAI* spawn(const eng::CreatureKind& kind, glm::vec3 at) {
        eng::CreatureAI* ai = eng::spawnCreature(kind, at, nullptr);
        EXPECT_TRUE(ai->getComponent<eng::NavMeshAgent>()->isOnNavMesh());
        return ai;
    }

    float distanceToPlayer(const eng::CreatureAI& ai) const {
        return glm::distance(ai.transform().position(), player->transform().position());
    }

    // Runs until cond holds or the time is up; returns the seconds it took (or the limit).
    template <class Cond>
    float runUntil(float seconds, Cond cond) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (cond()) {
                return static_cast<float>(frame) / 60.0f;
            }
            engine.runFrame();
        }
        return seconds;
    }
};

TEST_F(CreatureTest, AggressiveCreatureNoticesChasesAndHurtsAStandingPlayer) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    const int vibrationsBefore = eng::Device::current().vibrateCount();
    const float reached = runUntil(8.0f, [&] { return ai->state() == eng::CreatureState::Attack; });
    // From 20 m to the attack range of 2.5 m is 17.5 m, about 2.5 s at the run speed of 7; the 6 s
    // leave room for noticing the player and speeding up.
    EXPECT_LT(reached, 6.0f) << "never closed in; ended " << distanceToPlayer(*ai) << " m away";
    // The margin of 0.3 m allows for the creature not stopping exactly at its range.
    EXPECT_LE(distanceToPlayer(*ai), raptor().attackRange + 0.3f);
    EXPECT_TRUE(ai->getComponent<eng::Animator>()->getBool("Attack"));

    runUntil(3.0f, [] { return false; });
    EXPECT_GE(player->hitsTaken(), 2);
    // The exact number of attacks is left open, but each must cost exactly 8: three hits, for
    // example, leave 76.
    EXPECT_FLOAT_EQ(player->hitPoints, 100.0f - 8.0f * static_cast<float>(player->hitsTaken()));
    EXPECT_EQ(player->lastAttacker(), &ai->transform());
    // Counted as a difference, because the device's counter may not start at zero; there must be
    // one vibration for each hit taken.
    EXPECT_EQ(eng::Device::current().vibrateCount() - vibrationsBefore, player->hitsTaken());
}

TEST_F(CreatureTest, AttacksDoNotVibrateWhenVibrationIsOff) {
    prefs.setInt("Vibration", 0);
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 2.0f});
    const int vibrationsBefore = eng::Device::current().vibrateCount();
    runUntil(3.0f, [] { return false; });
    // Shows that attacks really happened and hurt the player, without which an unchanged vibration
    // count would prove nothing.
    EXPECT_GE(ai->attacksMade(), 2);
    EXPECT_LT(player->hitPoints, 100.0f);
    EXPECT_EQ(eng::Device::current().vibrateCount(), vibrationsBefore);
}

TEST_F(CreatureTest, PlayerOutOfSightOrAiOffIsLeftAlone) {
    // At 36 m this one is beyond the 30 m sight range but still on the floor, which ends at 40 m.
    eng::CreatureAI* far = spawn(raptor(), {0.0f, 0.0f, 36.0f});
    // At 3 m it would notice and attack at once, so only the disabled AI can account for its
    // staying put.
    eng::CreatureAI* off = spawn(raptor(), {3.0f, 0.0f, 0.0f});
    off->setAiEnabled(false);
    runUntil(4.0f, [] { return false; });
    EXPECT_EQ(far->state(), eng::CreatureState::Wander);
    EXPECT_EQ(player->hitsTaken(), 0);
    EXPECT_EQ(off->attacksMade(), 0);
    EXPECT_NEAR(glm::distance(off->transform().position(), glm::vec3(3.0f, 0.0f, 0.0f)), 0.0f, 0.2f);
}

// The hunt gate holds a raptor at arm's length from the player: first a modal panel, then a holder;
// once both are gone it attacks.
TEST_F(CreatureTest, WhileTheHuntIsOffNothingIsNoticedOrAttacked) {
    // Well inside the sight range, so that only the gate can keep it from chasing.
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 6.0f});
    eng::GameObject* panel = eng::GameObject::create("Briefing");
    panel->addComponent<eng::ModalPanel>();
    runUntil(2.0f, [] { return false; });
    EXPECT_FALSE(eng::HuntGate::huntOn());
    EXPECT_NEAR(distanceToPlayer(*ai), 6.0f, 0.2f);

    panel->setActive(false);
    // The hook component serves here only as something that can own a hold; its counters are not
    // read.
    auto* holder = eng::GameObject::create("Sweep")->addComponent<HookCounter>();
    eng::HuntGate::hold(*holder);
    runUntil(2.0f, [] { return false; });
    EXPECT_NEAR(distanceToPlayer(*ai), 6.0f, 0.2f);
    EXPECT_EQ(ai->attacksMade(), 0);
    EXPECT_FALSE(ai->getComponent<eng::Animator>()->getBool("Walk"));

    eng::destroy(&holder->gameObject()); // a holder that goes takes its hold with it
    // Waits for an attack actually made and not just for the state, so the whole way from noticing
    // to striking must work again after the hold ends.
    const float reached = runUntil(4.0f, [&] { return ai->attacksMade() > 0; });
    EXPECT_LT(reached, 3.0f);
    EXPECT_TRUE(eng::HuntGate::huntOn());
}

TEST_F(CreatureTest, PassiveCreatureFleesFromThePlayer) {
    eng::CreatureAI* ai = spawn(deer(), {0.0f, 0.0f, 8.0f});
    runUntil(3.0f, [] { return false; });
    EXPECT_EQ(ai->state(), eng::CreatureState::Flee);
    // It starts 8 m away and can run 21 m in 3 s, so passing 20 m means it fled steadily and
    // nearly straight away.
    EXPECT_GT(distanceToPlayer(*ai), 20.0f);
    EXPECT_EQ(player->hitsTaken(), 0);
}

TEST_F(CreatureTest, DamageCallsOnDamageEveryTimeAndOnDeathOnceAtZero) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    auto* hooks = ai->gameObject().addComponent<HookCounter>();
    ai->damage(30, eng::AttackerKind::Player, nullptr, 100.0f, false);
    EXPECT_EQ(ai->health, 60);
    EXPECT_EQ(hooks->damages, 1);
    EXPECT_EQ(hooks->healthAtDamage, 60); // OnDamage sees the lowered health
    EXPECT_EQ(hooks->deaths, 0);
    EXPECT_EQ(ai->state(), eng::CreatureState::Wander); // the flinch shows from the next frame
    engine.runFrame();
    EXPECT_EQ(ai->state(), eng::CreatureState::Flinch);
    EXPECT_TRUE(ai->getComponent<eng::NavMeshAgent>()->isStopped());

    // A negative amount does not heal: health stays at 60. The call still counts as a hit, so
    // OnDamage runs again.
    ai->damage(-5, eng::AttackerKind::Environment, nullptr, 0.0f, false);
    EXPECT_EQ(ai->health, 60);
    EXPECT_EQ(hooks->damages, 2);
    // The hit is larger than the 60 points left; health stops at 0 instead of going to -40, and
    // the death is reported within the call.
    ai->damage(100, eng::AttackerKind::Player, nullptr, 100.0f, true);
    EXPECT_EQ(ai->health, 0);
    EXPECT_TRUE(ai->isDead());
    EXPECT_EQ(hooks->damages, 3);
    EXPECT_EQ(hooks->deaths, 1);
    // A dead creature ignores further hits, so neither counter moves. The 1.5 s that follow give
    // the body time to drop and would expose a death reported a second time by a later frame.
    ai->damage(10, eng::AttackerKind::Player, nullptr, 100.0f, false);
    engine.runFrames(90);
    EXPECT_EQ(hooks->damages, 3);
    EXPECT_EQ(hooks->deaths, 1);
    auto* anim = ai->getComponent<eng::Animator>();
    EXPECT_TRUE(anim->getBool("isDead"));
    EXPECT_TRUE(ai->getComponent<eng::CreatureRagdoll>()->fallen()); // the body dropped as a ragdoll
    EXPECT_FALSE(ai->getComponent<eng::NavMeshAgent>()->hasPath());
}

TEST_F(CreatureTest, AResetInsideOnDamageKeepsTheHitAndStillKillsAtZero) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 10.0f});
    auto* hooks = ai->gameObject().addComponent<ResetOnDamage>();
    ai->damage(50, eng::AttackerKind::Player, nullptr, 100.0f, false);
    engine.runFrame();
    EXPECT_EQ(ai->health, 40);
    EXPECT_NE(ai->state(), eng::CreatureState::Flinch); // the reaction was cleared
    // The hardest order: the hit lowers health from 40 to 0, the hook resets the creature to 90
    // and then writes 0 back. Death must therefore be decided from the health after the hook has
    // run, or the reset would save the creature.
    ai->damage(40, eng::AttackerKind::Player, nullptr, 100.0f, false);
    EXPECT_TRUE(ai->isDead());
    EXPECT_EQ(hooks->deaths, 1);
}

TEST_F(CreatureTest, FrozenForTheKillCameraItStaysPutThenDiesWhenTheBulletLands) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 15.0f});
    auto* hooks = ai->gameObject().addComponent<HookCounter>();
    engine.runFrames(30); // it has seen the player and runs at it
    // An assertion, since freezing a creature that is not running would make the checks below pass
    // for nothing.
    ASSERT_EQ(ai->state(), eng::CreatureState::Chase);
    auto* anim = ai->getComponent<eng::Animator>();
    auto* agent = ai->getComponent<eng::NavMeshAgent>();
    // Three separate switches: the animator holds the pose, the AI stops deciding, and the agent
    // stops moving along its path. The creature was in full chase, so leaving it moving would show
    // within the 60 frames.
    anim->setEnabled(false);
    ai->setEnabled(false);
    agent->setStopped(true);
    const glm::vec3 frozenAt = ai->transform().position();
    engine.runFrames(60);
    EXPECT_LT(glm::distance(ai->transform().position(), frozenAt), 0.05f);
    EXPECT_EQ(player->hitsTaken(), 0);
    // Only the animator and the AI are switched on again; the agent stays stopped. The hit must
    // kill at once, and the body must fall where it was frozen instead of sliding on.
    anim->setEnabled(true);
    ai->setEnabled(true);
    ai->damage(500, eng::AttackerKind::Player, nullptr, 100.0f, false);
    EXPECT_EQ(hooks->deaths, 1);
    engine.runFrames(90);
    EXPECT_TRUE(ai->getComponent<eng::CreatureRagdoll>()->fallen());
    EXPECT_LT(glm::distance(ai->transform().position(), frozenAt), 0.05f);
}

TEST_F(CreatureTest, HealthSetToZeroByTheGameKillsOnTheNextFrame) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    auto* hooks = ai->gameObject().addComponent<HookCounter>();
    // No damage() call is made, so the creature has to find out by itself in its update. That
    // counts as a death, with OnDeath called once, but not as a hit, so OnDamage stays silent.
    ai->health = 0;
    engine.runFrames(2);
    EXPECT_TRUE(ai->isDead());
    EXPECT_EQ(hooks->deaths, 1);
    EXPECT_EQ(hooks->damages, 0);
}

TEST_F(CreatureTest, ResetClearsTheReactionAndRestoresHealth) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    eng::GameObject* decoy = eng::GameObject::create("Decoy");
    // A target is set first so the test can show that the reset also forgets whom the creature was
    // turned on.
    ai->setCombatTarget(decoy);
    EXPECT_EQ(ai->combatTarget(), decoy);
    ai->damage(200, eng::AttackerKind::Player, nullptr, 100.0f, false);
    // Half a second lets the death get under way, so that a progress of 0 after the reset means it
    // was really wound back.
    engine.runFrames(30);
    ASSERT_TRUE(ai->isDead());
    ai->reset();
    EXPECT_FALSE(ai->isDead());
    EXPECT_EQ(ai->health, 90);
    EXPECT_EQ(ai->combatTarget(), nullptr);
    EXPECT_FLOAT_EQ(ai->getComponent<eng::Animator>()->deathProgress(), 0.0f);
    // The game keeps the damage across a reset by writing the health back; the creature lives on.
    ai->damage(10, eng::AttackerKind::Player, nullptr, 100.0f, false);
    const int kept = ai->health;
    ai->reset();
    ai->health = kept;
    // Health must still be 80 after some frames: writing back a value above zero neither brings
    // the flinch back nor kills.
    engine.runFrames(5);
    EXPECT_EQ(ai->health, 80);
    EXPECT_NE(ai->state(), eng::CreatureState::Flinch);
}

TEST_F(CreatureTest, CombatTargetMakesACreatureTurnOnItFromAnyDistance) {
    // Beyond the 30 m sight range, where the creature would otherwise just wander; about 35.5 m at
    // speed 7 take a little over 5 s, well under the limit.
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 38.0f});
    ai->setCombatTarget(&player->gameObject());
    const float reached = runUntil(10.0f, [&] { return ai->state() == eng::CreatureState::Attack; });
    EXPECT_LT(reached, 10.0f);
}

TEST_F(CreatureTest, ModelHasLayeredCollidersASkeletonAndTheHealthBarLast) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    eng::Transform& root = ai->transform();
    // The order of the children is a contract: other code, including the tests below, reaches the
    // parts by index. The model comes first, then the sphere collider, then the box collider, and
    // the health bar is last however many children lie between.
    ASSERT_GE(root.childCount(), 4);
    EXPECT_EQ(root.child(0)->gameObject().name(), "Model");
    EXPECT_EQ(root.child(1)->gameObject().layer(), 19);
    EXPECT_NE(root.child(1)->gameObject().getComponent<eng::SphereCollider>(), nullptr);
    EXPECT_EQ(root.child(2)->gameObject().layer(), 6);
    EXPECT_NE(root.child(2)->gameObject().getComponent<eng::BoxCollider>(), nullptr);
    eng::Transform* bar = root.child(root.childCount() - 1);
    EXPECT_NE(bar->gameObject().getComponent<eng::CreatureHealthBar>(), nullptr);
    EXPECT_FALSE(bar->child(0)->gameObject().activeSelf()); // the detail display waits for the game
    EXPECT_GE(ai->getComponent<eng::Animator>()->boneCount(), 18);
    EXPECT_GE(ai->getComponent<eng::Animator>()->legCount(), 2);
}

TEST_F(CreatureTest, HealthBarShrinksWithHealthShowsTheNumbersAndHidesAtDeath) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    // Looked up from the end, because only the bar's last place is fixed, not its index.
    eng::Transform* bar = ai->transform().child(ai->transform().childCount() - 1);
    eng::Transform* fill = bar->find("Fill");
    ASSERT_NE(fill, nullptr);
    bar->child(0)->gameObject().setActive(true); // as the game does in the dinosaur modes
    ai->damage(45, eng::AttackerKind::Player, nullptr, 100.0f, false);
    engine.runFrame();
    // 45 of 90 points are left, so the fill is scaled to half its width.
    EXPECT_NEAR(fill->localScale().x, 0.5f, 1e-4f);
    EXPECT_EQ(bar->child(0)->gameObject().getComponent<eng::Text3D>()->text, "Raptor 45/90");
    // The second hit takes the last 45 points, and the bar must be gone by the next frame.
    ai->damage(45, eng::AttackerKind::Player, nullptr, 100.0f, false);
    engine.runFrame();
    EXPECT_FALSE(bar->gameObject().activeSelf());
}

TEST_F(CreatureTest, RifleShotWithoutHandlerDamagesTheCreatureThroughItsHead) {
    eng::CreatureAI* ai = spawn(raptor(), {0.0f, 0.0f, 20.0f});
    // Keeps the creature from walking off, so that the head position read below is still right
    // when the shot is fired.
    ai->setAiEnabled(false);
    engine.runFrame();
    const glm::vec3 head = ai->transform().child(1)->position();
    eng::GameObject* view = eng::GameObject::create("View");
    // The view has the same height as the head, 25 m further along Z, so the shot runs level and
    // meets the head's collider from the front.
    view->transform().setPosition({0.0f, head.y, 45.0f}); // in front of it: it faces +Z
    view->transform().lookAt(head);
    auto* weapon = view->addComponent<eng::FirstPersonWeapon>();
    weapon->viewCamera = view->addComponent<eng::Camera>();
    eng::GunStats gun;
    gun.damage = 34.9f;
    // Without spread the shot goes exactly where the view looks, so the result is the same on
    // every run.
    gun.spread = 0.0f;
    weapon->guns = {gun};
    engine.runFrame();
    ASSERT_TRUE(weapon->tryFire());
    // Asserted before the first element is read; exactly one hit also means that the shot is not
    // counted again for the body behind the head.
    ASSERT_EQ(weapon->lastHits().size(), 1u);
    EXPECT_EQ(weapon->lastHits()[0].layer, 19);
    // 34.9 becomes 34, leaving 56; rounding to the nearest whole number would leave 55.
    EXPECT_EQ(ai->health, 90 - 34); // whole hit points, truncated
}

} // namespace

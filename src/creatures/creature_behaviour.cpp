/*
 * Carries the steps the creature behaviours have in common, as free functions and as members of
 * their base class. A behaviour's frame starts in playerThisFrame, which runs the behaviour's own
 * death step in place of the rest once Health is gone. Otherwise the frame goes on to the wander
 * timer, the looks and the attack counter, whose result leads to hurtPlayer. The death step runs
 * again each frame until the object is removed, so the reward, the cry and the removal each sit
 * behind a flag.
 */
#include "creatures/creature_behaviour.h"

#include "combat/enemy_controller.h"
#include "engine/anim/animator.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/saved_progress.h"
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_ragdoll.h"

#include <cmath>

namespace game {

void setLookParameters(eng::Animator* anim, CreatureLook look) {
    if (!anim) {
        return;
    }
    anim->setBool(kWalkParameter, look == CreatureLook::Walking);
    anim->setBool(kAttackParameter, look == CreatureLook::Attacking);
    anim->setBool(kIdleParameter, look == CreatureLook::Idle);
    anim->setBool(kDeadParameter, look == CreatureLook::Dead);
}

void showLookObjects(eng::GameObject* footStep, eng::GameObject* attack, eng::GameObject* idle,
                     CreatureLook look) {
    const auto show = [](eng::GameObject* object, bool active) {
        // Only on a change: activating an object restarts the sound it carries.
        if (object && object->activeSelf() != active) {
            object->setActive(active);
        }
    };
    show(footStep, look == CreatureLook::Walking);
    show(attack, look == CreatureLook::Attacking);
    show(idle, look == CreatureLook::Idle);
}

// Dead matches none of the three comparisons in showLookObjects, so each set object is switched
// off.
void hideLookObjects(eng::GameObject* footStep, eng::GameObject* attack, eng::GameObject* idle) {
    showLookObjects(footStep, attack, idle, CreatureLook::Dead);
}

// The wrap test comes before the addition, so a value just past the limit survives for the
// caller's own test in the same frame: 14.99 + 0.02 gives 15.01, which a 15-second pick sees, and
// the next call zeroes it. Adding first and then wrapping would hide that value from the walkers.
void advanceWanderTimer(float& timeToMove) {
    if (timeToMove > kWanderTimerWrap) {
        timeToMove = 0.0f;
    }
    timeToMove += eng::Time::deltaTime();
}

bool countAttackFrame(float& time) {
    // From 0, frames 1 to 101 raise the counter to 101; frame 102 finds 101 above 100, resets it
    // and reports the bite.
    if (time <= kAttackFrames) {
        time += 1.0f;
        return false;
    }
    time = 0.0f;
    return true;
}

eng::GameObject* findPlayerObject() {
    auto* body = eng::findObjectOfType<eng::FirstPersonPlayer>();
    return body ? &body->gameObject() : nullptr;
}

bool payDeathReward(bool& CoinsSet) {
    if (CoinsSet) {
        return false;
    }
    progress::add(progress::kCoins, kCreatureDeathReward);
    CoinsSet = true;
    return true;
}

void CreatureBehaviour::hurtPlayer(eng::FirstPersonPlayer* body, float amount) {
    if (!body) {
        return;
    }
    // Hit points are compared around the call, so the counters record what was really lost, not
    // the amount asked for. The vibration below does not depend on a loss.
    const float before = body->hitPoints;
    body->applyDamage(amount, nullptr, false);
    if (body->hitPoints < before) {
        ++m_bitesLanded;
        m_damageDealt += before - body->hitPoints;
    }
    if (progress::read(progress::kVibration) == 1) {
        eng::Device::current().vibrate();
    }
}

// Must be called before the caller sets its following flag, or no notice is ever counted.
void CreatureBehaviour::noteNoticed(bool wasFollowing) {
    if (!wasFollowing) {
        ++m_timesNoticed;
    }
}

eng::GameObject* CreatureBehaviour::pickWaypoint(const std::vector<eng::Ref<eng::GameObject>>& waypoints) {
    if (waypoints.empty()) {
        if (!m_waypointErrorLogged) {
            m_waypointErrorLogged = true;
            eng::log::error(eng::cat(gameObject().name(), " (", typeName(),
                                     "): WayPoint is empty; the creature stays where it is"));
        }
        return nullptr;
    }
    // The upper bound has to be exclusive: three waypoints must give index 0, 1 or 2.
    const int index = eng::Device::current().random().range(0, static_cast<int>(waypoints.size()));
    return waypoints[static_cast<std::size_t>(index)].get();
}

// The search is repeated on each call while Player is unset, so a player who appears later is
// picked up; only the error is limited to once.
eng::GameObject* CreatureBehaviour::requirePlayer(eng::Ref<eng::GameObject>& Player) {
    if (!Player) {
        Player = findPlayerObject();
    }
    if (!Player && !m_playerErrorLogged) {
        m_playerErrorLogged = true;
        eng::log::error(eng::cat(gameObject().name(), " (", typeName(),
                                 "): the scene has no first-person player; the creature waits for one"));
    }
    return Player.get();
}

void CreatureBehaviour::scheduleRemoval() {
    if (!m_removalScheduled) {
        // This flag is also what dead() reports.
        m_removalScheduled = true;
        eng::destroy(&gameObject(), kCreatureRemoveDelay);
    }
}

void CreatureBehaviour::faceUpright(const glm::vec3& point) {
    const glm::vec3 to = point - transform().position();
    // With the point straight above or below there is no heading to take; atan2 of two zeros would
    // snap the creature to 0 degrees, so it keeps its present one.
    if (std::abs(to.x) + std::abs(to.z) < 1.0e-4f) {
        return;
    }
    // The argument order x, z makes +z the zero heading: an offset of (3, 0, 0) gives 90 degrees,
    // (0, 0, 5) gives 0.
    transform().setEulerAngles({0.0f, glm::degrees(std::atan2(to.x, to.z)), 0.0f});
}

void CreatureBehaviour::findAnimatorAndPlayer(eng::Ref<eng::Animator>& anim,
                                              eng::Ref<eng::GameObject>& Player) {
    anim = getComponent<eng::Animator>();
    if (!Player) {
        Player = findPlayerObject();
    }
}

void CreatureBehaviour::startWalker(bool& CoinsSet, eng::Ref<eng::NavMeshAgent>& agent,
                                    eng::Ref<eng::Animator>& anim, eng::Ref<eng::GameObject>& Player) {
    CoinsSet = false;
    agent = getComponent<eng::NavMeshAgent>();
    stopAgent(agent.get());
    findAnimatorAndPlayer(anim, Player);
}

void CreatureBehaviour::hurtPlayerOn(const eng::Ref<eng::GameObject>& Player, float amount) {
    eng::GameObject* player = Player.get();
    hurtPlayer(player ? player->getComponent<eng::FirstPersonPlayer>() : nullptr, amount);
}

void CreatureBehaviour::takeShot(float& Health, const eng::ShotHit& hit) {
    // Read before the subtraction, so that reactToShot can tell the killing shot from one on a
    // dead creature: Health 10 and damage 30 give wasAlive true and alive false. Health may go
    // below zero; the death step follows in the behaviour's next update.
    const bool wasAlive = Health > 0.0f;
    Health -= hit.damage;
    reactToShot(hit, wasAlive, Health > 0.0f);
}

void CreatureBehaviour::stopAgent(eng::NavMeshAgent* agent) {
    if (agent) {
        agent->setStopped(true);
    }
}

void CreatureBehaviour::resumeAgent(eng::NavMeshAgent* agent) {
    if (agent) {
        agent->setStopped(false);
    }
}

void CreatureBehaviour::reactToShot(const eng::ShotHit& hit, bool wasAlive, bool alive) {
    if (alive) {
        if (auto* voice = getComponent<eng::CreatureSounds>()) {
            voice->hurt();
        }
        return;
    }
    // Shots that hit an already dead creature end here, so the ragdoll reaction is started only by
    // the shot that took the last Health.
    if (!wasAlive) {
        return;
    }
    if (auto* reaction = getComponent<EnemyController>()) {
        const auto* ragdoll = getComponent<eng::CreatureRagdoll>();
        reaction->OnEnemyShot(hit.direction, ragdoll ? ragdoll->nearestBone(hit.point) : nullptr);
    }
}

void CreatureBehaviour::cryDeath() {
    if (m_deathCried) {
        return;
    }
    // Set before the lookup, so a creature without a voice is not searched again on each later
    // frame.
    m_deathCried = true;
    auto* voice = getComponent<eng::CreatureSounds>();
    if (!voice) {
        return;
    }
    // die() silences the state objects' sounds without switching them, so an animal, which leaves them
    // as they were at death, makes no sound from them either.
    voice->die();
}

void CreatureBehaviour::hideFirstChild() {
    if (transform().childCount() > 0) {
        transform().child(0)->gameObject().setActive(false);
    }
}

} // namespace game

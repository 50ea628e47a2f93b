/*
 * Runs the dinosaur's frame as a chain of cases that each return: dead, player noticed, wander
 * pick due, still following, and last walking or idling on the way to a waypoint. The order
 * matters, because a noticed player takes precedence over the wander timer. engage and standBy
 * choose the look and the attacking flag, while followingPlayer and timeToMove carry the state
 * from frame to frame.
 */
#include "creatures/dino_ai.h"

#include "creatures/distance_label.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/text_3d.h"
#include "platform/hunt_gate.h"

namespace game {

void DinoAI::start() {
    startWalker(CoinsSet, agent, anim, Player);
}

void DinoAI::update() {
    eng::GameObject* player = playerThisFrame(Player, Health, [this] { die(); });
    if (!player) {
        return;
    }
    advanceWanderTimer(timeToMove);
    const glm::vec3 target = player->transform().position();
    disToPlayer = glm::distance(transform().position(), target);
    updateDistanceLabel(Distance.get(), player->transform(), disToPlayer);

    eng::NavMeshAgent* nav = agent.get();
    const bool hunting = eng::HuntGate::huntOn();
    if (hunting && disToPlayer < LookDistance) {
        if (nav) {
            nav->setDestination(target);
        }
        // Resumed on each noticed frame, even within biting range, so engage has to come
        // afterwards to stop the agent again.
        resumeAgent(nav);
        noteNoticed(followingPlayer);
        followingPlayer = true;
        engage(*player);
        return;
    }
    // The timer keeps running during a chase, so a player who slips out of LookDistance is
    // followed until it next passes 15 seconds; only this branch clears followingPlayer.
    if (timeToMove > kWalkerWanderSeconds) {
        timeToMove = 0.0f;
        followingPlayer = false;
        resumeAgent(nav);
        if (eng::GameObject* waypoint = pickWaypoint(WayPoint); waypoint && nav) {
            nav->setDestination(waypoint->transform().position());
        }
        return;
    }
    if (followingPlayer) {
        // The destination stays where the player was last noticed.
        if (hunting) {
            engage(*player);
        } else {
            standBy();
        }
        return;
    }
    // Attack_Distance doubles as the arrival radius: with a value of 3, the dinosaur walks while
    // more than 3 units of path remain and idles from there on. Without an agent it idles.
    enter(nav && nav->remainingDistance() > Attack_Distance ? CreatureLook::Walking : CreatureLook::Idle);
}

void DinoAI::engage(eng::GameObject& player) {
    if (disToPlayer > Attack_Distance) {
        enter(CreatureLook::Walking);
        attacking = false;
    } else {
        stopAgent(agent.get());
        enter(CreatureLook::Attacking);
        attacking = true;
        // The count is not reset when the player leaves range: after 60 attacking frames and a
        // break, it goes on from 60.
        if (countAttackFrame(time)) {
            Damage();
        }
    }
    faceUpright(player.transform().position());
}

void DinoAI::standBy() {
    stopAgent(agent.get());
    enter(CreatureLook::Idle);
    attacking = false;
}

void DinoAI::Damage() {
    hurtPlayer(eng::findObjectOfType<eng::FirstPersonPlayer>(), kBite);
}

void DinoAI::receiveShot(const eng::ShotHit& hit) {
    takeShot(Health, hit);
}

void DinoAI::enter(CreatureLook look) {
    setLookParameters(anim.get(), look);
    showLookObjects(footStep.get(), Attack.get(), idle.get(), look);
}

// Runs on each frame once Health is gone, so each step must bear repeating.
void DinoAI::die() {
    stopAgent(agent.get());
    enter(CreatureLook::Dead); // also hides the three state objects
    cryDeath();
    scheduleRemoval();
    if (eng::Text3D* label = Distance.get()) {
        label->gameObject().setActive(false);
    }
    // True only on the call that pays, so the child is hidden once.
    if (payDeathReward(CoinsSet)) {
        hideFirstChild();
    }
}

} // namespace game

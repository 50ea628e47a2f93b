/*
 * Runs an animal frame by frame: it measures the distance to the player, then chases, wanders,
 * bites or stands idle, and shows the matching look. The chase flag outlives the sighting that set
 * it and is cleared by the next wander pick. Shots only change Health through takeShot(), while
 * death is handled from within update().
 */
#include "creatures/animal_ai.h"

#include "creatures/distance_label.h"
#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/text_3d.h"
#include "platform/hunt_gate.h"

namespace game {

void AnimalAI::start() {
    startWalker(CoinsSet, agent, anim, Player);
}

void AnimalAI::update() {
    // The callback is the one route to die(). A null player ends the frame before any timer or
    // movement is touched.
    eng::GameObject* player = playerThisFrame(Player, Health, [this] { die(); });
    if (!player) {
        return;
    }
    const glm::vec3 target = player->transform().position();
    disToPlayer = glm::distance(transform().position(), target);
    updateDistanceLabel(Distance.get(), player->transform(), disToPlayer);
    advanceWanderTimer(timeToMove);

    eng::NavMeshAgent* nav = agent.get();
    const bool hunting = eng::HuntGate::huntOn();
    // Tested before the wander timer, so a player in view keeps the chase going however long it
    // lasts. The timer is not reset here, so it may already be overdue when the player gets away,
    // and the chase then ends at once.
    if (hunting && disToPlayer < LookDistance && isAttackingAnimal) {
        // Has to see the flag's old value, so it comes before the flag is set.
        noteNoticed(followingPlayer);
        followingPlayer = true;
        resumeAgent(nav);
        if (nav) {
            nav->setDestination(target);
        }
    } else if (timeToMove > kWalkerWanderSeconds) {
        timeToMove = 0.0f;
        followingPlayer = false;
        resumeAgent(nav);
        if (eng::GameObject* waypoint = pickWaypoint(WayPoint); waypoint && nav) {
            nav->setDestination(waypoint->transform().position());
        }
        if (eng::Animator* a = anim.get()) {
            a->setBool(kWalkParameter, true);
        }
        return;
    }

    // Without a path (no agent, off the navmesh, a destination it could not plan to) the rest of the
    // path reads 0; for the bite that would mean "in range" from anywhere, so it is the straight line
    // then.
    const bool onPath = nav && nav->isOnNavMesh() && nav->hasPath();
    const float pathLeft = onPath ? nav->remainingDistance() : 0.0f;
    // With an Attack_Distance of 3, a player 2 away across the river but 60 away by path is not
    // bitten.
    const float biteDistance = onPath ? pathLeft : disToPlayer;
    // followingPlayer stays set, so the animal holds its place until the wander timer above clears
    // the flag.
    if (followingPlayer && isAttackingAnimal && !hunting) {
        stopAgent(nav);
        enter(CreatureLook::Idle);
        attacking = false;
        return;
    }
    if (followingPlayer && isAttackingAnimal) {
        if (biteDistance <= Attack_Distance) {
            // The agent is left running: the animal bites on the move.
            enter(CreatureLook::Attacking);
            attacking = true;
            attackFrame();
        } else {
            enter(CreatureLook::Walking);
            attacking = false;
        }
        faceUpright(target);
        return;
    }
    // Having no path reads as 0 left, so a wanderer without a route shows the idle look.
    enter(pathLeft > Attack_Distance ? CreatureLook::Walking : CreatureLook::Idle);
}

void AnimalAI::attackFrame() {
    if (countAttackFrame(time)) {
        Damage();
    } else if (eng::log::debugEnabled()) {
        eng::log::debug(eng::cat(gameObject().name(), " attack frame ", time));
    }
}

void AnimalAI::Damage() {
    hurtPlayerOn(Player, forceOF_Attack);
}

void AnimalAI::receiveShot(const eng::ShotHit& hit) {
    takeShot(Health, hit);
}

void AnimalAI::enter(CreatureLook look) {
    setLookParameters(anim.get(), look);
    showLookObjects(footStep.get(), Attack.get(), idle.get(), look);
}

// Removal is scheduled before the reward, so it does not depend on payDeathReward() returning
// true; only hiding the first child does.
void AnimalAI::die() {
    stopAgent(agent.get());
    setLookParameters(anim.get(), CreatureLook::Dead);
    if (eng::Text3D* label = Distance.get()) {
        label->gameObject().setActive(false);
    }
    scheduleRemoval();
    cryDeath();
    beforeDeathReward();
    if (payDeathReward(CoinsSet)) {
        hideFirstChild();
    }
}

} // namespace game

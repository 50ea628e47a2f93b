/*
 * Flies the reptile by moving its transform directly, toward whatever currentDestination refers
 * to. Each frame first chooses the destination, the player or a waypoint, and then either bites on
 * the spot or glides a step closer. The destination is a reference to a transform, not a stored
 * point, so a moving player is tracked without a new pick. Death hands the motion over to the
 * rigid body.
 */
#include "creatures/ptera_ai.h"

#include "creatures/distance_label.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/text_3d.h"
#include "platform/hunt_gate.h"

namespace game {

void PteraAi::start() {
    findAnimatorAndPlayer(anim, Player);
    pickDestination();
}

// An empty waypoint list clears the destination, and update then leaves the creature in place.
void PteraAi::pickDestination() {
    eng::GameObject* waypoint = pickWaypoint(WayPoint);
    currentDestination = waypoint ? &waypoint->transform() : nullptr;
}

void PteraAi::update() {
    eng::GameObject* player = playerThisFrame(Player, Health, [this] { die(); });
    if (!player) {
        return;
    }
    eng::Transform& self = transform();
    disToPlayer = glm::distance(self.position(), player->transform().position());
    updateDistanceLabel(Distance.get(), player->transform(), disToPlayer);
    advanceWanderTimer(timeToMove);

    const bool hunting = eng::HuntGate::huntOn();
    if (hunting && disToPlayer < LookDistance) {
        noteNoticed(followingPlayer);
        followingPlayer = true;
        // The timer wraps only above 15, not at this 2-second limit, so after a chase it is often
        // past 2 already and the player is dropped on the first frame out of range.
        currentDestination = &player->transform();
    } else if (timeToMove > kFlierWanderSeconds) {
        timeToMove = 0.0f;
        followingPlayer = false;
        pickDestination();
        return;
    }

    if (!hunting && followingPlayer) {
        return; // it hangs in the air until the hunt is on again
    }
    if (hunting && disToPlayer <= Attack_Distance) {
        if (eng::Animator* a = anim.get()) {
            a->setBool(kIdleParameter, false);
            a->setBool(kAttackParameter, true);
        }
        if (countAttackFrame(time)) {
            Damage();
        }
        return; // it hovers while it bites
    }
    const eng::Transform* destination = currentDestination.get();
    if (!destination) {
        return; // no waypoints: it hangs where it is
    }
    const glm::vec3 to = destination->position();
    const float fraction = followingPlayer ? kChaseFraction : kWanderFraction;
    // At 100 units a chasing step covers 0.7 units and a wandering one 0.05; the next step is a
    // fraction of what is left, so the creature closes in without overshooting.
    self.setPosition(self.position() + (to - self.position()) * fraction);
    self.lookAt(to);
}

void PteraAi::Damage() {
    hurtPlayerOn(Player, kBite);
}

void PteraAi::receiveShot(const eng::ShotHit& hit) {
    takeShot(Health, hit);
}

// Only the animator learns of the contact; update does not read it, so flight goes on as before.
void PteraAi::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().name() == kIslandName) {
        if (eng::Animator* a = anim.get()) {
            a->setBool(kOnGroundParameter, true);
        }
    }
}

void PteraAi::die() {
    if (eng::Animator* a = anim.get()) {
        a->setBool(kIdleParameter, false);
        a->setBool(kAttackParameter, false);
        a->setBool(kDeadParameter, true);
    }
    cryDeath();
    // This step runs on each frame after death; without the flag, each pass would look up and
    // remove a further audio source.
    if (!m_audioRemoved) {
        m_audioRemoved = true;
        eng::destroy(getComponent<eng::AudioSource>());
    }
    if (eng::Text3D* label = Distance.get()) {
        label->gameObject().setActive(false);
    }
    scheduleRemoval();
    eng::Rigidbody* body = getComponent<eng::Rigidbody>();
    // A body added here is found by the lookup on the next pass, so only one is added.
    if (!body) {
        body = gameObject().addComponent<eng::Rigidbody>();
    }
    // Once released the body is no longer kinematic, so later passes skip this. A body that was
    // not kinematic keeps its own gravity setting.
    if (body->isKinematic()) {
        body->setIsKinematic(false);
        body->setUseGravity(true);
    }
    payDeathReward(CoinsSet);
}

} // namespace game

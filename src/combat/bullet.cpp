/*
 * Flies a visible bullet in a straight line to a hit that was already decided, and deals the
 * damage on arrival. Launch stores target, point and damage; update moves the bullet each frame
 * and calls deliver once arrived agrees. deliver wakes the creature through releaseCreature, the
 * counterpart of freezeCreature, before damaging it. Separately, awake starts a chain of timed
 * calls that sheds first the cap, then the shell.
 */
#include "combat/bullet.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_effect.h"
#include "platform/creature_ai.h"

namespace game {

namespace {

// The AI is looked up on the root, so a hit on any limb finds its creature. Null when the object
// is gone or is no creature.
eng::CreatureAI* creatureOf(eng::Transform* hitObject) {
    return hitObject ? hitObject->root()->gameObject().getComponent<eng::CreatureAI>() : nullptr;
}

void shed(eng::Transform* part, eng::Transform& bullet) {
    if (!part) {
        return;
    }
    // Off the spinning body, so the part tumbles away on its own.
    part->setParent(&bullet, true);
    if (auto* rb = part->getComponent<eng::Rigidbody>()) {
        rb->setUseGravity(true);
        rb->addForce(glm::vec3(0.0f, 0.0f, 1.0f), eng::ForceMode::Force);
    }
}

} // namespace

void freezeCreature(eng::GameObject& root) {
    if (auto* anim = root.getComponent<eng::Animator>()) {
        anim->setEnabled(false);
    }
    if (auto* ai = root.getComponent<eng::CreatureAI>()) {
        ai->setAiEnabled(false);
        ai->setEnabled(false);
    }
    if (auto* agent = root.getComponent<eng::NavMeshAgent>()) {
        agent->setStopped(true);
    }
}

void releaseCreature(eng::GameObject& root) {
    if (auto* anim = root.getComponent<eng::Animator>()) {
        anim->setEnabled(true);
    }
    if (auto* ai = root.getComponent<eng::CreatureAI>()) {
        ai->setEnabled(true);
        ai->setAiEnabled(true);
    }
}

void Bullet::awake() {
    invoke("ejectCap", kShedDelay, &Bullet::ejectCap);
}

void Bullet::Launch(float speed, eng::Transform* hitObject, const glm::vec3& point, float dmg,
                    eng::Transform* Blood) {
    const glm::vec3 to = point - transform().position();
    const float len = glm::length(to);
    // Launched from the hit point itself, the bullet gets a zero direction instead of a division
    // by almost nothing.
    direction = len < 0.00001f ? glm::vec3(0.0f) : to / len;
    // Marks the hit as still to be delivered; deliver sets the flag, so each launch deals its
    // damage once.
    isEnemyShot = false;
    hitTransform = hitObject;
    BloodParticle = Blood;
    damageAmt = dmg;
    hitPoint = point;
    shootingForce = speed;
}

// A fast bullet can step over the radius in one frame: from 2 units before the point to 4 beyond
// it, the second dot product goes from -2 to +4 and reports arrival. A zero direction is excluded
// because its dot product is 0 everywhere.
bool Bullet::arrived() const {
    const glm::vec3 offset = transform().position() - hitPoint;
    if (glm::length(offset) <= kArrivalRadius) {
        return true;
    }
    // On its line the bullet is past the hit point exactly when it is beyond the point's plane.
    return glm::dot(direction, direction) > 0.0f && glm::dot(offset, direction) >= 0.0f;
}

void Bullet::update() {
    const float dt = eng::Time::deltaTime();
    transform().translate(direction * shootingForce * dt, eng::Space::World);
    if (eng::Transform* body = visualTransform.get()) {
        body->rotate(glm::vec3(0.0f, 0.0f, dt * kSpinDegreesPerSecond), eng::Space::Self);
    }
    // creatureOf also guards deliver, which uses the target without a null check of its own.
    if (!isEnemyShot && creatureOf(hitTransform.get()) && arrived()) {
        deliver();
    }
}

void Bullet::deliver() {
    isEnemyShot = true;
    eng::log::info("Before Code");
    if (eng::Transform* body = visualTransform.get()) {
        // Only the visual is switched off here, not the bullet's own object.
        body->gameObject().setActive(false);
    }
    eng::Transform* target = hitTransform.get();
    eng::GameObject& root = target->root()->gameObject();
    releaseCreature(root);
    eng::Transform* blood = BloodParticle.get();
    if (blood) {
        blood->setPosition(target->position());
    }
    if (auto* ai = root.getComponent<eng::CreatureAI>()) {
        // The hit's place and direction are noted first, so they are already known when the damage
        // is handled.
        ai->noteHit(hitPoint, direction);
        // The cast drops the fraction: 24.9 deals 24.
        ai->damage(static_cast<int>(damageAmt), eng::AttackerKind::Player, nullptr, 100.0f, false);
    }
    if (blood) {
        if (auto* effect = blood->getComponent<eng::ParticleEffect>()) {
            effect->play();
        }
    }
    eng::log::info("after Code");
}

void Bullet::ejectCap() {
    shed(Cap.get(), transform());
    // Counted from the cap's ejection, so the shell follows two delays after awake.
    invoke("ejectShell", kShedDelay, &Bullet::ejectShell);
}

void Bullet::ejectShell() {
    shed(Shell.get(), transform());
}

// The speed is an angle per update, not per second: 6 degrees at 60 updates a second makes one
// full turn each second.
void BulletRotation::update() {
    if (x) {
        transform().rotate(glm::vec3(speed, 0.0f, 0.0f), eng::Space::Self);
    }
    if (y) {
        transform().rotate(glm::vec3(0.0f, speed, 0.0f), eng::Space::Self);
    }
    if (z) {
        transform().rotate(glm::vec3(0.0f, 0.0f, speed), eng::Space::Self);
    }
}

} // namespace game

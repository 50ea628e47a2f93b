/*
 * Casts a ray every frame to place the crosshair and again for each shot, both times through
 * castRay, which overwrites HitInfo and hitThisFrame. The frame update lets a shot through when
 * the button is held, the clock runs and the interval has passed; fire then picks an effect by
 * what was hit and passes creatures to creatureHit. That step either freezes the creature and
 * leaves the damage to the shooting controller's bullet, or applies the damage itself. HitEffect
 * has to be chosen before creatureHit runs, because its transform goes along with the bullet.
 */
#include "drone/drone_shooting.h"

#include "combat/bullet.h"
#include "combat/player_shooting_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/particle_effect.h"
#include "game/game_manager.h"
#include "game/treasure_chest.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"
#include "platform/touch_controls.h"

#include <exception>

namespace game {

namespace {

// The last living target of the level, as the mission counts its kills.
bool lastLivingDino() {
    const GameManager* gm = GameManager::instance.get();
    return gm && gm->lastTargetStanding();
}

} // namespace

bool DroneShooting::castRay() {
    eng::Transform& muzzle = origin ? *origin : transform();
    // Cleared first, so that after a miss no collider, object or point from the previous ray
    // remains.
    HitInfo = eng::ShotHit{};
    HitInfo.origin = muzzle.position();
    HitInfo.direction = muzzle.forward();
    eng::PhysicsWorld* physics = eng::PhysicsWorld::current();
    eng::RaycastHit hit;
    hitThisFrame = physics && physics->raycast(HitInfo.origin, HitInfo.direction, Range, hit);
    if (hitThisFrame) {
        HitInfo.point = hit.point;
        HitInfo.normal = hit.normal;
        HitInfo.distance = hit.distance;
        HitInfo.collider = hit.colliderRef;
        HitInfo.object = hit.gameObject;
        HitInfo.layer = hit.gameObject ? hit.gameObject->layer() : 0;
    }
    return hitThisFrame;
}

void DroneShooting::aim() {
    eng::Transform* cross = CrossAir.get();
    // castRay stands first in the test so that HitInfo is refreshed even when there is no
    // crosshair.
    if (!castRay() || !cross) {
        return;
    }
    const glm::vec3 drone = transform().position();
    cross->setPosition(HitInfo.point);
    cross->lookAt(drone);
    const float d = glm::distance(drone, HitInfo.point);
    // A hit 30 units away gives a scale of 2, one 7.5 units away a scale of 0.5.
    cross->setLocalScale(glm::vec3(d / kCrosshairScaleDistance));
}

const eng::TouchControls* DroneShooting::findControls() {
    return eng::findWhileMissing(controls, m_controlsSearch);
}

bool DroneShooting::fireHeld() {
    const eng::TouchControls* c = findControls();
    return c && c->fireHeld();
}

void DroneShooting::update() {
    aim();
    // The crosshair belongs to the aiming view: it goes with the controls (briefing, kill camera, end
    // panels), or it would hang in front of the kill camera's close view of the target.
    if (eng::Transform* cross = CrossAir.get()) {
        const eng::TouchControls* c = findControls();
        // When no controls are found the crosshair stays shown.
        const bool shown = !c || c->isActiveAndEnabled();
        if (cross->gameObject().activeSelf() != shown) {
            cross->gameObject().setActive(shown);
        }
    }
    // A paused game holds the gun along with the clock, whatever the rate would allow.
    if (!fireHeld() || eng::Time::timeScale() <= 0.0f) {
        return;
    }
    // LastTimeShot starts at 0, so with the default interval the first shot has to wait until game
    // time 1.
    if (eng::Time::time() < LastTimeShot + timeBetweenShots) {
        return;
    }
    fire();
}

void DroneShooting::fire() {
    ++m_shotsFired;
    if (eng::ParticleEffect* flash = MuzzleFlash.get()) {
        flash->play();
    }
    startShotSound();
    HitEffect = nullptr;
    if (castRay()) {
        eng::GameObject* object = HitInfo.object.get();
        if (object && object->compareTag("Dino")) {
            HitEffect = FleshHit;
            creatureHit();
        } else if (object && object->layer() == eng::layers::kChest) {
            // Only the last child is asked for BoxEffects; the count is checked because a
            // childless object would give index -1.
            const int count = object->transform().childCount();
            auto* chest =
                count > 0 ? object->transform().child(count - 1)->getComponent<BoxEffects>() : nullptr;
            if (chest) {
                chest->ChestRewardGet();
            }
        } else {
            HitEffect = GroundHit;
        }
        if (eng::ParticleEffect* effect = HitEffect.get()) {
            effect->playAt(HitInfo.point);
        }
    }
    LastTimeShot = eng::Time::time();
}

void DroneShooting::creatureHit() {
    eng::GameObject* object = HitInfo.object.get();
    // The tagged collider may sit anywhere in the creature's hierarchy, while the AI is looked up
    // on its root.
    eng::GameObject& root = object->transform().root()->gameObject();
    auto* ai = root.getComponent<eng::CreatureAI>();
    if (!ai) {
        eng::log::error(eng::cat("drone shot hit ", object->name(), " tagged Dino but its root ", root.name(),
                                 " has no CreatureAI"));
        return;
    }
    // Damage of 10.5 against a health of 10 is lethal here and still is after the truncation to 10
    // below.
    const bool lethal = damageAmt >= static_cast<float>(ai->health);
    const bool far =
        glm::distance(transform().position(), object->transform().position()) >= kKillShotDistance;
    auto* shooting = getComponent<PlayerShootingController>();
    if (lethal && far && lastLivingDino() && shooting) {
        // Frozen before the launch so that the target holds still for the bullet; releaseCreature
        // pairs with this when Shoot returns false.
        freezeCreature(root);
        HitInfo.damage = damageAmt;
        eng::ParticleEffect* effect = HitEffect.get();
        // On true the bullet carries the damage, and returning here keeps it from being applied a
        // second time.
        if (shooting->Shoot(HitInfo, damageAmt, effect ? &effect->transform() : nullptr)) {
            return;
        }
        // The shooting controller found the hit too near for its bullet: a frozen creature that no
        // bullet reaches would never die, so it takes the shot here instead.
        releaseCreature(root);
    }
    try {
        ai->damage(static_cast<int>(damageAmt), eng::AttackerKind::Player, nullptr, 100.0f, false);
    } catch (const std::exception& e) {
        eng::log::error(eng::cat("drone shot: the creature's damage failed: ", e.what()));
    } catch (...) {
        eng::log::error("drone shot: the creature's damage failed");
    }
}

void DroneShooting::startShotSound() {
    eng::GameObject* go = ShootSound.get();
    auto* source = go ? go->getComponent<eng::AudioSource>() : nullptr;
    if (!source) {
        return;
    }
    if (source->enabled()) {
        source->play(); // a shot before the last one's sound was stopped starts it again
    } else {
        source->setEnabled(true);
    }
    // Dropping the pending stop gives the new shot its full quarter second; the previous shot's
    // timer would otherwise cut it short.
    cancelInvoke("ShutUP");
    invoke("ShutUP", kShotSoundSeconds, &DroneShooting::ShutUP);
}

void DroneShooting::ShutUP() {
    eng::GameObject* go = ShootSound.get();
    if (auto* source = go ? go->getComponent<eng::AudioSource>() : nullptr) {
        source->setEnabled(false);
    }
}

} // namespace game

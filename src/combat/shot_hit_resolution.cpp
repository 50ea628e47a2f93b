/*
 * Routes a weapon's hit by the collider's layer to creature damage or a chest reward. awake
 * registers this component as the handler of the weapon on its own object, and onShotHit is the
 * entry point from then on. creatureHit finds the creature that owns the collider, then either
 * applies the damage at once or leaves the kill shot to PlayerShootingController.
 */
#include "combat/shot_hit_resolution.h"

#include "combat/bullet.h"
#include "combat/player_shooting_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/particle_effect.h"
#include "game/game_manager.h"
#include "game/treasure_chest.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"

namespace game {

bool lastLivingTarget() {
    const GameManager* gm = GameManager::instance.get();
    return gm && gm->lastTargetStanding();
}

void ShotHitResolution::awake() {
    if (auto* weapon = getComponent<eng::FirstPersonWeapon>()) {
        installOn(*weapon);
    }
}

void ShotHitResolution::installOn(eng::FirstPersonWeapon& weapon) {
    weapon.setHitHandler(this);
}

void ShotHitResolution::onShotHit(eng::FirstPersonWeapon& weapon, const eng::ShotHit& hit) {
    switch (hit.layer) {
        case eng::layers::kCreatureHead:
            eng::log::info("In the Case");
            // The head flag only picks the sound of a kill shot; the damage is whatever the hit
            // carries.
            creatureHit(weapon, hit, true);
            break;
        case eng::layers::kCreatureBody:
            creatureHit(weapon, hit, false);
            break;
        case eng::layers::kChest:
            chestHit(hit);
            break;
        default:
            break;
    }
}

void ShotHitResolution::creatureHit(eng::FirstPersonWeapon& weapon, const eng::ShotHit& hit, bool head) {
    eng::GameObject* object = hit.object.get();
    if (!object) {
        return;
    }
    // The creature is the nearest object up from the collider that has a creature AI (a level target,
    // standing at the scene's root) or takes shots itself (the wildlife, under a root of its own).
    eng::Transform* owner = &object->transform();
    // The climb also ends at the topmost object when neither component was found, so both lookups
    // are repeated below.
    while (owner->parent() && !owner->gameObject().getComponent<eng::CreatureAI>() &&
           !owner->gameObject().getComponent<eng::ShotReceiver>()) {
        owner = owner->parent();
    }
    eng::GameObject& root = owner->gameObject();
    auto* ai = root.getComponent<eng::CreatureAI>();
    if (!ai) {
        // A self-driven creature is no level target: it takes the shot itself, never as a kill shot.
        if (auto* receiver = root.getComponent<eng::ShotReceiver>()) {
            receiver->receiveShot(hit);
            return;
        }
        eng::log::error(eng::cat("shot hit ", object->name(), " on layer ", hit.layer, " but its root ",
                                 root.name(), " has no CreatureAI"));
        return;
    }
    const float damage = hit.damage;
    // Truncating the damage later cannot undo this test for whole-number health: against 40, a
    // damage of 40.9 is lethal and still counts as 40.
    const bool lethal = damage >= static_cast<float>(ai->health);
    // The distance runs from the weapon's object to the collider's object, not to the hit point or
    // the creature's root.
    const bool far = lethal && glm::distance(weapon.transform().position(), object->transform().position()) >
                                   kKillShotDistance;
    if (!(lethal && far && lastLivingTarget())) {
        // The hit's point and direction are noted first, because the damage call carries neither.
        ai->noteHit(hit.point, hit.direction);
        ai->damage(static_cast<int>(damage), eng::AttackerKind::Player, nullptr, 100.0f, false);
        return;
    }
    eng::log::info("Can get Headshots");
    // On this path no damage is applied here; the amount is handed on to Shoot.
    freezeCreature(root);
    if (auto* shooting = weapon.getComponent<PlayerShootingController>()) {
        eng::ParticleEffect* blood = weapon.fleshImpact.get();
        shooting->Shoot(hit, damage, blood ? &blood->transform() : nullptr);
    }
    GameManager* gm = GameManager::instance.get();
    // The manager, its audio source and the clip may each be missing; the kill shot then goes on
    // without a sound.
    if (eng::AudioSource* source = gm ? gm->HeadShotAudioSource.get() : nullptr) {
        const auto& clip = head ? gm->HeadShot : gm->BodyShot;
        if (clip) {
            source->playOneShot(clip);
        }
    }
}

void ShotHitResolution::chestHit(const eng::ShotHit& hit) {
    eng::GameObject* object = hit.object.get();
    if (!object) {
        return;
    }
    const int count = object->transform().childCount();
    // The child wanted is at count - 2, index 1 of three children, so fewer than two would give a
    // negative index.
    if (count < 2) {
        return;
    }
    if (auto* chest = object->transform().child(count - 2)->getComponent<BoxEffects>()) {
        chest->ChestRewardGet();
    }
}

} // namespace game

/*
 * Reacts to a creature's damage and death through the mission's GameManager, and keeps the
 * creature's marker object active from frame to frame.
 */
#include "game/damage_death_manager.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_effect.h"
#include "game/game_manager.h"
#include "game/platform_kit_internal.h"
#include "platform/physics_layers.h"

namespace game {

void Damage_Death_Manager::update() {
    eng::Transform& self = transform();
    if (self.childCount() == 0) {
        return;
    }
    // Looked up again every frame, so a child appended later becomes the one whose marker is kept
    // active.
    eng::Transform* last = self.child(self.childCount() - 1);
    if (last->childCount() == 0) {
        return;
    }
    eng::GameObject& marker = last->child(0)->gameObject();
    if (!marker.activeSelf()) {
        marker.setActive(true);
    }
}

void Damage_Death_Manager::OnDamage() {
    auto* ai = getComponent<eng::CreatureAI>();
    GameManager* manager = GameManager::instance.get();
    if (!ai || !manager) {
        return;
    }
    const ModeInfo* info = modeInfo(manager->Selected_Mode);
    if (!info) {
        return;
    }
    if (info->hurtCreatureTurnsOnPlayer) {
        ai->setCombatTarget(manager->player.get());
    } else {
        // Health is saved before reset() and written back after it, so the wound stays whatever
        // reset() does to health: a creature hurt down to 40 stays at 40.
        old_Health = ai->health;
        ai->reset();
        ai->health = old_Health;
    }
}

void Damage_Death_Manager::OnDeath() {
    if (GameManager* manager = GameManager::instance.get()) {
        if (eng::ParticleEffect* skull = manager->Skull_Particle.get()) {
            skull->playAt(transform().position());
        }
    }
    eng::destroy(&gameObject(), kRemoveDelay);
    gameObject().setLayerRecursively(eng::layers::kIgnoreRaycast);
}

} // namespace game

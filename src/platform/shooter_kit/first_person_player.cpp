/*
 * Gives the player body a collider and footsteps where the object lacks them, and keeps its hit
 * points and damage totals as hits arrive.
 */
#include "platform/shooter_kit.h"

#include "engine/audio/footstep_sounds.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

#include <algorithm>

namespace eng {

void FirstPersonPlayer::awake() {
    if (!getComponent<Collider>()) {
        gameObject().addComponent<CapsuleCollider>(0.4f, 1.8f, CapsuleAxis::Y, glm::vec3(0.0f, 0.9f, 0.0f));
    }
    // The player's own boots, heard where the ears are.
    if (!getComponent<FootstepSounds>()) {
        auto* steps = gameObject().addComponent<FootstepSounds>();
        steps->clips = {std::string(stepClip(StepWeight::Player))};
        steps->strideMetres = 1.5f;
        steps->volume = 0.55f;
        steps->spatialBlend = 0.0f;
    }
}

void FirstPersonPlayer::applyDamage(float amount, Transform* attacker, bool /*melee*/) {
    if (amount <= 0.0f || isDead()) {
        return;
    }
    // Only the health still left counts as taken: a hit of 50 at 30 points adds 30 to the total
    // and leaves exactly 0.
    const float taken = std::min(amount, hitPoints);
    hitPoints -= taken;
    m_damageTaken += taken;
    ++m_hitsTaken;
    m_lastAttacker = attacker;
}

} // namespace eng

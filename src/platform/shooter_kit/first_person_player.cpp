#include "platform/shooter_kit.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

#include <algorithm>

namespace eng {

void FirstPersonPlayer::awake() {
    if (!getComponent<Collider>()) {
        gameObject().addComponent<CapsuleCollider>(0.4f, 1.8f, CapsuleAxis::Y, glm::vec3(0.0f, 0.9f, 0.0f));
    }
}

void FirstPersonPlayer::applyDamage(float amount, Transform* attacker, bool /*melee*/) {
    if (amount <= 0.0f || isDead()) {
        return;
    }
    const float taken = std::min(amount, hitPoints);
    hitPoints -= taken;
    m_damageTaken += taken;
    ++m_hitsTaken;
    m_lastAttacker = attacker;
}

} // namespace eng

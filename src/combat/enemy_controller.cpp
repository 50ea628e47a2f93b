/*
 * Turns a shot into a hit reaction through the components found in awake, either of which may be
 * missing.
 */
#include "combat/enemy_controller.h"

#include "combat/enemy_animation_controller.h"
#include "combat/ragdoll_controller.h"
#include "engine/physics/rigidbody.h"

namespace game {

void EnemyController::awake() {
    animationController = getComponent<EnemyAnimationController>();
    ragdollController = getComponent<RagdollController>();
}

void EnemyController::StopAnimation() {
    if (EnemyAnimationController* animation = animationController.get()) {
        animation->DisableAnimator();
    }
}

void EnemyController::OnEnemyShot(const glm::vec3& shootDirection, eng::Rigidbody* shotRB) {
    StopAnimation();
    // Comes before the impulse because a kinematic body does not respond to forces.
    if (RagdollController* ragdoll = ragdollController.get()) {
        ragdoll->EnableRagdoll();
    }
    if (!shotRB) {
        return;
    }
    const float length = glm::length(shootDirection);
    // A direction of (0, 0, 4) becomes (0, 0, 1); the threshold keeps a zero vector from being
    // divided by zero.
    const glm::vec3 direction = length < 0.00001f ? glm::vec3(0.0f) : shootDirection / length;
    shotRB->addForce(direction * kShotImpulse, eng::ForceMode::Impulse);
}

} // namespace game

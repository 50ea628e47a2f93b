/*
 * Looks up the object's Animator once in awake and switches it off on request.
 */
#include "combat/enemy_animation_controller.h"

#include "engine/anim/animator.h"

namespace game {

void EnemyAnimationController::awake() {
    animator = getComponent<eng::Animator>();
}

void EnemyAnimationController::DisableAnimator() {
    if (eng::Animator* a = animator.get()) {
        a->setEnabled(false);
    }
}

} // namespace game

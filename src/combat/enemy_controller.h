// EnemyController: the entry point of a target's hit reaction. A shot stops the target's animation,
// turns its body into a ragdoll and pushes the body part that was hit along the shot: an impulse of
// 100 N s along the normalised shot direction, whatever its length (a direction shorter than 0.00001
// pushes with zero). Scene data binds OnEnemyShot and StopAnimation (animation events, controls); the
// hunted creatures' own death reaction is the creature-AI package's. It finds EnemyAnimationController
// and RagdollController on its object at creation. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace eng {
class Rigidbody;
}

namespace game {

class EnemyAnimationController;
class RagdollController;

class EnemyController : public eng::Component {
public:
    static constexpr float kShotImpulse = 100.0f;

    eng::Ref<EnemyAnimationController> animationController; // found on the same object at creation
    eng::Ref<RagdollController> ragdollController;          // found on the same object at creation

    // Disables the animation, enables the ragdoll and, when shotRB is given, pushes it along the shot.
    void OnEnemyShot(const glm::vec3& shootDirection, eng::Rigidbody* shotRB);
    // Stops the animation only.
    void StopAnimation();

protected:
    void awake() override;
};

} // namespace game

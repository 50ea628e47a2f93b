// EnemyAnimationController: the animation switch of a target's hit reaction. It finds the animation
// controller on its object at creation; DisableAnimator turns it off, so the pose freezes where it is and
// the ragdoll takes over from there (see EnemyController). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Animator;
}

namespace game {

class EnemyAnimationController : public eng::Component {
public:
    eng::Ref<eng::Animator> animator; // found on the same object at creation; may be null

    // Disables the animation controller (nothing when there is none).
    void DisableAnimator();

protected:
    void awake() override;
};

} // namespace game

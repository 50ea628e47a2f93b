/*
 * Switches a target's bodies between animated and simulated by flipping their kinematic and
 * interpolation flags together. Both switches go through rigidbodies(), and awake calls
 * DisableRagdoll, so the search for bodies normally happens at creation.
 */
#include "combat/ragdoll_controller.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RagdollController::awake() {
    DisableRagdoll();
}

void RagdollController::update() {
    DebugRagdoll();
}

const std::vector<eng::Ref<eng::Rigidbody>>& RagdollController::rigidbodies() {
    if (!m_gathered) {
        // A flag, not a test for an empty list, so a target without bodies is searched once.
        m_gathered = true;
        std::vector<eng::Rigidbody*> found;
        gameObject().getComponentsInChildren<eng::Rigidbody>(found, false);
        for (eng::Rigidbody* rb : found) {
            _rigidbodies.emplace_back(rb);
        }
    }
    return _rigidbodies;
}

void RagdollController::EnableRagdoll() {
    for (const eng::Ref<eng::Rigidbody>& ref : rigidbodies()) {
        // The list outlives its bodies: one destroyed since the gathering resolves to null and is
        // passed over.
        if (eng::Rigidbody* rb = ref.get()) {
            rb->setIsKinematic(false);
            rb->setInterpolate(true);
        }
    }
}

void RagdollController::DisableRagdoll() {
    for (const eng::Ref<eng::Rigidbody>& ref : rigidbodies()) {
        if (eng::Rigidbody* rb = ref.get()) {
            rb->setIsKinematic(true);
            rb->setInterpolate(false);
        }
    }
}

void RagdollController::DebugRagdoll() {
    if (eng::Input::getKeyDown(eng::Key::Space)) {
        EnableRagdoll();
    }
}

} // namespace game

// RagdollController: the ragdoll switch of a target's hit reaction. Every rigid body of the target
// (its object and all descendants, active ones only) is either kinematic (following the animation) or
// simulated (a ragdoll). The bodies are gathered on first use and kept: bodies added later are not
// seen. At creation the target starts animated (DisableRagdoll). The Space key, on a keyboard,
// drops the target as a ragdoll (DebugRagdoll makes the same check). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class Rigidbody;
}

namespace game {

class RagdollController : public eng::Component {
public:
    // Every gathered body: kinematic off, interpolation on.
    void EnableRagdoll();
    // Every gathered body: kinematic on, interpolation off.
    void DisableRagdoll();
    // EnableRagdoll if the Space key went down in this frame.
    void DebugRagdoll();

    // The gathered bodies (gathering them on the first call).
    const std::vector<eng::Ref<eng::Rigidbody>>& rigidbodies();

protected:
    void awake() override;
    void update() override;

private:
    std::vector<eng::Ref<eng::Rigidbody>> _rigidbodies;
    bool m_gathered = false;
};

} // namespace game

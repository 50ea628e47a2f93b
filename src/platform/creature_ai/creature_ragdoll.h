// Creature ragdoll: Bullet bodies on a creature's bones, kinematic while the skeleton is animated,
// simulated when the creature falls dead.
//
// buildCreatureRagdoll puts a Rigidbody and a capsule collider on the bones that carry the body's
// weight (hips, spine, chest, neck, head, tail, the upper and lower bone of each leg and arm, the wing
// bones), sized from the flesh around each bone and weighted by its volume, and joins each to the
// nearest ragdolled bone above it: a hinge at the knees and elbows, a cone-twist joint elsewhere, with
// limits that fit the joint. The bones' colliders are on the ray-skipped layer 2, so shots and
// ground probes keep hitting the creature's head and body colliders (which the bones never touch).
//
// CreatureRagdoll (on the creature's root) switches the bodies: kinematic (following the animation)
// at creation — and, since such bones touch nothing, kept out of the simulation (body and collider
// disabled) until they are needed — simulated by fall(), which also stops the Animator and the navigation
// agent, and pushes the bone nearest the hit with the impulse. The creature-AI package calls fall() at death.
// Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class Rigidbody;
struct BodyDesign;
struct CreatureModel;

class CreatureRagdoll : public Component {
public:
    std::vector<Ref<Rigidbody>> bones; // parents first

    // Kinematic, following the skeleton.
    void hold();
    // Simulated from the current pose; impulse (N s) on the bone nearest `point` (none when zero).
    void fall(const glm::vec3& point, const glm::vec3& impulse);
    bool fallen() const { return m_fallen; }
    // The ragdolled bone nearest a world point (null without bones).
    Rigidbody* nearestBone(const glm::vec3& point) const;

protected:
    void awake() override;

private:
    bool m_fallen = false;
};

// Builds the bodies and joints on the model's bones and adds CreatureRagdoll to the creature's root.
CreatureRagdoll* buildCreatureRagdoll(const CreatureModel& model, const BodyDesign& design, float size);

} // namespace eng

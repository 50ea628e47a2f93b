// Joint: holds the body on its object to another body at a point, within limits — the bones of a
// ragdoll, a door on its hinge.
//
// The joint sits at its object's origin. connect() fixes, from the two bodies' placements at that
// moment, where the joint is on each of them and which way its axis points; the limits count from that
// rest pose. A cone-twist joint lets the body swing within a cone about the axis and twist about it; a
// hinge turns about the axis between two angles. The bodies joined do not collide with each other.
//
// The constraint exists in the simulation while the joint is enabled, both Rigidbodies are in the
// physics world and at least one of them is dynamic: switching a body between kinematic and dynamic
// (or rebuilding it) takes the constraint out and puts it back at the next physics step, with the
// same rest pose. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

class Rigidbody;

enum class JointKind { ConeTwist, Hinge };

class Joint final : public Component {
public:
    explicit Joint(JointKind kind = JointKind::ConeTwist) : m_kind(kind) {}
    ~Joint() override;

    JointKind kind() const { return m_kind; }
    // Joins this object's Rigidbody to `connected` (on another object) about `axis`, a direction in
    // this object's local space, taking the bodies' current placements as the rest pose.
    void connect(Rigidbody& connected, const glm::vec3& axis);
    Rigidbody* connectedBody() const { return m_connected.get(); }
    // Cone-twist: the swing cone's half angle and the twist either way; hinge: the lowest and highest
    // angle from rest. Degrees.
    void setLimits(float first, float second);
    float firstLimit() const { return m_first; }
    float secondLimit() const { return m_second; }

    // True while the constraint is in the simulation.
    bool active() const;

    // For the physics world: the joint's frame in this body and in the connected one (position and
    // rotation, unscaled metres).
    const glm::vec3& anchorOnSelf() const { return m_selfAnchor; }
    const glm::quat& frameOnSelf() const { return m_selfFrame; }
    const glm::vec3& anchorOnConnected() const { return m_connectedAnchor; }
    const glm::quat& frameOnConnected() const { return m_connectedFrame; }
    void changed();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    JointKind m_kind;
    Ref<Rigidbody> m_connected;
    float m_first = 30.0f, m_second = 20.0f;
    glm::vec3 m_selfAnchor{0.0f}, m_connectedAnchor{0.0f};
    glm::quat m_selfFrame{1, 0, 0, 0}, m_connectedFrame{1, 0, 0, 0};
};

} // namespace eng

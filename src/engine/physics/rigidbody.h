// Rigidbody: puts an object under physics control — gravity, forces, velocities, collisions.
//
// The body is made of the non-trigger box, sphere and capsule colliders on the same object (a compound
// of all of them, each at its center); its centre of mass is the object's origin and its inertia comes
// from the compound's bounds. A body with no such collider still moves (and carries the object's
// triggers) but touches nothing. Colliders on child objects are not part of the body: they follow it as
// static colliders (see collider.h) that rays and triggers see, and whose hits name this Rigidbody, but
// that do not stop the body at walls.
//
// A dynamic body is stepped by the physics world at every fixed step, and its pose is written to the
// object's transform after the step. Moving the transform by code teleports the body (velocity kept).
// A kinematic body is not moved by physics: it follows its transform, pushes dynamic bodies out of the
// way and reports triggers. A body should be a root object, or its parent should stay still.
//
// Values set while the component is not in a physics world are kept and used when it joins; forces and
// sleep requests outside a world are ignored. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/collider.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

enum class ForceMode {
    Force,          // newtons, applied over the next physics step (cleared after it)
    Acceleration,   // m/s², applied over the next step regardless of mass
    Impulse,        // N·s, changes the velocity at once by impulse / mass
    VelocityChange, // m/s, changes the velocity at once regardless of mass
};

class Rigidbody final : public Component {
public:
    explicit Rigidbody(float mass = 1.0f);
    ~Rigidbody() override;

    // Kilograms; values below 1e-4 are raised to it.
    float mass() const { return m_mass; }
    void setMass(float mass);
    bool useGravity() const { return m_useGravity; }
    void setUseGravity(bool useGravity);
    bool isKinematic() const { return m_isKinematic; }
    void setIsKinematic(bool kinematic);
    // Stored for the renderer: poses are written at fixed steps, so a renderer may smooth them.
    bool interpolate() const { return m_interpolate; }
    void setInterpolate(bool interpolate) { m_interpolate = interpolate; }
    // Linear and angular drag in 1/s: without other forces a speed decays as exp(-drag * t). Negative = 0.
    float drag() const { return m_drag; }
    void setDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void setAngularDrag(float drag);
    // Keeps the body upright: physics never rotates it (it may still be rotated by code).
    bool freezeRotation() const { return m_freezeRotation; }
    void setFreezeRotation(bool freeze);

    // World-space linear velocity (m/s) and angular velocity (rad/s about world axes). Setting wakes
    // the body; a kinematic body's velocity is what its transform's last move implies.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& velocity);

    // Forces on a dynamic body (ignored for kinematic ones); they wake the body.
    void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // A force at a world point: also turns the body about its origin.
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    // Torque in N·m (Force, Impulse) or rad/s², rad/s (Acceleration, VelocityChange), about world axes.
    void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

    // A resting body falls asleep (stops being simulated) after about 2 s below 0.1 m/s and 0.1 rad/s;
    // a touch, a force, a velocity or a teleport wakes it.
    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // True while the body is part of a physics world.
    bool inPhysicsWorld() const;

    // This body never touches the collider: a static one (e.g. a hit box its ragdoll lies inside) or
    // one of another body (the other bones of a ragdoll). Kept across rebuilds; a destroyed collider is
    // simply not there to touch.
    void ignoreCollisionsWith(const Collider& collider);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend struct PhysicsWorldImpl;
    // Re-applies the settings above to the body in the world; `rebuild` recreates the body.
    void settingsChanged(bool rebuild);

    float m_mass;
    bool m_wantsWorld = false; // between onEnable and onDisable
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_interpolate = false;
    bool m_freezeRotation = false;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    std::vector<ObjectId> m_ignored;
    PhysicsHandle m_handle;
};

} // namespace eng

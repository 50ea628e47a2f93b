// NavMeshAgent: a component that walks its object over the navigation mesh toward a destination,
// steering around walls and other agents.
//
// While active and enabled the agent is in the NavSystem's crowd, placed at the navmesh point nearest
// to its transform (an agent enabled before any mesh exists joins when one is set). The NavSystem
// moves it after the components' update of each frame, by the scaled frame time, and sets the
// transform: position on the navmesh surface, rotation turned toward the movement at angularSpeed.
// Moving the transform from game code warps the agent there. Disabling or destroying the agent takes
// it out of the crowd and clears its path. Paths are computed at once: pathPending() is always false.
// Main thread only; every call is legal at any time and answers "no" (false, zero) while the agent is
// not on a navmesh.
#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace eng {

class NavMeshAgent final : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Steering parameters; changes apply from the next frame's step.
    float speed() const { return m_speed; }
    void setSpeed(float metresPerSecond) { m_speed = metresPerSecond < 0.0f ? 0.0f : metresPerSecond; }
    float angularSpeed() const { return m_angularSpeed; }
    void setAngularSpeed(float degreesPerSecond) { m_angularSpeed = degreesPerSecond; }
    float acceleration() const { return m_acceleration; }
    void setAcceleration(float metresPerSecond2) {
        m_acceleration = metresPerSecond2 < 0.0f ? 0.0f : metresPerSecond2;
    }
    // The agent brakes so as to come to rest this far (along the path) short of the destination.
    float stoppingDistance() const { return m_stoppingDistance; }
    void setStoppingDistance(float metres) { m_stoppingDistance = metres < 0.0f ? 0.0f : metres; }
    // Size for avoidance between agents (the navmesh itself is eroded by its build's agentRadius).
    float radius() const { return m_radius; }
    void setRadius(float metres) { m_radius = metres < 0.0f ? 0.0f : metres; }
    float height() const { return m_height; }
    void setHeight(float metres) { m_height = metres <= 0.0f ? 0.01f : metres; }
    // When false the transform's rotation is left to game code.
    bool updateRotation() const { return m_updateRotation; }
    void setUpdateRotation(bool on) { m_updateRotation = on; }

    // Plans a path to the navmesh point nearest to target (within the system's destination extents).
    // A target that cannot be reached gives a partial path to the nearest reachable point; that still
    // counts as success. Returns false, keeping the previous path, when the agent is not on a navmesh
    // or the target is too far from it. Small moves of the target (a creature chasing the player
    // every frame) adjust the current path instead of planning anew.
    bool setDestination(const glm::vec3& target);
    // The navmesh point of the last accepted destination (the end of a partial path); the agent's
    // position when it has no path.
    glm::vec3 destination() const;
    // A stopped agent halts at once and stays where it is; it keeps its path and destination (a new
    // destination may be set meanwhile) and goes on along the path when resumed.
    bool isStopped() const { return m_stopped; }
    void setStopped(bool stopped);
    // Drops the path; the agent slows to a halt.
    void resetPath();
    // True from an accepted setDestination until resetPath, a warp that fails, or leaving the crowd.
    // It stays true after arrival.
    bool hasPath() const { return m_hasPath; }
    bool pathPending() const { return false; }
    // Length of the rest of the path, measured along its corners from the agent's current position to
    // the end of the path (the destination, or the end of a partial path); 0 without a path. Computed
    // on demand from the crowd's path corridor and cached until the agent next moves.
    float remainingDistance();
    // Actual velocity of the last step, metres per second (zero while stopped or off the navmesh).
    glm::vec3 velocity() const;
    // Moves the agent at once to the navmesh point nearest to position (placement extents) and, if it
    // had a path, plans again from there to the same destination. False when no navmesh point is near.
    bool warp(const glm::vec3& position);
    // In the crowd of a live navmesh.
    bool isOnNavMesh() const { return m_crowdIndex >= 0; }

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class NavSystem;
    void clearPathState();

    float m_speed = 3.5f;
    float m_angularSpeed = 120.0f;
    float m_acceleration = 8.0f;
    float m_stoppingDistance = 0.0f;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    bool m_updateRotation = true;
    bool m_stopped = false;

    // State kept by the NavSystem.
    bool m_registered = false;
    int m_crowdIndex = -1;
    bool m_hasPath = false;
    bool m_partial = false;
    glm::vec3 m_destination{0.0f};
    std::uint32_t m_destinationRef = 0;  // navmesh polygon of m_destination
    glm::vec3 m_planTarget{0.0f};        // destination of the last full plan; retargets stay near it
    bool m_hasTail = false;              // the path is longer than the crowd corridor holds
    float m_tailLength = 0.0f;           // path length beyond the corridor's end, metres
    glm::vec3 m_writtenPosition{0.0f};   // where the system last put the transform
    glm::vec3 m_failedPlacementAt{0.0f}; // position of the last failed attempt to join the crowd
    bool m_placementFailed = false;
    bool m_remainingValid = false;
    float m_remaining = 0.0f;
};

} // namespace eng

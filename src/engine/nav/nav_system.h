// NavSystem: the engine system that owns the live navigation mesh, its queries and the crowd that
// moves NavMeshAgents over it.
//
// A scene gives it a mesh with setNavMesh (data made by buildNavMesh, typically on the scene's preparer
// thread) or buildFromStaticColliders; the mesh is dropped when a scene unloads. Every frame, after
// the components' update, the crowd steps with the scaled frame time (so nothing moves at time scale 0)
// and each agent's transform is set to its new position on the navmesh surface and turned toward its
// movement. Agents hold their crowd slot; the crowd's side keeps only their ObjectIds. Main thread only.
#pragma once

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/nav/nav_mesh_builder.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace eng {

class NavMeshAgent;

struct NavSystemOptions {
    int maxAgents = 128;         // crowd capacity
    float maxAgentRadius = 2.0f; // largest agent radius the crowd's neighbour search expects, metres
    int maxSearchNodes = 8192;   // path search node pool; bounds the longest path that can be found
    // How far (half extents, metres) an agent's position may lie from the navmesh when it joins or is
    // warped, and a destination when it is set.
    glm::vec3 placementExtents{4.0f, 8.0f, 4.0f};
    glm::vec3 destinationExtents{8.0f, 16.0f, 8.0f};
};

enum class NavPathStatus {
    Complete, // reaches the destination
    Partial,  // ends at the reachable point nearest to the destination
    Invalid,  // no navmesh, or an end is too far from it
};

struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<glm::vec3> corners; // start, the turning points, end; world space on the navmesh
    float length = 0.0f;            // along the corners, metres
};

struct NavRaycastHit {
    glm::vec3 position{0.0f}; // where the line left the navmesh (the start when it began off it)
    glm::vec3 normal{0.0f};   // of the boundary edge crossed: horizontal, facing back toward the start
    float distance = 0.0f;    // from the start, metres
};

class NavSystem final : public EngineSystem {
public:
    explicit NavSystem(NavSystemOptions options = {});
    ~NavSystem() override;
    NavSystem(const NavSystem&) = delete;
    NavSystem& operator=(const NavSystem&) = delete;

    // Replaces the live mesh. Agents leave the old mesh and join the new one at the navmesh point
    // nearest to their transforms, their paths cleared. Returns false (and logs why) for data that
    // failed to build or that Detour rejects; the system is then without a mesh.
    bool setNavMesh(NavMeshData data);
    // Builds from the world-space triangles of the static, non-trigger physics colliders on
    // layerMask, and makes the result live. Colliders on notWalkableLayerMask (water) are added, in
    // or out of layerMask, as surfaces no agent may walk on. The build runs at once on the calling
    // thread (with settings.workerThreads helpers). Needs a PhysicsWorld system; returns false, logs
    // and leaves the system without a mesh on failure (no PhysicsWorld, no geometry, build error).
    bool buildFromStaticColliders(std::uint32_t layerMask, const NavMeshBuildSettings& settings,
                                  std::uint32_t notWalkableLayerMask = 0);
    // Drops the mesh; agents stay registered and join the next mesh.
    void clear();
    bool hasNavMesh() const { return m_navMesh != nullptr; }
    std::size_t polygonCount() const { return m_polygonCount; }

    // Nearest navmesh point within maxDistance (metres) of point, or nothing.
    std::optional<glm::vec3> samplePosition(const glm::vec3& point, float maxDistance) const;
    // Shortest path over the navmesh; both ends are first moved to the navmesh (destinationExtents).
    NavPath calculatePath(const glm::vec3& from, const glm::vec3& to) const;
    // Walks the straight line from `from` toward `to` over the navmesh surface: the first boundary
    // crossed, or nothing when the line stays on the navmesh (or there is no navmesh).
    std::optional<NavRaycastHit> raycast(const glm::vec3& from, const glm::vec3& to) const;

    // Agents currently in the crowd, and agents enabled (in the crowd or waiting for a mesh).
    int crowdAgentCount() const;
    int registeredAgentCount() const { return static_cast<int>(m_agents.size()); }

    // Steps the crowd by dt (the engine passes the scaled frame time; 0 moves nothing) and writes the
    // agents' transforms.
    void afterUpdate(double dt) override;
    // Drops the mesh (see clear()).
    void sceneUnloading(Scene& scene) override;

private:
    friend class NavMeshAgent;
    // Called by NavMeshAgent.
    void registerAgent(NavMeshAgent& agent);
    void unregisterAgent(NavMeshAgent& agent);
    bool agentSetDestination(NavMeshAgent& agent, const glm::vec3& target);
    void agentResetPath(NavMeshAgent& agent);
    void agentSetStopped(NavMeshAgent& agent, bool stopped);
    bool agentWarp(NavMeshAgent& agent, const glm::vec3& position);
    float agentRemainingDistance(NavMeshAgent& agent);
    glm::vec3 agentVelocity(const NavMeshAgent& agent) const;

    bool placeAgent(NavMeshAgent& agent, const glm::vec3& position);
    void removeFromCrowd(NavMeshAgent& agent);
    bool planPath(NavMeshAgent& agent, const glm::vec3& target, std::uint32_t endRef);
    bool retarget(NavMeshAgent& agent, const glm::vec3& target);
    float cornerDistance(const NavMeshAgent& agent, bool& reachesEnd) const;
    void beforeStep(NavMeshAgent& agent);
    void afterStep(NavMeshAgent& agent, float dt);
    bool nearestPoly(const glm::vec3& point, const glm::vec3& extents, std::uint32_t& ref,
                     glm::vec3& nearest) const;
    // Length of the funnelled path over polys from `from` to `to`; appends its corners when asked.
    float straightPath(const glm::vec3& from, const glm::vec3& to, const std::uint32_t* polys, int count,
                       std::vector<glm::vec3>* corners = nullptr) const;
    void writePosition(NavMeshAgent& agent, const glm::vec3& position);

    NavSystemOptions m_options;
    dtNavMesh* m_navMesh = nullptr;
    dtNavMeshQuery* m_query = nullptr;
    dtCrowd* m_crowd = nullptr;
    std::unique_ptr<dtQueryFilter> m_filter;
    std::size_t m_polygonCount = 0;

    std::vector<Ref<NavMeshAgent>> m_agents; // enabled agents, in registration order
    std::vector<ObjectId> m_slotOwner;       // crowd slot -> agent
    // Scratch buffers for path queries, sized once so that frames do not allocate.
    mutable std::vector<std::uint32_t> m_pathPolys;
    mutable std::vector<std::uint32_t> m_scratchPolys;
    mutable std::vector<float> m_straight;
    mutable std::vector<std::uint32_t> m_straightRefs;
};

} // namespace eng

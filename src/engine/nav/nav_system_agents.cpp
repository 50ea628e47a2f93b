// The agent side of NavSystem: crowd membership, path planning for agents and the per-frame step.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/nav/nav_internal.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

using nav::kCorridorPolys;
using nav::kMaxPathPolys;

// A destination that moves less than this from the current one (and stays near the last full plan)
// only shifts the end of the corridor, so that chasing a moving target every frame stays cheap.
constexpr float kRetargetSlack = 1.0f;
constexpr float kReplanDistance = 4.0f;
// The transform is further than this from where the system put it: game code moved it.
constexpr float kMovedThreshold = 1e-3f;
constexpr float kTurnMinSpeed = 0.05f;

dtCrowdAgentParams crowdParams(const NavMeshAgent& a, float maxSpeed) {
    dtCrowdAgentParams p{};
    p.radius = a.radius();
    p.height = a.height();
    p.maxAcceleration = a.acceleration();
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = std::max(a.radius() * 12.0f, 1.0f);
    p.pathOptimizationRange = std::max(a.radius() * 30.0f, 5.0f);
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = nullptr; // the owner is kept as an ObjectId in NavSystem::m_slotOwner
    return p;
}

float wrapDegrees(float d) {
    d = std::fmod(d + 180.0f, 360.0f);
    if (d < 0.0f) {
        d += 360.0f;
    }
    return d - 180.0f;
}

} // namespace

// ---- membership ----

void NavSystem::registerAgent(NavMeshAgent& agent) {
    if (agent.m_registered) {
        return;
    }
    agent.m_registered = true;
    agent.m_placementFailed = false;
    m_agents.emplace_back(&agent);
    if (m_crowd) {
        placeAgent(agent, agent.transform().position());
    }
}

void NavSystem::unregisterAgent(NavMeshAgent& agent) {
    removeFromCrowd(agent);
    const ObjectId id = agent.id();
    auto it = std::find_if(m_agents.begin(), m_agents.end(),
                           [id](const Ref<NavMeshAgent>& r) { return r.id() == id; });
    if (it != m_agents.end()) {
        m_agents.erase(it);
    }
    agent.m_registered = false;
}

bool NavSystem::placeAgent(NavMeshAgent& agent, const glm::vec3& position) {
    if (!m_crowd) {
        return false;
    }
    std::uint32_t ref = 0;
    glm::vec3 nearest{0.0f};
    int index = -1;
    if (nearestPoly(position, m_options.placementExtents, ref, nearest)) {
        const dtCrowdAgentParams params = crowdParams(agent, agent.m_stopped ? 0.0f : agent.m_speed);
        index = m_crowd->addAgent(nav::ptr(nearest), &params);
    }
    if (index < 0) {
        if (!agent.m_placementFailed) {
            const glm::vec3& e = m_options.placementExtents;
            log::error(ref == 0 ? cat("NavMeshAgent on \"", agent.gameObject().name(),
                                      "\": no navmesh within (", e.x, ", ", e.y, ", ", e.z, ") m of (",
                                      position.x, ", ", position.y, ", ", position.z, ")")
                                : cat("NavMeshAgent on \"", agent.gameObject().name(),
                                      "\": the crowd is full (", m_options.maxAgents, " agents)"));
        }
        agent.m_placementFailed = true;
        agent.m_failedPlacementAt = position;
        return false;
    }
    m_slotOwner[static_cast<std::size_t>(index)] = agent.id();
    agent.m_crowdIndex = index;
    agent.m_placementFailed = false;
    agent.clearPathState();
    writePosition(agent, nearest);
    return true;
}

void NavSystem::removeFromCrowd(NavMeshAgent& agent) {
    if (agent.m_crowdIndex >= 0 && m_crowd) {
        m_crowd->removeAgent(agent.m_crowdIndex);
        m_slotOwner[static_cast<std::size_t>(agent.m_crowdIndex)] = ObjectId{};
    }
    agent.m_crowdIndex = -1;
    agent.clearPathState();
}

void NavSystem::writePosition(NavMeshAgent& agent, const glm::vec3& position) {
    Transform& t = agent.transform();
    if (t.position() != position) {
        t.setPosition(position);
    }
    // Read back: under a parent the stored value may differ from `position` by rounding.
    agent.m_writtenPosition = t.position();
}

// ---- paths ----

bool NavSystem::agentSetDestination(NavMeshAgent& agent, const glm::vec3& target) {
    if (!m_crowd || agent.m_crowdIndex < 0) {
        return false;
    }
    std::uint32_t endRef = 0;
    glm::vec3 end{0.0f};
    if (!nearestPoly(target, m_options.destinationExtents, endRef, end)) {
        return false;
    }
    return retarget(agent, end) || planPath(agent, end, endRef);
}

bool NavSystem::retarget(NavMeshAgent& agent, const glm::vec3& target) {
    if (!agent.m_hasPath || agent.m_hasTail || agent.m_partial ||
        glm::distance(target, agent.m_destination) > kRetargetSlack ||
        glm::distance(target, agent.m_planTarget) > kReplanDistance) {
        return false;
    }
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID ||
        !ag->corridor.moveTargetPosition(nav::ptr(target), m_query, m_filter.get())) {
        return false;
    }
    const float* moved = ag->corridor.getTarget();
    if (dtVdist2DSqr(moved, nav::ptr(target)) > 1e-4f) {
        return false; // blocked on the way: the caller plans anew
    }
    // The corridor keeps the old target's height; give it the exact navmesh point.
    const int n = ag->corridor.getPathCount();
    std::copy_n(ag->corridor.getPath(), n, m_scratchPolys.begin());
    ag->corridor.setCorridor(nav::ptr(target), m_scratchPolys.data(), n);
    ag->targetRef = ag->corridor.getLastPoly();
    dtVcopy(ag->targetPos, nav::ptr(target));
    if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        dtVcopy(&ag->cornerVerts[(ag->ncorners - 1) * 3], nav::ptr(target));
    }
    agent.m_destination = target;
    agent.m_destinationRef = ag->targetRef;
    agent.m_remainingValid = false;
    return true;
}

bool NavSystem::planPath(NavMeshAgent& agent, const glm::vec3& target, std::uint32_t endRef) {
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    const dtPolyRef startRef = ag->corridor.getFirstPoly();
    if (startRef == 0) {
        return false;
    }
    int n = 0;
    const dtStatus st = m_query->findPath(startRef, endRef, ag->npos, nav::ptr(target), m_filter.get(),
                                          m_pathPolys.data(), &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) {
        return false;
    }
    const bool partial = (st & DT_PARTIAL_RESULT) || m_pathPolys[static_cast<std::size_t>(n - 1)] != endRef;
    glm::vec3 goal = target;
    if (partial) {
        m_query->closestPointOnPoly(m_pathPolys[static_cast<std::size_t>(n - 1)], nav::ptr(target),
                                    nav::ptr(goal), nullptr);
    }
    // A path longer than the corridor is fed in pieces: the corridor ends at a point on its last
    // polygon and the rest of the way is remembered as a length and replanned on approach.
    int corridorCount = n;
    glm::vec3 corridorTarget = goal;
    float tail = 0.0f;
    if (n > kCorridorPolys) {
        corridorCount = kCorridorPolys;
        const std::uint32_t* rest = &m_pathPolys[static_cast<std::size_t>(corridorCount - 1)];
        m_query->closestPointOnPoly(*rest, nav::ptr(goal), nav::ptr(corridorTarget), nullptr);
        tail = straightPath(corridorTarget, goal, rest, n - corridorCount + 1);
    }
    ag->corridor.setCorridor(nav::ptr(corridorTarget), m_pathPolys.data(), corridorCount);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetRef = m_pathPolys[static_cast<std::size_t>(corridorCount - 1)];
    dtVcopy(ag->targetPos, nav::ptr(corridorTarget));
    ag->targetPathqRef = DT_PATHQ_INVALID;
    ag->targetReplan = false;
    ag->targetReplanTime = 0.0f;
    ag->partial = partial;
    ag->ncorners = 0; // the old corners belong to the old path

    agent.m_hasPath = true;
    agent.m_partial = partial;
    agent.m_destination = goal;
    agent.m_destinationRef = partial ? m_pathPolys[static_cast<std::size_t>(n - 1)] : endRef;
    agent.m_planTarget = goal;
    agent.m_hasTail = n > kCorridorPolys;
    agent.m_tailLength = tail;
    agent.m_remainingValid = false;
    return true;
}

void NavSystem::agentResetPath(NavMeshAgent& agent) {
    if (m_crowd && agent.m_crowdIndex >= 0) {
        m_crowd->resetMoveTarget(agent.m_crowdIndex);
    }
    agent.clearPathState();
}

void NavSystem::agentSetStopped(NavMeshAgent& agent, bool stopped) {
    if (!m_crowd || agent.m_crowdIndex < 0) {
        return;
    }
    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    ag->params.maxSpeed = stopped ? 0.0f : agent.m_speed;
    if (stopped) {
        dtVset(ag->vel, 0.0f, 0.0f, 0.0f);
        dtVset(ag->nvel, 0.0f, 0.0f, 0.0f);
        dtVset(ag->dvel, 0.0f, 0.0f, 0.0f);
    }
}

bool NavSystem::agentWarp(NavMeshAgent& agent, const glm::vec3& position) {
    std::uint32_t ref = 0;
    glm::vec3 nearest{0.0f};
    if (!m_crowd || !nearestPoly(position, m_options.placementExtents, ref, nearest)) {
        return false;
    }
    const bool hadPath = agent.m_hasPath;
    const glm::vec3 destination = agent.m_destination;
    const std::uint32_t destinationRef = agent.m_destinationRef;
    removeFromCrowd(agent);
    if (!placeAgent(agent, nearest)) {
        return false;
    }
    if (hadPath) {
        planPath(agent, destination, destinationRef);
    }
    return true;
}

float NavSystem::cornerDistance(const NavMeshAgent& agent, bool& reachesEnd) const {
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
    reachesEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
    if (!reachesEnd) {
        return 0.0f;
    }
    float d = 0.0f;
    const float* prev = ag->npos;
    for (int i = 0; i < ag->ncorners; ++i) {
        d += dtVdist(prev, &ag->cornerVerts[i * 3]);
        prev = &ag->cornerVerts[i * 3];
    }
    return d;
}

float NavSystem::agentRemainingDistance(NavMeshAgent& agent) {
    if (!agent.m_hasPath || agent.m_crowdIndex < 0 || !m_crowd) {
        return 0.0f;
    }
    if (agent.m_remainingValid) {
        return agent.m_remaining;
    }
    // The crowd's corners, when they already reach the end of the corridor, give the length at no cost;
    // otherwise the corridor is funnelled from the agent's position.
    bool reachesEnd = false;
    float d = cornerDistance(agent, reachesEnd);
    if (!reachesEnd) {
        const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
        d = straightPath(nav::vec(ag->npos), nav::vec(ag->corridor.getTarget()), ag->corridor.getPath(),
                         ag->corridor.getPathCount());
    }
    agent.m_remaining = d + agent.m_tailLength;
    agent.m_remainingValid = true;
    return agent.m_remaining;
}

glm::vec3 NavSystem::agentVelocity(const NavMeshAgent& agent) const {
    if (!m_crowd || agent.m_crowdIndex < 0) {
        return glm::vec3(0.0f);
    }
    return nav::vec(m_crowd->getAgent(agent.m_crowdIndex)->vel);
}

// ---- the frame step ----

void NavSystem::beforeStep(NavMeshAgent& agent) {
    const glm::vec3 position = agent.transform().position();
    if (agent.m_crowdIndex < 0) {
        // Off the mesh: try again once game code has moved the object somewhere else.
        if (agent.m_placementFailed &&
            glm::distance(position, agent.m_failedPlacementAt) <= kMovedThreshold) {
            return;
        }
        if (!placeAgent(agent, position)) {
            return;
        }
    } else if (glm::distance(position, agent.m_writtenPosition) > kMovedThreshold &&
               !agentWarp(agent, position)) {
        removeFromCrowd(agent); // moved off the navmesh
        agent.m_placementFailed = true;
        agent.m_failedPlacementAt = position;
        return;
    }

    dtCrowdAgent* ag = m_crowd->getEditableAgent(agent.m_crowdIndex);
    if (agent.m_hasPath && agent.m_hasTail) {
        // Plan the next piece once half the corridor is used up or its end is near, well before the
        // crowd would start to slow down for it.
        const float nearEnd = std::max(5.0f, agent.m_speed);
        if ((ag->corridor.getPathCount() < kCorridorPolys / 2 ||
             dtVdist(ag->npos, ag->corridor.getTarget()) < nearEnd) &&
            !planPath(agent, agent.m_destination, agent.m_destinationRef)) {
            agent.m_hasTail = false;
            agent.m_tailLength = 0.0f;
        }
    }

    float maxSpeed = agent.m_stopped ? 0.0f : agent.m_speed;
    if (maxSpeed > 0.0f && agent.m_hasPath && !agent.m_hasTail) {
        // Brake so as to come to rest stoppingDistance short of the end: v = sqrt(2 a d).
        bool reachesEnd = false;
        const float d = cornerDistance(agent, reachesEnd);
        if (reachesEnd) {
            const float room = d - agent.m_stoppingDistance;
            maxSpeed =
                room <= 0.0f ? 0.0f : std::min(maxSpeed, std::sqrt(2.0f * agent.m_acceleration * room));
        }
    }
    ag->params = crowdParams(agent, maxSpeed);
}

void NavSystem::afterStep(NavMeshAgent& agent, float dt) {
    if (agent.m_crowdIndex < 0) {
        return;
    }
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowdIndex);
    writePosition(agent, nav::vec(ag->npos));
    agent.m_remainingValid = false;
    const glm::vec2 v(ag->vel[0], ag->vel[2]);
    if (agent.m_updateRotation && glm::length(v) > kTurnMinSpeed) {
        Transform& t = agent.transform();
        const glm::vec3 f = t.forward();
        const float current = glm::degrees(std::atan2(f.x, f.z));
        const float wanted = glm::degrees(std::atan2(v.x, v.y));
        const float maxTurn = std::max(0.0f, agent.m_angularSpeed) * dt;
        const float turn = std::clamp(wrapDegrees(wanted - current), -maxTurn, maxTurn);
        t.setRotation(quatFromEuler({0.0f, current + turn, 0.0f}));
    }
}

void NavSystem::afterUpdate(double dt) {
    if (!m_crowd) {
        return;
    }
    bool lost = false;
    for (const Ref<NavMeshAgent>& ref : m_agents) {
        if (NavMeshAgent* agent = ref.get()) {
            beforeStep(*agent);
        } else {
            lost = true;
        }
    }
    if (lost) {
        // An agent vanished without leaving (it cannot through the component hooks, but a slot must
        // never stay taken): free slots whose owner is gone.
        std::erase_if(m_agents, [](const Ref<NavMeshAgent>& r) { return !r; });
        for (std::size_t i = 0; i < m_slotOwner.size(); ++i) {
            if (m_slotOwner[i].valid() && !Object::lookup(m_slotOwner[i])) {
                m_crowd->removeAgent(static_cast<int>(i));
                m_slotOwner[i] = ObjectId{};
            }
        }
    }
    // Scaled time: at time scale 0 the crowd is not stepped at all, so not even the push-apart of
    // overlapping agents moves anyone.
    const auto step = static_cast<float>(dt);
    if (step <= 0.0f) {
        return;
    }
    m_crowd->update(step, nullptr);
    for (const Ref<NavMeshAgent>& ref : m_agents) {
        if (NavMeshAgent* agent = ref.get()) {
            afterStep(*agent, step);
        }
    }
}

} // namespace eng

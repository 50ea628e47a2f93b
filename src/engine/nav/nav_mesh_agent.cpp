/*
 * Forwards the agent's requests to the NavSystem, which does the planning and moving and writes
 * its results into the agent's private fields. Enabling registers the agent, and disabling
 * unregisters it and clears its path. Without an engine or a NavSystem, queries fall back to
 * neutral answers.
 */
#include "engine/nav/nav_mesh_agent.h"

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_system.h"

namespace eng {
namespace {

NavSystem* navSystem() {
    return Engine::exists() ? Engine::current().system<NavSystem>() : nullptr;
}

} // namespace

NavMeshAgent::NavMeshAgent() = default;
NavMeshAgent::~NavMeshAgent() = default;

bool NavMeshAgent::setDestination(const glm::vec3& target) {
    NavSystem* nav = navSystem();
    return nav && nav->agentSetDestination(*this, target);
}

glm::vec3 NavMeshAgent::destination() const {
    // clearPathState leaves m_destination as it was, so only m_hasPath tells whether it is
    // current.
    return m_hasPath ? m_destination : transform().position();
}

void NavMeshAgent::setStopped(bool stopped) {
    // Stored before the system is asked, so the choice holds even when there is none to tell.
    m_stopped = stopped;
    if (NavSystem* nav = navSystem()) {
        nav->agentSetStopped(*this, stopped);
    }
}

void NavMeshAgent::resetPath() {
    if (NavSystem* nav = navSystem()) {
        nav->agentResetPath(*this);
    }
    clearPathState();
}

void NavMeshAgent::clearPathState() {
    m_hasPath = false;
    m_partial = false;
    m_hasTail = false;
    m_tailLength = 0.0f;
    // Zero is Detour's null polygon reference.
    m_destinationRef = 0;
    m_remainingValid = false;
}

float NavMeshAgent::remainingDistance() {
    NavSystem* nav = navSystem();
    return nav ? nav->agentRemainingDistance(*this) : 0.0f;
}

glm::vec3 NavMeshAgent::velocity() const {
    const NavSystem* nav = navSystem();
    return nav ? nav->agentVelocity(*this) : glm::vec3(0.0f);
}

bool NavMeshAgent::warp(const glm::vec3& position) {
    NavSystem* nav = navSystem();
    return nav && nav->agentWarp(*this, position);
}

void NavMeshAgent::onEnable() {
    if (NavSystem* nav = navSystem()) {
        nav->registerAgent(*this);
    }
}

void NavMeshAgent::onDisable() {
    if (NavSystem* nav = navSystem()) {
        nav->unregisterAgent(*this);
    }
    // Runs even without a NavSystem, so a disabled agent never reports an old path. The stopped
    // flag is kept.
    clearPathState();
}

void NavMeshAgent::onDestroy() {
    // onDisable normally ran already; this covers removal paths that skip it.
    if (m_registered) {
        if (NavSystem* nav = navSystem()) {
            nav->unregisterAgent(*this);
        }
    }
}

} // namespace eng

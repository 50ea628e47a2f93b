/*
 * Runs one creature frame by frame: update settles death, the AI flag and the hunt gate, then
 * think picks one behaviour, which steers the agent through moveTo and stopAgent and the pose
 * through setAnim. Damage comes from outside that loop and leaves its effects (flinch time,
 * provocation, threat) in members that the next think reads. The behaviours share their
 * countdowns, and clearing one is how a behaviour tells another to start afresh. m_state is more
 * than a report: attack compares it to see whether a new engagement has begun. A call to noteHit
 * counts only for the next damage call.
 */
#include "platform/creature_ai.h"

#include "engine/anim/animator.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_system.h"
#include "engine/prefs/prefs.h"
#include "platform/creature_ai/creature_ragdoll.h"
#include "platform/hunt_gate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr float kChaseRepathSeconds = 0.25f;
constexpr float kFleeRepathSeconds = 0.5f;
constexpr float kPlayerSearchSeconds = 1.0f;
// Also granted when a combat target is set.
constexpr float kFleeAfterHitSeconds = 6.0f;
constexpr float kFleeAfterSightSeconds = 3.0f;
// An aggressive creature gives up a chase it was not provoked into beyond this many sight ranges.
constexpr float kGiveUpFactor = 2.5f;
constexpr float kArrivedDistance = 1.0f;
constexpr float kTurnDegreesPerSecond = 360.0f;

// Collected first: a hook may add or remove components of the creature.
std::vector<Ref<Component>> eventReceivers(GameObject& go) {
    std::vector<Ref<Component>> out;
    for (int i = 0; i < go.componentCount(); ++i) {
        Component* c = go.componentAt(i);
        // CreatureEvents is not a base of Component, so this cast looks at the object's real type
        // and picks out the components that implement both.
        if (dynamic_cast<CreatureEvents*>(c)) {
            out.emplace_back(c);
        }
    }
    return out;
}

} // namespace

void CreatureAI::setKind(const CreatureKind& newKind) {
    kind = newKind;
    health = kind.health;
}

void CreatureAI::awake() {
    // Wandering without waypoints is centred here, so the creature must be at its starting place
    // before it awakes.
    m_home = transform().position();
    m_agent = getComponent<NavMeshAgent>();
    m_animator = getComponent<Animator>();
}

void CreatureAI::setAiEnabled(bool on) {
    m_aiEnabled = on;
    if (!on) {
        // The agent is a component of its own and would walk on along its path after think stops
        // running.
        stopAgent();
        setAnim(false, false, 1.0f);
    }
}

void CreatureAI::onDisable() {
    // A dead creature's agent was already stopped and its path dropped in die().
    if (!m_dead) {
        stopAgent();
    }
}

GameObject* CreatureAI::combatTarget() const {
    return m_combatTarget.get();
}

void CreatureAI::setCombatTarget(GameObject* target) {
    m_combatTarget = target;
    if (target) {
        // For an aggressive kind the provocation outlasts the target: once it is cleared, the
        // creature goes on after the player until the give-up distance. The two lines below matter
        // to passive kinds, which run from the threat.
        m_provoked = true;
        m_threat = &target->transform();
        m_fleeLeft = kFleeAfterHitSeconds;
    }
}

void CreatureAI::receiveShot(const ShotHit& hit) {
    // Whole hit points, truncated; clamped first so that no float is out of an int's range.
    const float amount = std::clamp(hit.damage, 0.0f, 1.0e9f);
    // Must come before damage(), which uses up the noted hit.
    noteHit(hit.point, hit.direction);
    damage(static_cast<int>(amount), AttackerKind::Player, nullptr, 100.0f, false);
}

void CreatureAI::noteHit(const glm::vec3& point, const glm::vec3& direction) {
    m_hitNoted = true;
    m_hitPoint = point;
    m_hitDirection = direction;
}

void CreatureAI::damage(int amount, AttackerKind attackerKind, Transform* attacker, float ragdollForce,
                        bool critical) {
    if (m_dead) {
        return;
    }
    if (!m_hitNoted) {
        // Without a noted hit the push comes from the attacker's side, at the body's middle.
        m_hitPoint = transform().position();
        // Points from the attacker to the creature, so the body is pushed away from it.
        m_hitDirection = attacker ? transform().position() - attacker->position() : glm::vec3(0.0f);
    }
    // Used up here, so a later hit without a note does not reuse this point and direction.
    m_hitNoted = false;
    m_ragdollForce = ragdollForce;
    // A negative amount takes no health, but the flinch, the provocation and OnDamage still
    // follow.
    health = std::max(0, health - std::max(0, amount));
    // The reaction is set up before the hooks run, so a hook that resets the AI clears it again.
    m_flinchLeft = flinchSeconds * (critical ? 1.5f : 1.0f);
    // The path is kept; chase and flee treat a stopped agent as a reason to set a new destination
    // at once.
    stopAgent();
    if (attackerKind == AttackerKind::Player) {
        m_provoked = true;
        m_fleeLeft = kFleeAfterHitSeconds;
        if (attacker) {
            m_threat = attacker;
        } else if (GameObject* player = findTarget()) {
            // receiveShot names no attacker, so the threat is whatever findTarget gives: an active
            // combat target first, otherwise the living player.
            m_threat = &player->transform();
        }
    }
    for (const Ref<Component>& c : eventReceivers(gameObject())) {
        // An earlier hook may have destroyed this component, which leaves the reference null.
        if (Component* live = c.get()) {
            dynamic_cast<CreatureEvents&>(*live).OnDamage();
        }
    }
    // Checked again because a hook may have called reset, or dealt the lethal damage itself and so
    // run die() already.
    if (health <= 0 && !m_dead) {
        die();
    }
}

void CreatureAI::die() {
    // Set before the hooks run, so damage dealt from OnDeath is ignored and OnDeath cannot come
    // twice for one death.
    m_dead = true;
    m_state = CreatureState::Dead;
    if (NavMeshAgent* agent = m_agent.get()) {
        agent->setStopped(true);
        agent->resetPath();
    }
    if (Animator* anim = m_animator.get()) {
        anim->setBool(Animator::kWalk, false);
        anim->setBool(Animator::kAttack, false);
        anim->setBool(Animator::kIdle, false);
        anim->setBool(Animator::kDead, true);
    }
    if (CreatureRagdoll* ragdoll = getComponent<CreatureRagdoll>()) {
        const float len = glm::length(m_hitDirection);
        // Scaled to unit length first, so the force alone sets the strength: direction (0, 0, 5)
        // with force 100 gives (0, 0, 100). A near-zero direction would divide by zero, so it
        // gives no push.
        const glm::vec3 push = len < 0.00001f ? glm::vec3(0.0f) : m_hitDirection / len * m_ragdollForce;
        ragdoll->fall(m_hitPoint, push);
    }
    for (const Ref<Component>& c : eventReceivers(gameObject())) {
        if (Component* live = c.get()) {
            dynamic_cast<CreatureEvents&>(*live).OnDeath();
        }
    }
}

void CreatureAI::reset() {
    health = kind.health;
    m_dead = false;
    m_provoked = false;
    m_combatTarget.reset();
    m_threat.reset();
    m_state = CreatureState::Wander;
    m_flinchLeft = m_attackTimer = m_idleLeft = m_repathLeft = m_fleeLeft = 0.0f;
    // The ragdoll lets go of the body first; only then are the animator and the agent switched
    // back on and the rest pose applied.
    if (CreatureRagdoll* ragdoll = getComponent<CreatureRagdoll>(); ragdoll && ragdoll->fallen()) {
        ragdoll->hold();
        if (Animator* anim = m_animator.get()) {
            anim->setEnabled(true);
        }
        if (NavMeshAgent* agent = m_agent.get()) {
            agent->setEnabled(true);
        }
    }
    if (Animator* anim = m_animator.get()) {
        anim->setBool(Animator::kDead, false);
        anim->resetPose();
    }
    setAnim(false, false, 1.0f);
    // With the AI flag off the agent stays stopped, or it could move with no behaviour in charge.
    if (NavMeshAgent* agent = m_agent.get(); agent && m_aiEnabled) {
        agent->setStopped(false);
    }
}

void CreatureAI::update() {
    // Looked up again while missing, so an agent or animator added after awake is still found.
    if (!m_agent) {
        m_agent = getComponent<NavMeshAgent>();
    }
    if (!m_animator) {
        m_animator = getComponent<Animator>();
    }
    // Health is a public field: game code may set it directly, and that kills too.
    if (!m_dead && health <= 0) {
        die();
    }
    if (m_dead || !m_aiEnabled) {
        return;
    }
    // Before the hunt is on (the opening sweep, a panel up) a hunter stands and waits; grazing animals
    // go on grazing, and neither notices the player.
    if (!HuntGate::huntOn()) {
        if (!kind.aggressive) {
            wander(Time::deltaTime());
        } else if (!m_waitingForHunt) {
            // Needed on the first waiting frame only; the flag skips it afterwards.
            stopAgent();
            setAnim(false, false, 1.0f);
        }
        m_waitingForHunt = true;
        return;
    }
    if (m_waitingForHunt) {
        m_waitingForHunt = false;
        // Lets a chase or flight choose its path on the first hunting frame instead of waiting out
        // an old countdown.
        m_repathLeft = 0.0f;
    }
    think(Time::deltaTime());
}

void CreatureAI::think(float dt) {
    if (m_flinchLeft > 0.0f) {
        m_flinchLeft -= dt;
        // Leaving the Attack state here also means that an interrupted attack starts its timer
        // over.
        m_state = CreatureState::Flinch;
        setAnim(false, false, 1.0f);
        if (m_flinchLeft > 0.0f) {
            return;
        }
        // The flinch ended in this frame, so the creature acts now and sets a new path without
        // delay.
        m_repathLeft = 0.0f;
    }
    GameObject* target = findTarget();
    // No target counts as infinitely far, so it fails every range test below.
    const float distance = target ? glm::distance(target->transform().position(), transform().position())
                                  : std::numeric_limits<float>::infinity();
    if (kind.aggressive) {
        // With a sight range of 40, an unprovoked creature engages below 40 m. A provoked one
        // carries on up to 100 m (40 * 2.5), then forgets the provocation and must come within 40
        // m or be provoked again.
        bool engaged = target && (distance < kind.sightRange || m_provoked || m_combatTarget);
        if (engaged && !m_combatTarget && distance > kind.sightRange * kGiveUpFactor) {
            m_provoked = false;
            engaged = false;
        }
        if (!engaged) {
            wander(dt);
        } else if (distance <= kind.attackRange) {
            attack(*target, dt);
        } else {
            chase(*target, distance, dt);
        }
        return;
    }
    if (target && distance < kind.sightRange) {
        // Topped up while the target is in sight, so the creature runs on for at least 3 seconds
        // after losing it; a longer time left from a hit is kept.
        m_fleeLeft = std::max(m_fleeLeft, kFleeAfterSightSeconds);
        flee(target->transform().position(), dt);
    } else if (m_fleeLeft > 0.0f) {
        m_fleeLeft -= dt;
        const Transform* threat = m_threat.get();
        if (!threat && target) {
            threat = &target->transform();
        }
        if (threat) {
            flee(threat->position(), dt);
        } else {
            wander(dt);
        }
    } else {
        wander(dt);
    }
}

GameObject* CreatureAI::findTarget() {
    if (GameObject* t = m_combatTarget.get(); t && t->activeInHierarchy()) {
        return t;
    }
    if (!m_player) {
        m_searchLeft -= Time::deltaTime();
        // The scene search is limited to about one a second while no player is known; the
        // countdown starts at 0, so the first call searches immediately.
        if (m_searchLeft <= 0.0f) {
            m_searchLeft = kPlayerSearchSeconds;
            if (FirstPersonPlayer* p = findObjectOfType<FirstPersonPlayer>()) {
                m_player = &p->gameObject();
            }
        }
    }
    GameObject* player = m_player.get();
    if (!player || !player->activeInHierarchy()) {
        return nullptr;
    }
    const FirstPersonPlayer* body = player->getComponent<FirstPersonPlayer>();
    // A dead player is no target, so the creature goes back to wandering.
    return body && body->isDead() ? nullptr : player;
}

void CreatureAI::wander(float dt) {
    m_state = CreatureState::Wander;
    NavMeshAgent* agent = m_agent.get();
    if (!agent) {
        setAnim(false, false, 1.0f);
        return;
    }
    // Wandering alternates between a pause and a walk; a new goal is chosen only in the frame the
    // pause runs out.
    if (m_idleLeft > 0.0f) {
        m_idleLeft -= dt;
        setAnim(false, false, 1.0f);
        if (m_idleLeft > 0.0f) {
            return;
        }
        Random& rng = Device::current().random();
        glm::vec3 next = m_home;
        if (!waypoints.empty()) {
            const int n = static_cast<int>(waypoints.size());
            int pick = rng.range(0, n);
            if (n > 1 && pick == m_waypoint) {
                // Never the same waypoint twice running: with 3 waypoints, drawing 2 again gives
                // 0.
                pick = (pick + 1) % n;
            }
            m_waypoint = pick;
            next = waypoints[static_cast<std::size_t>(pick)];
        } else {
            const float angle = rng.range(0.0f, 6.2831853f);
            // The square root spreads goals evenly over the disc instead of crowding them near
            // home: a draw of 0.25 gives 10 m of a 20 m radius, and that inner disc holds a
            // quarter of the area.
            const float r = wanderRadius * std::sqrt(rng.value());
            next = m_home + glm::vec3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
        }
        moveTo(next, kind.walkSpeed);
        return;
    }
    const bool moving =
        agent->hasPath() && !agent->isStopped() && agent->remainingDistance() > kArrivedDistance;
    if (moving) {
        setAnim(true, false, 1.0f);
        return;
    }
    // Reached on arrival, but also when there is no path or the agent was stopped, so a creature
    // fresh from reset or an attack pauses before it walks.
    m_idleLeft = Device::current().random().range(2.0f, 5.0f);
    stopAgent();
    setAnim(false, false, 1.0f);
}

void CreatureAI::chase(GameObject& target, float /*distance*/, float dt) {
    m_state = CreatureState::Chase;
    m_idleLeft = 0.0f;
    m_repathLeft -= dt;
    // A stopped agent, as after an attack or flinch, is sent off at once rather than at the next
    // repath.
    if (m_repathLeft <= 0.0f || (m_agent && m_agent->isStopped())) {
        m_repathLeft = kChaseRepathSeconds;
        moveTo(target.transform().position(), kind.runSpeed);
    }
    if (NavMeshAgent* agent = m_agent.get()) {
        // Comes after moveTo, which sets it to 0. At 0.7 of the attack range (2.1 m for a range of
        // 3) the creature halts well inside biting distance.
        agent->setStoppingDistance(kind.attackRange * 0.7f);
    }
    // Plays the walk faster to match the run: 6 m/s over 2 m/s gives 3. A walk speed of 0 would
    // divide by zero, so it gives 1.
    setAnim(true, false, kind.walkSpeed > 0.0f ? kind.runSpeed / kind.walkSpeed : 1.0f);
}

void CreatureAI::attack(GameObject& target, float dt) {
    if (m_state != CreatureState::Attack) {
        // The first bite comes half an interval after closing in, then one per interval.
        m_attackTimer = kind.attackInterval * 0.5f;
    }
    m_state = CreatureState::Attack;
    stopAgent();
    faceTowards(target.transform().position(), dt);
    setAnim(false, true, 1.0f);
    m_attackTimer += dt;
    if (m_attackTimer < kind.attackInterval) {
        return;
    }
    // Subtracting keeps the overshoot, so the average rate holds: at 1.6 of 1.5 seconds, 0.1
    // counts towards the next bite. A long frame still gives one bite at most.
    m_attackTimer -= kind.attackInterval;
    ++m_attacks;
    // Another kind of combat target is attacked and counted, but takes no damage here.
    if (auto* player = target.getComponent<FirstPersonPlayer>()) {
        player->applyDamage(kind.attackDamage, &transform(), true);
        if (Prefs::getInt("Vibration", 1) == 1) {
            Device::current().vibrate();
        }
    }
}

void CreatureAI::flee(const glm::vec3& from, float dt) {
    m_state = CreatureState::Flee;
    m_idleLeft = 0.0f;
    setAnim(true, false, kind.walkSpeed > 0.0f ? kind.runSpeed / kind.walkSpeed : 1.0f);
    m_repathLeft -= dt;
    NavMeshAgent* agent = m_agent.get();
    if (!agent || (m_repathLeft > 0.0f && !agent->isStopped())) {
        return;
    }
    m_repathLeft = kFleeRepathSeconds;
    const glm::vec3 here = transform().position();
    glm::vec3 away = here - from;
    away.y = 0.0f;
    // Standing right on the threat gives no direction to normalise, so it runs the way it faces.
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : transform().forward();
    NavSystem* nav = Engine::current().system<NavSystem>();
    // Straight away first; if that leaves the navmesh (a wall, the water), veer off to either side.
    for (float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f, 135.0f, -135.0f}) {
        const glm::vec3 dir = glm::angleAxis(glm::radians(turn), glm::vec3(0, 1, 0)) * away;
        const glm::vec3 goal = here + dir * fleeDistance;
        if (!nav) {
            moveTo(goal, kind.runSpeed);
            return;
        }
        // Accepts navmesh within 3 m of the goal. If all seven directions fail, the agent keeps
        // the path it had.
        if (auto onMesh = nav->samplePosition(goal, 3.0f)) {
            moveTo(*onMesh, kind.runSpeed);
            return;
        }
    }
}

void CreatureAI::moveTo(const glm::vec3& point, float speed) {
    NavMeshAgent* agent = m_agent.get();
    if (!agent) {
        return;
    }
    agent->setSpeed(speed);
    agent->setStoppingDistance(0.0f);
    agent->setDestination(point);
    agent->setStopped(false);
}

void CreatureAI::stopAgent() {
    if (NavMeshAgent* agent = m_agent.get()) {
        agent->setStopped(true);
    }
}

void CreatureAI::faceTowards(const glm::vec3& point, float dt) {
    const glm::vec3 to = point - transform().position();
    // A point straight above or below gives no heading, so the creature keeps its own.
    if (to.x * to.x + to.z * to.z < 1e-6f) {
        return;
    }
    const glm::vec3 f = transform().forward();
    const float current = glm::degrees(std::atan2(f.x, f.z));
    const float wanted = glm::degrees(std::atan2(to.x, to.z));
    // Takes the shorter way round: from 170 to -170 degrees the raw difference of -340 becomes 20.
    const float diff = std::remainder(wanted - current, 360.0f);
    const float step = kTurnDegreesPerSecond * dt;
    const float yaw = current + std::clamp(diff, -step, step);
    // Yaw only, so the creature stays upright when the target is higher or lower.
    transform().setRotation(quatFromEuler({0.0f, yaw, 0.0f}));
}

void CreatureAI::setAnim(bool walk, bool attack, float speed) {
    if (Animator* anim = m_animator.get()) {
        anim->setBool(Animator::kWalk, walk);
        anim->setBool(Animator::kAttack, attack);
        anim->setBool(Animator::kIdle, !walk && !attack);
        anim->setFloat("Speed", speed);
    }
}

} // namespace eng

/*
 * Drives the jeep ride as a small state machine, advanced by one step per frame: Walk, Drive,
 * Brake, then Done. Each step reads the jeep, its driver and the nearest living target, and writes
 * the wanted axes, view turn and tap into RideControls; the caller applies them. The phase timer
 * restarts on entering Drive and Brake, since their limits count from there. A false result hands
 * the controls back to the hunter, and Done lasts until reset().
 */
#include "app/autoplay_jeep.h"

#include "app/autoplay.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "platform/creature_ai.h"
#include "platform/vehicle.h"

#include <algorithm>
#include <cmath>

namespace game::autoplay {
namespace {

constexpr float kBrakeSeconds = 4.0f;
constexpr float kThrottle = 0.6f;    // a steady ride rather than a dash
constexpr float kRideMetres = 20.0f; // driven at least, however near the animals are
// The jeep starts from rest, so without this grace period the first frames of the drive would
// already count as stuck.
constexpr float kStuckAfter = 3.0f;  // seconds of driving before a crawl counts as stuck
constexpr float kStuckSpeed = 0.8f;  // metres per second
constexpr float kAlignedYaw = 25.0f; // degrees off the jeep within which the hunter walks on

bool shown(const eng::Ref<eng::GameObject>& object) {
    return object && object->activeInHierarchy();
}

float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The nearest living target to `from`, or null.
eng::GameObject* nearestAnimal(const GameManager& m, const glm::vec3& from) {
    // Empty and dead slots get an entry too, marked not alive, so that the index nearestLiving
    // returns also fits m.targets().
    std::vector<TargetView> views;
    for (const auto& slot : m.targets()) {
        const eng::GameObject* target = slot.get();
        const auto* ai = target ? target->getComponent<eng::CreatureAI>() : nullptr;
        views.push_back({target ? target->transform().position() : glm::vec3(0.0f),
                         ai && ai->health > 0 && target->activeInHierarchy()});
    }
    const int pick = nearestLiving(from, views);
    return pick < 0 ? nullptr : m.targets()[static_cast<std::size_t>(pick)].get();
}

} // namespace

// Proportional up to full lock: 10 degrees off gives 0.4, 40 degrees is clamped to 1.
float jeepSteering(float yawError) {
    return std::clamp(yawError / 25.0f, -1.0f, 1.0f);
}

bool JeepRide::step(GameManager& m, const glm::vec3& eye, const glm::vec3& forward, RideControls& out) {
    eng::GameObject* jeep = m.Jeep.get();
    auto* vehicle = jeep ? jeep->getComponentInParent<eng::VehicleController>() : nullptr;
    eng::GameObject* player = m.player.get();
    const float dt = eng::Time::deltaTime();
    // A frame without time or outside the hunt leaves the phase and its timer as they are, so the
    // ride can carry on afterwards.
    if (m_phase == Phase::Done || !vehicle || !player || !m.huntInProgress() || dt <= 0.0f) {
        return false;
    }
    // Clearing first means that a step returning early with true, as on a phase change, leaves the
    // axes neutral and taps nothing.
    out = {};
    m_seconds += dt;
    const glm::vec3 at = vehicle->transform().position();
    eng::GameObject* animal = nearestAnimal(m, at);
    switch (m_phase) {
        case Phase::Walk: {
            const bool threatened =
                animal && glm::distance(eye, animal->transform().position()) < kComfortDistance;
            if (m_seconds > kWalkSeconds || threatened || !animal) {
                eng::log::info(eng::cat("autoplay: no jeep ride: ", threatened ? "an animal is too near"
                                                                    : animal   ? "the jeep is out of reach"
                                                                               : "nothing left to hunt"));
                m_phase = Phase::Done;
                return false;
            }
            if (vehicle->hasDriver()) {
                m_phase = Phase::Drive;
                m_seconds = 0.0f;
                // Without this starting point the first Drive frame would measure from an old
                // m_last, initially the world origin, and inflate m_driven.
                m_last = at;
                return true;
            }
            out.turn = aimError(eye, forward, at);
            // At 30 degrees off, the hunter turns on the spot; at 20 it walks while still turning.
            out.vertical = std::abs(out.turn.x) < kAlignedYaw ? 1.0f : 0.0f;
            // The phase stays Walk while the get-in control is tapped; only a driver in the
            // vehicle starts the drive.
            if (shown(m.CarInBtn)) {
                out.vertical = 0.0f;
                out.tap = m.CarInBtn.get();
            }
            return true;
        }
        case Phase::Drive: {
            m_driven += glm::distance(at, m_last);
            m_last = at;
            const bool stuck = m_seconds > kStuckAfter && std::abs(vehicle->speed()) < kStuckSpeed;
            // Both conditions must hold: with an animal 45 m away at the start, the jeep still
            // covers kRideMetres before it brakes.
            const bool arrived = animal && m_driven >= kRideMetres &&
                                 flatDistance(at, animal->transform().position()) < kStopDistance;
            if (!animal || m_seconds > kDriveSeconds || stuck || arrived) {
                m_phase = Phase::Brake;
                m_seconds = 0.0f;
                return true;
            }
            const glm::vec2 off =
                aimError(at, vehicle->transform().forward(), animal->transform().position());
            out.vertical = kThrottle;
            out.horizontal = jeepSteering(off.x);
            return true;
        }
        case Phase::Brake:
            m_driven += glm::distance(at, m_last);
            m_last = at;
            // Tested before the tap, so the ride ends only once the driver is really out; until
            // then the get-out control is asked for again.
            if (!vehicle->hasDriver()) {
                eng::log::info(
                    eng::cat("autoplay: out of the jeep after ", static_cast<int>(m_driven), " m"));
                m_phase = Phase::Done;
                return false;
            }
            // Throttle against the motion brakes the wheels; once slow (or after a while) get out.
            if (std::abs(vehicle->speed()) < 1.0f || m_seconds > kBrakeSeconds) {
                out.tap = m.CarOutBtn.get();
            } else {
                out.vertical = vehicle->speed() > 0.0f ? -1.0f : 1.0f;
            }
            return true;
        case Phase::Done:
            break;
    }
    return false;
}

} // namespace game::autoplay

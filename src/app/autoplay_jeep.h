// The built-in player's safari ride: before hunting on foot it walks to the jeep parked beside the
// spawn, gets in through the mission's get-in control, drives towards the nearest living animal with
// the move axes (throttle "Vertical", steering "Horizontal"), brakes, and gets out through the get-out
// control — the controls a person uses. It reads only the scene: the jeep, its speed and the targets.
//
// One ride per mission: it gives up walking after kWalkSeconds (the hunt then goes on on foot) and ends
// the drive within kDriveSeconds, kStopDistance metres from the animal (after a short ride at least), or
// when the jeep is stuck. A
// target closing in on the walk ends it too (the hunter shoots first). Main thread only.
#pragma once

#include <glm/glm.hpp>

namespace eng {
class GameObject;
}

namespace game {

class GameManager;

namespace autoplay {

inline constexpr float kWalkSeconds = 20.0f;
inline constexpr float kDriveSeconds = 14.0f;
inline constexpr float kStopDistance = 50.0f; // metres over the ground from the jeep to the animal

// The steering for a jeep whose forward is `yawError` degrees off the way to its goal (right-positive),
// in [-1, 1]: full lock beyond 25 degrees.
float jeepSteering(float yawError);

// What the ride wants from the controls this frame.
struct RideControls {
    float vertical = 0.0f;   // walking or throttle
    float horizontal = 0.0f; // steering
    glm::vec2 turn{0.0f};    // aim error of the view (degrees, as autoplay::aimError) to turn by
    eng::GameObject* tap = nullptr;
};

class JeepRide {
public:
    // A frame of the ride. False when it has nothing to do (no jeep, the ride is over, or the player
    // cannot act): the controls are then the hunter's.
    bool step(GameManager& m, const glm::vec3& eye, const glm::vec3& forward, RideControls& out);
    // The player drove the jeep at least kDrivenMetres in this mission.
    bool drove() const { return m_driven >= kDrivenMetres; }
    // A new mission: the ride starts again from the walk.
    void reset() { *this = JeepRide{}; }

private:
    static constexpr float kDrivenMetres = 10.0f;
    enum class Phase { Walk, Drive, Brake, Done };
    Phase m_phase = Phase::Walk;
    float m_seconds = 0.0f; // in the current phase
    float m_driven = 0.0f;  // metres the jeep moved with the player in it
    glm::vec3 m_last{0.0f};
};

} // namespace autoplay
} // namespace game

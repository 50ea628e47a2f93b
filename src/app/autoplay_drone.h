// The built-in player's drone pilot: flies the drone-mode mission through the same input a person
// uses — the move axes for the stick, Space and Q for climbing and descending, the look axes to turn
// the drone and tilt its gun, the left mouse button to hold fire — and decides only from what it can
// read in the scene: the targets' placement and health, the drone, its gun and what the gun's ray and
// the flight path meet.
//
// Each frame it picks the nearest living dinosaur, turns and tilts the gun onto it, flies to a standoff
// of kStandoff metres (backing off from nearer ones), keeps between kMinAltitude and kMaxAltitude over
// the ground, climbs over what lies ahead, slides sideways while something hides the target, and holds
// fire while the gun's ray meets the target — except the lethal shot at the last living one from nearer
// than kKillCameraDistance, for which it backs off first, so that the kill camera plays. It can stop the
// run for a screenshot (see DronePilot). Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <string>

namespace eng {
class DroneFollowCamera;
class Input;
class TouchControls;
} // namespace eng

namespace game {

class GameManager;

namespace autoplay {

inline constexpr float kStandoff = 40.0f;           // metres, drone to target, over the ground
inline constexpr float kKillCameraDistance = 29.0f; // the gun's gate is 25 from the drone
inline constexpr float kMinAltitude = 10.0f;
inline constexpr float kMaxAltitude = 22.0f;

// The stick's forward deflection for a target `distance` metres away (over the ground) with the gun
// `yawError` degrees off it: back off when too near, close in when far, hold between; never fly on
// while facing well away from it.
float droneStride(float distance, float yawError);

enum class PilotFrame {
    NoDrone,   // this scene has no drone to fly (everything released)
    Flying,    // the frame is played
    Screenshot // the moment stopAt asked for has come
};

// The mission's parts the pilot reads besides its manager, each null while its object is inactive or
// the mission has none. The bot finds them once per mission and hands them in every frame.
struct PilotParts {
    const eng::TouchControls* controls = nullptr;
    const eng::DroneFollowCamera* followCamera = nullptr;
};

class DronePilot {
public:
    // stopAt "crosshair": the moment the gun's crosshair first sits on a dinosaur; "drone": with the
    // follow camera zoomed (by the wheel) in close to the drone in flight. Other values are ignored.
    explicit DronePilot(std::string stopAt = {}) : m_stopAt(std::move(stopAt)) {}

    // Plays one frame; without touch controls shown it only lets go of everything.
    PilotFrame fly(GameManager& m, eng::Input& input, const PilotParts& parts);
    void release(eng::Input& input);

private:
    void setKey(eng::Input& input, int which, bool down);
    void setFire(eng::Input& input, bool down);

    float m_forward = 0.0f;
    float m_side = 0.0f;
    float m_lookX = 0.0f;
    float m_lookY = 0.0f;
    bool m_up = false;
    bool m_down = false;
    bool m_fire = false;
    float m_hiddenFor = 0.0f; // seconds the target has been out of the gun's sight
    float m_slide = 1.0f;     // which way it slides round what hides the target
    std::string m_stopAt;
    float m_closeFor = 0.0f; // seconds the camera has been zoomed all the way in
};

} // namespace autoplay
} // namespace game

// Drone flight: the armed quadcopter of the drone mode — its flight on Bullet, its follow camera, its
// procedural model and its motor sound.
//
// DroneFlightController sits on the drone's root object with a Rigidbody and a SphereCollider. Every
// physics step it flies the body as a multirotor does: the rotors' thrust points along the tilted body
// up, so leaning into the wanted direction accelerates the drone that way, and air drag slows it. The
// wanted horizontal velocity comes from the move stick (axes "Horizontal" / "Vertical": the on-screen
// stick, the movement keys, the gamepad's left stick) in the frame of the drone's heading; the climb
// rate from the "Climb" and "Descend" buttons (the keys bound to them, Space/E and Shift/Q by default,
// and the gamepad's shoulders) and the on-screen climb buttons. With
// the climb input centred the controller holds the altitude it had; with the stick centred it levels
// out and brakes to a hover. The look axes ("Mouse X" / "Mouse Y": mouse, right stick, a drag over the
// look area) turn the heading and pitch the gimbal that carries the gun and aims the camera.
//
// The drone stays inside its level: horizontally inside `limitsMin`..`limitsMax` (its position is held
// at the edge and the outward speed dropped), at least `minClearance` above the ground below it and at
// most `maxHeight` above it. Each step it sweeps its sphere along the step's motion; a surface in the
// way (terrain, a tree, a rock, anything on `obstacleLayers`) knocks it back — the speed into the
// surface is reflected with `bounce` — so it never passes through. While the touch controls' panel is
// hidden (briefing, win, loss) every input reads centred and the drone hovers in place.
//
// DroneFollowCamera (on the camera object, a root) follows behind and above the drone along its aim,
// smoothed, and looks along the aim; the zoom input (wheel, the + and - controls) brings it in close to
// the drone or takes it further out, and the scope control narrows the view to the gun's sight. A sphere
// cast from the drone to the wanted place pulls the camera
// in front of anything that would come between, and it never goes below `groundClearance` above the
// ground. DronePropellers spins the four rotors by the thrust, fades the blades into motion-blur discs
// as they speed up, and blinks the navigation lights. DroneMotorSound plays the sound bank's looped
// motor hum (through a SoundLoop) with its pitch and volume following the thrust.
//
// buildDrone makes the whole drone: body, model, gimbal with the gun pod and its muzzle, lights,
// sound, collider and the flight controller. Every component works headless. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_search.h"
#include "engine/physics/physics_types.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Button;
class Material;
class Rigidbody;
class SoundLoop;
class Text;
class TouchControls;
class Transform;

class DroneFlightController : public Component {
public:
    // ---- Handling (SI units: metres, seconds, degrees).
    float maxSpeed = 16.0f;      // horizontal speed at full stick
    float maxClimbRate = 7.0f;   // vertical speed at full climb input
    float maxTilt = 32.0f;       // degrees the body leans at most
    float tiltResponse = 6.0f;   // 1/s: how fast the lean follows the wanted one
    float speedGain = 2.0f;      // m/s² of wanted acceleration per m/s of missing speed
    float airDrag = 0.25f;       // 1/s of linear air drag (the Rigidbody's drag)
    float maxThrustRatio = 2.2f; // full thrust as a multiple of the hover thrust
    // The look axes are this frame's displacement (eng::Input), so these are angles, not rates: the
    // same mouse motion turns the drone as far at any frame rate.
    float yawPerLookUnit = 1.7f;   // degrees of heading per unit of look axis
    float pitchPerLookUnit = 1.2f; // degrees of gimbal pitch per unit of look axis
    float minPitch = -15.0f;       // gimbal: up is negative, as transforms pitch
    float maxPitch = 70.0f;        // ... and down positive
    float bounce = 0.45f;          // share of the speed into a surface that comes back out of it

    // ---- Level limits.
    glm::vec2 limitsMin{-170.0f, -170.0f}; // x, z
    glm::vec2 limitsMax{170.0f, 170.0f};
    float minClearance = 2.0f; // metres above the ground below
    float maxHeight = 60.0f;   // metres above the ground below
    // What the drone collides with and flies over (the ground probe and the sweep).
    std::uint32_t obstacleLayers = kDefaultRaycastLayers;

    // ---- Wiring.
    Ref<Transform> gimbal;       // pitched by the look; carries the gun (may be null)
    Ref<Transform> tiltBody;     // the visible body, leaned with the flight (may be null)
    Ref<TouchControls> controls; // null: found in the scene; hidden panel = no input
    Ref<Button> climbButton;     // on-screen climb and descend controls, held (may be null)
    Ref<Button> descendButton;
    Ref<Text> altitudeLabel; // shows the altitude as "ALT 23 m" (may be null)

    // ---- State.
    // Heading and gimbal pitch in degrees; setting them turns the drone at once (placement, tests).
    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    void setHeading(float yawDegrees, float pitchDegrees);
    // The direction the gun and the camera aim along: heading and gimbal pitch.
    glm::vec3 aimDirection() const;
    // The rotors' thrust at the last step as a share of full thrust, [0, 1].
    float thrust() const { return m_thrust; }
    // Metres above the ground below (the ground probe's reach when nothing is below).
    float altitude() const { return m_altitude; }
    glm::vec3 velocity() const;
    // The stick, climb and look inputs of this frame after the dead zones: x right, y forward; climb
    // -1..1; look in axis units.
    glm::vec2 moveInput() const { return m_move; }
    float climbInput() const { return m_climb; }
    // Surfaces that knocked the drone back since it was made.
    int knockbacks() const { return m_knockbacks; }
    // Seconds of scaled time since the last knock-back (large before the first).
    float sinceKnockback() const { return m_sinceKnockback; }

    // The ground probe reaches this far below the drone.
    static constexpr float kGroundProbe = 400.0f;

protected:
    void awake() override;
    void start() override; // asks for the pointer to aim with
    void update() override;
    void fixedUpdate() override;

private:
    void readInput();
    float probeGround(const glm::vec3& at) const;
    void fly(Rigidbody& body, float dt);
    void keepInLimits(Rigidbody& body);
    void sweepObstacles(Rigidbody& body, float dt);
    void showTilt();
    bool controlsShown();

    Ref<Rigidbody> m_body;
    float m_radius = 0.5f;
    float m_yaw = 0.0f;
    float m_pitch = 20.0f;
    glm::vec2 m_move{0.0f};
    float m_climb = 0.0f;
    glm::vec2 m_tilt{0.0f}; // degrees: x leans right, y leans forward
    float m_holdHeight = 0.0f;
    bool m_holding = false;
    float m_thrust = 0.0f;
    float m_altitude = 0.0f;
    int m_knockbacks = 0;
    float m_sinceKnockback = 1.0e6f;
    SceneSearchMemo m_controlsSearch; // for touch controls that were not assigned
};

class DroneFollowCamera : public Component {
public:
    Ref<DroneFlightController> target;
    float distance = 5.5f;    // metres behind the drone along the aim; the zoom changes it
    float minDistance = 2.2f; // the zoom's range
    float maxDistance = 16.0f;
    float heightRatio = 0.32f; // metres above the drone per metre behind it
    float zoomStep = 0.8f;     // metres per unit of the touch controls' zoom input
    float lookAhead = 40.0f;   // the camera looks at the aim point this far ahead of the drone
    float smoothing = 8.0f;    // 1/s: how fast it closes on the wanted place
    float collisionRadius = 0.3f;
    float groundClearance = 0.8f;
    std::uint32_t obstacleLayers = kDefaultRaycastLayers;
    Ref<TouchControls> controls;    // its zoom (wheel, + and -) brings the camera in and out; null: found
    float scopeFieldOfView = 26.0f; // degrees while the touch controls' scope is on (the gun's sight)

    // Places the camera where it wants to be at once (no smoothing), e.g. after the drone was placed.
    void snap();
    // The place it wants this frame, before the clipping checks.
    glm::vec3 wantedPosition() const;

protected:
    void start() override;
    void lateUpdate() override;

private:
    void place(float blend);
    SceneSearchMemo m_controlsSearch; // for touch controls that were not assigned
    float m_fieldOfView = 0.0f;       // the camera's own, taken at start
};

class DronePropellers : public Component {
public:
    Ref<DroneFlightController> flight;
    struct Rotor {
        Ref<Transform> blades;              // spun about its up axis
        Ref<Transform> disc;                // the motion-blur disc
        std::shared_ptr<Material> discLook; // the discs' material (shared): its opacity follows the spin
        float direction = 1.0f;             // +1 or -1: neighbouring rotors turn opposite ways
        float angle = 0.0f;                 // degrees
    };
    std::array<Rotor, 4> rotors;
    float idleSpin = 900.0f;  // degrees per second with the motors idling
    float fullSpin = 5400.0f; // ... at full thrust
    struct Blinker {
        std::shared_ptr<Material> look;
        glm::vec4 on{1.0f};
        glm::vec4 off{0.1f, 0.1f, 0.1f, 1.0f};
        float period = 1.0f; // seconds of one on-off cycle
        float onShare = 0.5f;
        float phase = 0.0f; // seconds
    };
    std::vector<Blinker> lights;

    // Degrees per second the rotors turn now.
    float spinRate() const { return m_spin; }

protected:
    void update() override;

private:
    float m_spin = 0.0f;
    float m_clock = 0.0f;
};

class DroneMotorSound : public Component {
public:
    // The sound bank's four-rotor hum, recorded at hover.
    static constexpr const char* kClip = "drone_motor_loop";

    Ref<DroneFlightController> flight;
    Ref<SoundLoop> loop;     // plays kClip; null: one is added at awake
    float idlePitch = 0.7f;  // at zero thrust
    float fullPitch = 1.55f; // at full thrust (hover is near 1)
    float idleVolume = 0.25f;
    float fullVolume = 0.7f;

protected:
    void awake() override;
    void update() override;
};

struct DroneRig {
    DroneFlightController* flight = nullptr;
    Transform* muzzle = nullptr; // the gun's muzzle: forward along the barrel
    Transform* gimbal = nullptr;
    DronePropellers* propellers = nullptr;
    DroneMotorSound* sound = nullptr;
};

// The drone at a world position and heading: root "Drone" (Rigidbody 1.6 kg, sphere collider of
// radius 0.55 m, DroneFlightController), the leaning body "Airframe" with the quadcopter model,
// "Gimbal" with the gun pod and its "Muzzle", DronePropellers and DroneMotorSound.
DroneRig buildDrone(const glm::vec3& position, float yawDegrees);

// Lays the on-screen "UP" and "DOWN" controls on the touch-controls panel, right of the move stick, and
// makes them the flight's climb and descend buttons (held to climb or descend).
void addDroneClimbButtons(DroneFlightController& flight, Transform& controlsPanel);

} // namespace eng

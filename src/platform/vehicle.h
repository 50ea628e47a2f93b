// Vehicle: the drivable jeep of the safari mode and its enter-exit component.
//
// VehicleController drives a Rigidbody with a box chassis as a raycast vehicle: every physics step each
// of its four wheels casts a ray down from its mount point, and where it meets the ground a
// spring-damper pushes the chassis up at that corner, the driven wheels push it along the chassis
// forward by the throttle, the front wheels steer, and each tyre's side grip cancels sideways slip.
// Throttle and steering come from the axes "Vertical" and "Horizontal" while a driver is seated;
// without one (or with the throttle against the motion) the wheels brake. It accepts the message
// "Act" with the player object, which seats the player: the player is parented to the seat and its
// body (Rigidbody, colliders and footsteps) disabled until it gets out. The engine's sound (a SoundLoop
// of "engine_loop" on the jeep) idles while a driver sits in and climbs in pitch with the road speed.
// buildJeep makes the whole jeep with its procedural model.
//
// VehicleEnterExit (on the same object) gets the player in and out, and shows the mission's get-in
// control while the player stands within enterDistance and looks at the jeep, hiding it otherwise
// (and while driving); a get-out control and the driving controls' panel, if given, show only while
// driving. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <array>
#include <string_view>
#include <vector>

namespace eng {

class Collider;
class GameObject;
class Rigidbody;
class SoundLoop;
class Transform;

struct Wheel {
    glm::vec3 mount{0.0f}; // chassis-local point the suspension hangs from
    bool steers = false;   // front wheels
    bool driven = true;    // pushes under throttle
    Ref<Transform> visual; // the wheel mesh's object, placed on the ground and spun (may be null)
    // Last physics step:
    bool grounded = false;
    float compression = 0.0f; // metres the spring is pressed in
    float spin = 0.0f;        // degrees of visual roll
};

class VehicleController : public Component {
public:
    std::array<Wheel, 4> wheels;  // front left, front right, rear left, rear right
    Ref<Transform> seat;          // where the driver sits (null: the chassis origin)
    float suspensionRest = 0.45f; // metres of spring travel below the mount
    float wheelRadius = 0.4f;
    float springRate = 22000.0f; // N per metre of compression
    float damperRate = 2800.0f;  // N per m/s of compression speed
    float engineForce = 9000.0f; // N at full throttle, shared by the driven wheels
    float brakeForce = 8000.0f;  // N, shared by all wheels
    float maxSteerDegrees = 32.0f;
    float sideGrip = 0.9f;  // share of sideways slip a tyre cancels per step, [0, 1]
    float maxSpeed = 22.0f; // m/s beyond which the engine stops pushing

    // Receives a named message; "Act" with the player object seats the driver (ignored when one is
    // seated or the argument is null). Other messages are ignored.
    void receiveMessage(std::string_view message, GameObject* argument);
    bool hasDriver() const { return static_cast<bool>(m_driver); }
    GameObject* driver() const { return m_driver.get(); }
    // Puts the driver out beside the jeep (to its left, on the ground) with its body enabled again.
    void unseat();
    float speed() const; // metres per second along the jeep's forward
    int groundedWheels() const;

    // Throttle and steering used at the next steps, each in [-1, 1]; read from the axes while a
    // driver is seated, zero otherwise.
    float throttle() const { return m_throttle; }
    float steering() const { return m_steer; }

protected:
    void awake() override;
    void update() override;
    void fixedUpdate() override;

private:
    Ref<Rigidbody> m_body;
    Ref<GameObject> m_driver;
    std::vector<Ref<Component>> m_disabledDriverParts;
    Ref<SoundLoop> m_engineSound;
    float m_throttle = 0.0f;
    float m_steer = 0.0f;
};

class VehicleEnterExit : public Component {
public:
    Ref<GameObject> player;          // the first-person player object
    Ref<GameObject> getInButton;     // the mission's get-in control
    Ref<GameObject> getOutButton;    // optional: shown while the player drives, hidden otherwise
    Ref<GameObject> drivingControls; // optional: the driving controls' panel, shown while the player drives
    float enterDistance = 6.0f;
    float lookCone = 40.0f; // degrees between the player's view and the jeep that still count as looking

    // Seats the player through the VehicleController on this object or its parents; hides the get-in
    // control. Does nothing without a player or a controller.
    void getIn();
    void getOut();
    bool inside() const;

protected:
    void update() override;

private:
    VehicleController* controller() const;
};

// The safari jeep: chassis body (1200 kg box), four wheels, seat, model, VehicleController and
// VehicleEnterExit, at a world position and rotation, optionally under a parent.
VehicleController* buildJeep(const glm::vec3& position, float yawDegrees = 0.0f, Transform* parent = nullptr);

} // namespace eng

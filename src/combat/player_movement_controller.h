// PlayerMovementController: the player's own look-and-walk rig. Every frame it turns the rig (yaw) and
// rifleTransformParent (pitch, kept within -90..90) from the look axes, with a sensitivity that drops
// from maxMouseSensivity without zoom to minMouseSensivity at full zoom of the scope; every physics step
// it pushes its Rigidbody along the walking input, flattened to the ground plane. At start it takes its
// angles from the rig's placement and asks for the pointer (eng::PointerCapture). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string_view>

namespace eng {
class Rigidbody;
}

namespace game {

class Scope;

class PlayerMovementController : public eng::Component {
public:
    static constexpr std::string_view HORIZONTAL = "Horizontal";
    static constexpr std::string_view VERTICAL = "Vertical";
    static constexpr std::string_view MOUSE_X = "Mouse X";
    static constexpr std::string_view MOUSE_Y = "Mouse Y";

    eng::Ref<Scope> scope;                         // null: sensitivity as without zoom
    eng::Ref<eng::Transform> rifleTransformParent; // pitches with the view; null: no pitch
    float moveSpeed = 500.0f;
    float rotationSpeed = 100.0f;
    float minMouseSensivity = 0.2f;
    float maxMouseSensivity = 1.0f;
    float mouseSensvityChangeRate = 1.0f; // designer value; nothing reads it
    eng::Ref<eng::Rigidbody> rb;          // found on this object at creation

    float horizontalInput = 0.0f, verticalInput = 0.0f;
    float mouseInputX = 0.0f, mouseInputY = 0.0f;
    float currentRotationY = 0.0f; // degrees
    float currentRotationX = 0.0f; // degrees, -90..90
    float mouseSensivity = 0.0f;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
};

} // namespace game

// PlayerMovementController: the player's own look-and-walk rig. Every frame it turns the rig (yaw) and
// rifleTransformParent (pitch, kept within -90..90) from the look axes, with a sensitivity that drops
// from maxMouseSensivity without zoom to minMouseSensivity at full zoom of the scope (and, while scoped,
// times the player's scope sensitivity, eng::Input::scopeSensitivity). The look axes are this frame's
// displacement (eng::Input), so a turn does not depend on the frame rate: one unit of axis turns
// degreesPerLookUnit() degrees, whatever the frame time (none while the game is paused). Every physics
// step it pushes its Rigidbody along the walking input, flattened to the ground plane. At start it takes its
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
    float rotationSpeed = 100.0f; // degrees per second per unit of look axis at 60 frames a second
    float minMouseSensivity = 0.2f;
    float maxMouseSensivity = 1.0f;
    float mouseSensvityChangeRate = 1.0f; // designer value; nothing reads it
    eng::Ref<eng::Rigidbody> rb;          // found on this object at creation

    float horizontalInput = 0.0f, verticalInput = 0.0f;
    float mouseInputX = 0.0f, mouseInputY = 0.0f;
    float currentRotationY = 0.0f; // degrees
    float currentRotationX = 0.0f; // degrees, -90..90
    float mouseSensivity = 0.0f;

    // rotationSpeed was tuned as a rate at 60 frames a second; a look axis is a displacement, so a unit
    // of it turns the angle that rate gave in one such frame.
    static constexpr float kLookReferenceFrame = 1.0f / 60.0f;
    // Degrees the rig turns for one unit of look axis at the current sensitivity.
    float degreesPerLookUnit() const;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
};

} // namespace game

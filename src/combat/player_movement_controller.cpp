#include "combat/player_movement_controller.h"

#include "combat/scope.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/ui_pointer_capture.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Euler angles read back in [0, 360); a pitch of 350 means 10 degrees up, not a clamp to 90.
float signedAngle(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

} // namespace

void PlayerMovementController::awake() {
    rb = getComponent<eng::Rigidbody>();
}

void PlayerMovementController::start() {
    mouseSensivity = maxMouseSensivity;
    const glm::vec3 euler = transform().eulerAngles();
    currentRotationY = euler.y;
    currentRotationX = std::clamp(signedAngle(euler.x), -90.0f, 90.0f);
    eng::PointerCapture::setAimWanted(true);
}

void PlayerMovementController::update() {
    horizontalInput = eng::Input::getAxisRaw(HORIZONTAL);
    verticalInput = eng::Input::getAxisRaw(VERTICAL);
    mouseInputX = eng::Input::getAxis(MOUSE_X);
    mouseInputY = eng::Input::getAxis(MOUSE_Y);

    const Scope* s = scope.get();
    const float zoom = s ? s->GetZoomPrc() : 1.0f;
    mouseSensivity = minMouseSensivity + zoom * std::fabs(minMouseSensivity - maxMouseSensivity);
    if (s && s->scoped()) {
        mouseSensivity *= eng::Input::scopeSensitivity(); // the player's own scoped-look factor
    }

    // The look axes already say how far to turn this frame (mouse pixels, a finger's drag, the stick's
    // share of its rate), so the turn is not scaled by the frame time: a mouse moved by so many pixels
    // turns the view by the same angle at 20 frames a second as at 144. A paused game does not turn.
    if (eng::Time::deltaTime() > 0.0f) {
        const float perUnit = degreesPerLookUnit();
        currentRotationY += mouseInputX * perUnit;
        currentRotationX = std::clamp(currentRotationX - mouseInputY * perUnit, -90.0f, 90.0f);
    }

    if (eng::Transform* pitch = rifleTransformParent.get()) {
        pitch->setLocalEulerAngles(glm::vec3(currentRotationX, 0.0f, 0.0f));
    }
    transform().setLocalEulerAngles(glm::vec3(0.0f, currentRotationY, 0.0f));
}

float PlayerMovementController::degreesPerLookUnit() const {
    return rotationSpeed * mouseSensivity * kLookReferenceFrame;
}

void PlayerMovementController::fixedUpdate() {
    eng::Rigidbody* body = rb.get();
    if (!body) {
        return;
    }
    glm::vec3 dir = transform().transformDirection(glm::vec3(horizontalInput, 0.0f, verticalInput));
    dir.y = 0.0f;
    const float len = glm::length(dir);
    dir = len < 0.00001f ? glm::vec3(0.0f) : dir / len;
    body->addForce(dir * eng::Time::fixedDeltaTime() * moveSpeed, eng::ForceMode::Force);
}

} // namespace game

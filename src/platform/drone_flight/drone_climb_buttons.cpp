// The drone's on-screen climb and descend controls, laid on the touch-controls panel above the move
// stick so that they show and hide with it.
#include "platform/drone_flight.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"

namespace eng {

namespace {

constexpr glm::vec4 kControlColour{1.0f, 1.0f, 1.0f, 0.28f};

Button* climbControl(Transform& panel, const char* name, const char* label, glm::vec2 at) {
    GameObject* go = createUiObject(name, &panel, AnchorPreset::BottomLeft, at, {96.0f, 88.0f});
    go->addComponent<Image>(kControlColour);
    auto* button = go->addComponent<Button>();
    GameObject* text = GameObject::create("Label", &go->transform());
    text->addComponent<UiRect>()->stretchFull();
    auto* t = text->addComponent<Text>(label, 22);
    t->setAlignment(TextAlign::MiddleCenter);
    t->setRaycastTarget(false);
    return button;
}

} // namespace

void addDroneClimbButtons(DroneFlightController& flight, Transform& controlsPanel) {
    // Right of the move stick (which spans 60..260 pixels from the left, 60..260 from the bottom).
    flight.climbButton = climbControl(controlsPanel, "ClimbButton", "UP", {284.0f, -160.0f});
    flight.descendButton = climbControl(controlsPanel, "DescendButton", "DOWN", {284.0f, -60.0f});
}

} // namespace eng

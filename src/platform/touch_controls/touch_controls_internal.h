// Internals shared by the two on-screen control panels of the touch-controls package (the hunter's
// TouchControls and the jeep's DrivingControls). Main thread only.
#pragma once

#include "engine/core/game_object.h"
#include "engine/ui/ui_rect.h"

#include <glm/glm.hpp>

namespace eng::touch_detail {

// A plain coloured control under parent.
GameObject* makeControl(Transform& parent, const char* name, AnchorPreset anchor, glm::vec2 at,
                        glm::vec2 size, const glm::vec4& colour, bool raycastTarget);
// A window pixel on the UI's canvas (unchanged without a UI system).
glm::vec2 toCanvas(const glm::vec2& screen);
// How far a finger at canvas point `at` pushes a stick centred on area: x right, y forward (up the
// screen), at most 1 long, full at `radius` canvas pixels.
glm::vec2 stickDeflection(const UiRect& area, const glm::vec2& at, float radius);
// Shows or hides every child of panel (the panel itself stays as it is).
void showChildren(Transform& panel, bool shown);

} // namespace eng::touch_detail

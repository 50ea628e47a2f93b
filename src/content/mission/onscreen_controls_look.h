// The look of the on-screen controls: the touch-controls package builds its panels in plain shapes,
// and the mission dresses them in the game's own look — round dark controls with a gold ring and bold
// captions like the HUD's pause control, a red fire control, a gold knob on the sticks, and the driving
// keys on a dark plate. Only sprites, tints and captions change, and rings are added under the
// controls, so the panels' children keep their places. Call inside the mission scene's builder.
#pragma once

namespace eng {
class DrivingControls;
class TouchControls;
} // namespace eng

namespace game {

void dressTouchControls(eng::TouchControls& controls);
void dressDrivingControls(eng::DrivingControls& controls);

} // namespace game

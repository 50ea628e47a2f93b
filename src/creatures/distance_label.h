// The floating distance label over a self-driven creature: the player's distance in whole units in
// brackets, on a label that turns toward the player and grows with distance so that it stays readable
// through the scope.
//
// Every creature behaviour shows the same label through these functions. The label's object is the
// Text3D's own object; its parent is the pivot that turns toward the player. The scale comes from a
// table of 50-unit bands: 1 up to 50 units, one step more per band up to 14 at 700, then 15 from just
// above 800 up to 18 at 1000. Between 700 and 800, and beyond 1000, the label keeps the scale it had.
// Main thread only.
#pragma once

#include <optional>
#include <string>

namespace eng {
class Text3D;
class Transform;
} // namespace eng

namespace game {

// "(" + distance truncated toward zero + ")": 137.9 gives "(137)". Distances are never negative; a
// negative or non-finite one reads "(0)".
std::string distanceLabelText(float distance);

// The uniform scale of the label at that distance, or nothing where the label keeps its last scale.
std::optional<float> distanceLabelScale(float distance);

// The label step of a creature's frame: text from `distance`, the label's parent turned to face
// `player`, the label's object scaled by the table. A null label does nothing.
void updateDistanceLabel(eng::Text3D* label, const eng::Transform& player, float distance);

} // namespace game

// The timed loading bar of the splash and of the main menu: a bar that runs for a set time whatever the
// real load takes, with a percentage label.
#pragma once

#include <string>

namespace game {

// The bar's progress after `elapsed` of `length` seconds: elapsed / length, a negative value read as 0.
// Not capped: 1 or more means the bar has run out. A length of 0 or less counts as run out.
float loadingProgress(float elapsed, float length);

// The label for a progress below 1: "Loading " + progress x 100 (computed in single precision) rounded
// to the nearest whole number, halves to the even neighbour: 0.425 -> "Loading 42", 0.435 -> "Loading 44".
std::string loadingLabel(float progress);

} // namespace game

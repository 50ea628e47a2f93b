// Creature_Lineup, Animal_Lineup and Ragdoll_Slope: look-check scenes for the creatures' bodies, reached with
// --scene. The line-up stands every kind of data/creatures.json (and the giant ape and the flying
// reptile, when the data has none) side by side at their game sizes on a lawn under the sun, breathing
// at idle; the slope drops a shot raptor, boar and deer down a hillside as ragdolls, the killing shot's
// push on the bone it hits. Neither has game rules; a run reports what they show.
#pragma once

#include <string>

namespace eng {
class SceneManager;
}

namespace game {

inline constexpr const char* kCreatureLineupScene = "Creature_Lineup";
inline constexpr const char* kAnimalLineupScene = "Animal_Lineup"; // the kinds up to a bear's size
inline constexpr const char* kRagdollSlopeScene = "Ragdoll_Slope";

void registerCreatureLineup(eng::SceneManager& scenes, const std::string& dataDir);

} // namespace game

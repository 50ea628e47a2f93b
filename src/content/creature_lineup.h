// Creature_Lineup, Animal_Lineup, Scope_Silhouettes and Ragdoll_Slope: look-check scenes for the
// creatures' bodies, reached with --scene. The line-up stands every kind of data/creatures.json (and the
// giant ape and the flying reptile, when the data has none) side by side at their game sizes on a lawn under
// the sun, breathing at idle; the scope range shows a raptor, a triceratops, a deer and a boar 200 m out
// through a strongly zoomed field of view; the slope drops a shot raptor, boar and deer down a hillside as
// ragdolls, the killing shot's push on the bone it hits. None has game rules.
#pragma once

#include <string>

namespace eng {
class SceneManager;
}

namespace game {

inline constexpr const char* kCreatureLineupScene = "Creature_Lineup";
inline constexpr const char* kAnimalLineupScene = "Animal_Lineup"; // the kinds up to a bear's size
inline constexpr const char* kRagdollSlopeScene = "Ragdoll_Slope";
inline constexpr const char* kSilhouetteScene = "Scope_Silhouettes"; // four kinds 200 m out, scoped

void registerCreatureLineup(eng::SceneManager& scenes, const std::string& dataDir);

} // namespace game

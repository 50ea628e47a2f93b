// Content: every scene of the game, registered by name with its builder, and what a finished run
// looked like for the program's summary line.
#pragma once

#include <string>

namespace eng {
class SceneManager;
}

namespace game {

// Registers all scenes in build order.
void registerScenes(eng::SceneManager& scenes);

// The scene a plain start opens.
std::string firstScene();

// What the active scene says about the run, for the headless summary.
struct RunReport {
    std::string level = "-";
    std::string outcome = "none";
    int kills = 0;
    std::string details; // extra "key=value" pairs, space separated
};
RunReport reportRun();

} // namespace game

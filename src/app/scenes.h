// Scenes: every scene of the game, registered by name with its builder, and what a finished run
// looked like for the program's summary line.
#pragma once

#include <string>

namespace eng {
class SceneManager;
}

namespace game {

// Registers all scenes in build order — "Boot", "Consent", "Splash", "MainMenu", the four missions and
// the test range; designer data (levels, creatures, guns, characters) is read from dataDir.
void registerScenes(eng::SceneManager& scenes, const std::string& dataDir);

// Stores the level a mission scene is to set up, as the menu does before loading it (--level). False,
// with nothing written, for a scene that is not a mission.
bool selectLevel(const std::string& sceneName, int level);
// How many levels a mission scene plays; 0 for a scene that is not a mission.
int levelCount(const std::string& sceneName);

// The scene a plain start opens: "Boot", the title card before the consent step.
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

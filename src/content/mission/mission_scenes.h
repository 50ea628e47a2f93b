// Mission scenes: "Dino_Mode", "Animal_Mode", "Safari_Mode" and "Drone_Mode", one builder each, with
// their levels from data/levels.json and creature kinds from data/creatures.json.
//
// A mission scene has a noise terrain (drawn mesh, heightfield collider and a navmesh built from the same
// surface in the scene's preparer, on the loader's worker thread for asynchronous loads), the sun, three
// environment dressings (snow, forest, desert; the mission shows the saved one), the player rig (body,
// camera with look and listener, rifle armed from data/guns.json), every level of the mode as an
// inactive level object whose children are its creatures (creature AI plus Damage_Death_Manager), the
// spawn points under one parent (the dead-target marker), the skull effect, the HUD (mission_hud.h) and
// the GameManager with all its slots filled. The safari scene plays the animal levels; the drone scene
// plays the 20 drone levels from a raised vantage point.
//
// Data errors are logged with the file, mode, level and key; the scene is then built without levels and
// the mission reports that it has nothing to hunt. Main thread only (the preparers are thread-safe).
#pragma once

#include <string>
#include <string_view>

namespace eng {
class SceneManager;
}

namespace game {

// Registers the four mission scenes. dataDir is the folder with levels.json, creatures.json and
// guns.json.
void registerMissionScenes(eng::SceneManager& scenes, const std::string& dataDir = "data");

// Stores `level` (zero-based) as the level the mission scene of that name sets up next, as the menu
// does before loading it (for --level). Returns false, writing nothing, for a scene that is no mission.
bool selectMissionLevel(const std::string& sceneName, int level);
// How many levels the mission scene of that name plays (its mode's level count), or 0 for a scene that
// is no mission.
int missionLevelCount(const std::string& sceneName);

// What the running mission looks like, for the headless summary line; empty level when no mission runs.
struct MissionReport {
    std::string level;   // level number as the player sees it ("1"...)
    std::string outcome; // "won", "lost", "playing"
    int kills = 0;
    int targets = 0;
    float hitPoints = 0.0f;
    float damageTaken = 0.0f;
    float timeLeft = 0.0f;
    int levelCoins = 0;
    bool killCameraPlayed = false; // the scene's kill camera went on screen at least once
    // The self-driven wildlife (mission_wildlife.h): how many roam the scene now, how many times one
    // noticed the player, and the bites that landed with the hit points they took.
    int wildlife = 0;
    int wildlifeNoticed = 0;
    int wildlifeBites = 0;
    float wildlifeDamage = 0.0f;
};
MissionReport missionReport();

} // namespace game

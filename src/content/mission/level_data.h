// Level data: the designer's numbers for every mission level, read from data/levels.json.
//
// The file holds one array per mission kind: "Dino_Mode" (10 levels), "Animal_Mode" (10 levels, also
// played by the safari scene) and "Drone_Mode" (20 levels, the drone progression wraps at 20). A level:
//   "map"        the name of the map the level is played on (see world/landform.h)
//   "time"       positive integer, the time limit in seconds (at most a day)
//   "spawn"      [x, z] of the player's spawn point (metres; the height comes from the terrain)
//   "creatures"  1 to kMaxCreaturesPerLevel of {"kind": name from data/creatures.json, "at": [x, z]}
//   "waypoints"  1 to kMaxWaypoints [x, z] the creatures wander between
//   "treasure"   1 to kMaxTreasureSpots [x, z] chest spots (the mission never draws the last one)
//   "briefing"   Dino_Mode only: {"name", "period", "length", "pronunciation"}, non-empty texts
// Every [x, z] lies on the map's hunting ground, within its playRadius of the centre. Texts run to at
// most eng::kMaxTextLength characters.
// Validation stops at the first problem and names the file, the mode, the level (counted from 1, as the
// player sees it) and the key: `data/levels.json: Dino_Mode level 3: "time" must be a positive integer`.
// Pure functions; safe on any thread.
#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct CreaturePlacement {
    std::string kind;
    glm::vec2 at{0.0f};
};

struct DinoBriefing {
    std::string name, period, length, pronunciation;
};

struct LevelData {
    std::string map;
    int time = 0;
    glm::vec2 spawn{0.0f};
    std::vector<CreaturePlacement> creatures;
    std::vector<glm::vec2> waypoints;
    std::vector<glm::vec2> treasure;
    std::optional<DinoBriefing> briefing; // set for Dino_Mode levels
};

struct LevelCatalogue {
    std::vector<LevelData> dino;   // "Dino_Mode"
    std::vector<LevelData> animal; // "Animal_Mode" (animal and safari scenes)
    std::vector<LevelData> drone;  // "Drone_Mode"

    // The array the file names key ("Dino_Mode", "Animal_Mode" or "Drone_Mode"), or null for another name.
    const std::vector<LevelData>* find(std::string_view key) const;
};

// A level is a hunt for a few creatures; fifty is the crowd the frame budget is measured with.
inline constexpr std::size_t kMaxCreaturesPerLevel = 50;
inline constexpr std::size_t kMaxWaypoints = 32;
inline constexpr std::size_t kMaxTreasureSpots = 16;

// knownKinds, when not empty, lists the creature kind names a "kind" must be one of.
std::optional<LevelCatalogue> parseLevels(const std::string& text, const std::string& fileName,
                                          const std::vector<std::string>& knownKinds, std::string& error);
std::optional<LevelCatalogue> loadLevels(const std::string& path, const std::vector<std::string>& knownKinds,
                                         std::string& error);

} // namespace game

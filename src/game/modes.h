// Modes: the four game modes and the row of everything that differs between them. The scenes, the
// mission controller, the reward tables and the built-in player read a mode's row instead of asking
// which mode it is: its level and target lists, saved-progress keys and texts, analytics label, how the
// player is placed and what the player is, the rules of the mission loop, and the scene's dressing.
//
// A mode is stored as a 32-bit integer; a value outside 0..3 has no row (modeInfo returns null) and
// every mode-specific step skips it. The mission scene of a mode is named exactly like the member.
#pragma once

#include "game/saved_progress.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class Mode : std::int32_t {
    Animal_Mode = 0,
    Dino_Mode = 1,
    Drone_Mode = 2,
    Safari_Mode = 3,
};

enum class LevelList { Dino_Levels, Animal_Levels };
enum class PlayerPlacement { MoveToSpawnThenActivate, ActivateInPlace, Untouched };
enum class ModeIcon { DinoIcon, deerIcon };
// What follows a won level: the dinosaur's info panel and achievement wall (the double-coin offer then
// waits for the player's claim), or one of the two double-coin panels on a timer.
enum class WinFollowUp { AchievementPanels, Coins2xPanel, DoubleCoinPanel };
enum class TerrainPalette { Forest, Desert };

// The length of each level list of the level file (levelsKey "Dino_Mode", "Animal_Mode", "Drone_Mode").
inline constexpr int kDinoLevelCount = 10;
inline constexpr int kAnimalLevelCount = 10;
inline constexpr int kDroneLevelCount = 20;

struct ModeInfo {
    Mode mode;
    std::string_view sceneName;      // also the text of the member
    std::string_view prefix;         // "Dino", "Animal", "Safari", "Drone" (the saved "Mode" texts)
    LevelList levels;                // the target list follows: Dino_Levels -> Dino, Animal_Levels -> animal
    std::string_view levelsKey;      // the array of the level file the scene builds its levels from
    int levelCount;                  // the levels in that array (one of the counts above)
    progress::IntKey levelKey;       // level the next mission sets up
    progress::IntKey unlockKey;      // wins in the mode
    std::string_view analyticsLabel; // first argument of the level-start event
    bool levelPanelInterstitial;     // opening the mode's level panel in the menu shows an interstitial

    // The player.
    PlayerPlacement placement;
    bool flies;            // the player is the drone: built in the air, no hit points (no health bar, no
                           // loss by wounds, nothing to heal on a revive), the touch controls stay on a loss
    bool showsHealthBar;   // the health bar comes back after the opening sweep
    bool armsActiveWeapon; // reads "ActiveWeapon" at start

    // The mission loop.
    int coinsPerKill;              // added to "LevelCoins" per counted kill
    bool winsWithoutTimeCondition; // the last kill wins even with the clock run out or the player down
    WinFollowUp winFollowUp;
    bool creatureFacts;                // the level's creature briefing (name, period, length, voice), its
                                       // info panel and the completed-hunts gallery
    std::string_view objectiveTargets; // "You have to hunt N <this>..."; empty: the briefing writes it
    bool hurtCreatureTurnsOnPlayer;    // else a hurt creature's reaction is cleared, its health kept
    bool tutorialUntilFirstWin;        // "TutorialWatched" shows the tutorial in place of the controls
    int levelWrap;                     // the level the progression wraps at; 0: its level list's length

    // The scene's dressing.
    ModeIcon icon;
    TerrainPalette terrain;
    std::string_view huntCall; // the creature call that opens the hunt
    bool parksJeep;            // a jeep waits beside the spawn
    std::string_view
        creatureTag; // the tag the level's creatures carry (what the drone's gun hits); empty: none
};

// Every mode, in the order the menu offers them (and the campaign and the soak play them).
inline constexpr std::array kModesInMenuOrder = {Mode::Dino_Mode, Mode::Animal_Mode, Mode::Safari_Mode,
                                                 Mode::Drone_Mode};

// The table entry of a mode, or null for a value outside 0..3.
const ModeInfo* modeInfo(Mode mode);
// Text of the member ("Dino_Mode", ...), or the empty text outside 0..3.
std::string_view modeName(Mode mode);
// The mode whose member text is name, if any.
bool modeFromName(std::string_view name, Mode& out);
// The row whose saved "Mode" text is prefix ("Dino", ...), or null.
const ModeInfo* modeInfoByPrefix(std::string_view prefix);

} // namespace game

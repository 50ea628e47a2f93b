// Modes: the four game modes and the per-mode table every mode-dependent step of a mission follows —
// which level list and target list the mode uses, its saved-progress keys, its analytics label, how the
// player is placed at start, which icon it shows, whether it arms the gun from "ActiveWeapon", and the
// coins a kill earns.
//
// A mode is stored as a 32-bit integer; a value outside 0..3 has no table entry (modeInfo returns null)
// and every mode-specific step skips it. The mission scene of a mode is named exactly like the member.
#pragma once

#include "game/saved_progress.h"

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

struct ModeInfo {
    Mode mode;
    std::string_view sceneName;      // also the text of the member
    std::string_view prefix;         // "Dino", "Animal", "Safari", "Drone" (the saved "Mode" texts)
    LevelList levels;                // the target list follows: Dino_Levels -> Dino, Animal_Levels -> animal
    progress::IntKey levelKey;       // level the next mission sets up
    progress::IntKey unlockKey;      // wins in the mode
    std::string_view analyticsLabel; // first argument of the level-start event
    PlayerPlacement placement;
    ModeIcon icon;
    bool armsActiveWeapon; // reads "ActiveWeapon" at start
    int coinsPerKill;      // added to "LevelCoins" per counted kill
};

// The table entry of a mode, or null for a value outside 0..3.
const ModeInfo* modeInfo(Mode mode);
// Text of the member ("Dino_Mode", ...), or the empty text outside 0..3.
std::string_view modeName(Mode mode);
// The mode whose member text is name, if any.
bool modeFromName(std::string_view name, Mode& out);

// The drone progression wraps at this level count, whatever the length of its level list.
inline constexpr int kDroneLevelWrap = 20;

} // namespace game

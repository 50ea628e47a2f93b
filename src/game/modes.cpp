/*
 * Holds the per-mode settings as one constant table and answers lookups into it by enum value,
 * scene name or prefix. The lookups hand out pointers to the table's rows or views of their text,
 * which stay valid for the whole run, so callers may keep them and own nothing. An unknown mode or
 * text gives null, an empty view or false, and callers must test for it.
 */
#include "game/modes.h"

#include <array>

namespace game {
namespace {

// Row order must follow the values of Mode, because modeInfo uses the value as the index:
// Drone_Mode is 2, so its row is the third. A new mode needs its enum value, its row and the array
// size changed together. levels and levelsKey are independent: the drone row takes the Dino_Levels
// targets but builds from the "Drone_Mode" array of 20 levels, while the safari row shares both
// with the animal row and names its own levelKey and unlockKey.
constexpr std::array<ModeInfo, 4> kModes{{
    {.mode = Mode::Animal_Mode,
     .sceneName = "Animal_Mode",
     .prefix = "Animal",
     .levels = LevelList::Animal_Levels,
     .levelsKey = "Animal_Mode",
     .levelCount = kAnimalLevelCount,
     .levelKey = progress::kAnimalLevel,
     .unlockKey = progress::kAnimalUnlockedLevel,
     .analyticsLabel = "Animal_Level",
     .levelPanelInterstitial = true,
     .placement = PlayerPlacement::MoveToSpawnThenActivate,
     .flies = false,
     .showsHealthBar = true,
     .armsActiveWeapon = true,
     .coinsPerKill = 50,
     .winsWithoutTimeCondition = false,
     .winFollowUp = WinFollowUp::Coins2xPanel,
     .creatureFacts = false,
     .objectiveTargets = "animals",
     .hurtCreatureTurnsOnPlayer = true,
     .tutorialUntilFirstWin = false,
     .levelWrap = 0,
     .icon = ModeIcon::deerIcon,
     .terrain = TerrainPalette::Forest,
     .huntCall = "growl",
     .parksJeep = false,
     .creatureTag = ""},
    {.mode = Mode::Dino_Mode,
     .sceneName = "Dino_Mode",
     .prefix = "Dino",
     .levels = LevelList::Dino_Levels,
     .levelsKey = "Dino_Mode",
     .levelCount = kDinoLevelCount,
     .levelKey = progress::kDinoLevel,
     .unlockKey = progress::kDinoUnlockedLevel,
     .analyticsLabel = "Dino_Mode",
     .levelPanelInterstitial = false,
     .placement = PlayerPlacement::MoveToSpawnThenActivate,
     .flies = false,
     .showsHealthBar = true,
     .armsActiveWeapon = true,
     .coinsPerKill = 100,
     .winsWithoutTimeCondition = false,
     .winFollowUp = WinFollowUp::AchievementPanels,
     .creatureFacts = true,
     .objectiveTargets = "",
     .hurtCreatureTurnsOnPlayer = true,
     .tutorialUntilFirstWin = false,
     .levelWrap = 0,
     .icon = ModeIcon::DinoIcon,
     .terrain = TerrainPalette::Forest,
     .huntCall = "roar",
     .parksJeep = false,
     .creatureTag = ""},
    {.mode = Mode::Drone_Mode,
     .sceneName = "Drone_Mode",
     .prefix = "Drone",
     .levels = LevelList::Dino_Levels,
     .levelsKey = "Drone_Mode",
     .levelCount = kDroneLevelCount,
     .levelKey = progress::kDroneLevel,
     .unlockKey = progress::kDroneUnlockedLevel,
     .analyticsLabel = "Drone_Level",
     .levelPanelInterstitial = true,
     .placement = PlayerPlacement::Untouched,
     .flies = true,
     .showsHealthBar = false,
     .armsActiveWeapon = false,
     .coinsPerKill = 100,
     .winsWithoutTimeCondition = true,
     .winFollowUp = WinFollowUp::DoubleCoinPanel,
     .creatureFacts = false,
     .objectiveTargets = "Dinos",
     .hurtCreatureTurnsOnPlayer = false,
     .tutorialUntilFirstWin = true,
     .levelWrap = 20, // whatever the length of its level list
     .icon = ModeIcon::DinoIcon,
     .terrain = TerrainPalette::Forest,
     .huntCall = "roar",
     .parksJeep = false,
     .creatureTag = "Dino"},
    {.mode = Mode::Safari_Mode,
     .sceneName = "Safari_Mode",
     .prefix = "Safari",
     .levels = LevelList::Animal_Levels,
     .levelsKey = "Animal_Mode", // the safari plays the animal levels
     .levelCount = kAnimalLevelCount,
     .levelKey = progress::kSafariLevel,
     .unlockKey = progress::kSafariUnlockedLevel,
     .analyticsLabel = "Safari_Level",
     .levelPanelInterstitial = true,
     .placement = PlayerPlacement::ActivateInPlace,
     .flies = false,
     .showsHealthBar = false,
     .armsActiveWeapon = true,
     .coinsPerKill = 50,
     .winsWithoutTimeCondition = false,
     .winFollowUp = WinFollowUp::Coins2xPanel,
     .creatureFacts = false,
     .objectiveTargets = "animals",
     .hurtCreatureTurnsOnPlayer = false,
     .tutorialUntilFirstWin = false,
     .levelWrap = 0,
     .icon = ModeIcon::deerIcon,
     .terrain = TerrainPalette::Desert,
     .huntCall = "growl",
     .parksJeep = true,
     .creatureTag = ""},
}};

} // namespace

const ModeInfo* modeInfo(Mode mode) {
    const auto index = static_cast<std::int32_t>(mode);
    // An enum with a fixed integer type can hold values that have no member, so -1 or 4 stops here
    // instead of indexing outside the table.
    if (index < 0 || index >= static_cast<std::int32_t>(kModes.size())) {
        return nullptr;
    }
    return &kModes[static_cast<std::size_t>(index)];
}

std::string_view modeName(Mode mode) {
    const ModeInfo* info = modeInfo(mode);
    return info ? info->sceneName : std::string_view{};
}

const ModeInfo* modeInfoByPrefix(std::string_view prefix) {
    // Prefixes differ from row to row, so the first match is the only one. The comparison is
    // exact: "Dino" finds a row, while "dino" or an empty text gives null.
    for (const ModeInfo& info : kModes) {
        if (info.prefix == prefix) {
            return &info;
        }
    }
    return nullptr;
}

// out is written only on a match: "Safari_Mode" sets it to Mode::Safari_Mode, while "Safari"
// returns false and leaves the caller's value as it was.
bool modeFromName(std::string_view name, Mode& out) {
    for (const ModeInfo& info : kModes) {
        if (info.sceneName == name) {
            out = info.mode;
            return true;
        }
    }
    return false;
}

} // namespace game

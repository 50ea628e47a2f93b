#include "game/modes.h"

#include <array>

namespace game {
namespace {

using progress::IntKey;

constexpr std::array<ModeInfo, 4> kModes{{
    {Mode::Animal_Mode, "Animal_Mode", "Animal", LevelList::Animal_Levels, progress::kAnimalLevel,
     progress::kAnimalUnlockedLevel, "Animal_Level", PlayerPlacement::MoveToSpawnThenActivate,
     ModeIcon::deerIcon, true, 50},
    {Mode::Dino_Mode, "Dino_Mode", "Dino", LevelList::Dino_Levels, progress::kDinoLevel,
     progress::kDinoUnlockedLevel, "Dino_Mode", PlayerPlacement::MoveToSpawnThenActivate, ModeIcon::DinoIcon,
     true, 100},
    {Mode::Drone_Mode, "Drone_Mode", "Drone", LevelList::Dino_Levels, progress::kDroneLevel,
     progress::kDroneUnlockedLevel, "Drone_Level", PlayerPlacement::Untouched, ModeIcon::DinoIcon, false,
     100},
    {Mode::Safari_Mode, "Safari_Mode", "Safari", LevelList::Animal_Levels, progress::kSafariLevel,
     progress::kSafariUnlockedLevel, "Safari_Level", PlayerPlacement::ActivateInPlace, ModeIcon::deerIcon,
     true, 50},
}};

} // namespace

const ModeInfo* modeInfo(Mode mode) {
    const auto index = static_cast<std::int32_t>(mode);
    if (index < 0 || index >= static_cast<std::int32_t>(kModes.size())) {
        return nullptr;
    }
    return &kModes[static_cast<std::size_t>(index)];
}

std::string_view modeName(Mode mode) {
    const ModeInfo* info = modeInfo(mode);
    return info ? info->sceneName : std::string_view{};
}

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

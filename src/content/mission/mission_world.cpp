/*
 * Turns a level's map name and a biome into a WorldRequest, and lists the distinct requests a
 * catalogue of levels can lead to. The listing goes through the modes, then their maps, then the
 * biomes, and takes each request from the function that serves a single level, so both follow the
 * same rules.
 */
#include "content/mission/mission_world.h"

#include "game/modes.h"

#include <algorithm>

namespace game {
namespace {

const char* biomeName(Biome biome) {
    return biome == Biome::Snow ? "Snow" : biome == Biome::Desert ? "Desert" : "Forest";
}

} // namespace

WorldRequest missionWorldRequest(const std::vector<LevelData>* levels, int level, Biome biome,
                                 bool leanPlants) {
    WorldRequest request;
    request.biome = biome;
    request.leanPlants = leanPlants;
    if (!levels || levels->empty()) {
        request.landform = &landforms().front();
        return request;
    }
    // Out-of-range levels land on the nearest end: with 5 levels, 7 gives index 4 and -1 gives 0.
    const auto index = static_cast<std::size_t>(std::clamp(level, 0, static_cast<int>(levels->size()) - 1));
    request.landform = findLandform((*levels)[index].map);
    if (!request.landform) {
        request.landform = &landforms().front(); // the level loader refuses unknown maps
    }
    // Looked up by the landform's own name, so after the fallback it is the first landform's
    // ground that is kept clear.
    request.keepClear = levelGroundToKeepClear(*levels, request.landform->name);
    return request;
}

std::vector<MissionWorld> everyMissionWorld(const LevelCatalogue& catalogue) {
    std::vector<MissionWorld> worlds;
    std::vector<std::string_view> levelLists;
    for (Mode mode : kModesInMenuOrder) {
        const ModeInfo* info = modeInfo(mode);
        const std::vector<LevelData>* levels = info ? catalogue.find(info->levelsKey) : nullptr;
        // Modes that share a levels key would repeat the same worlds, so only the first adds them.
        if (!levels || std::find(levelLists.begin(), levelLists.end(), info->levelsKey) != levelLists.end()) {
            continue;
        }
        levelLists.push_back(info->levelsKey);
        std::vector<std::string> maps;
        for (std::size_t i = 0; i < levels->size(); ++i) {
            const std::string& map = (*levels)[i].map;
            if (std::find(maps.begin(), maps.end(), map) != maps.end()) {
                continue;
            }
            maps.push_back(map);
            for (Biome biome : {Biome::Forest, Biome::Snow, Biome::Desert}) {
                // Index i is the first level on this map; later ones would give an equal request.
                worlds.push_back({std::string(info->levelsKey) + " on " + map + " (" + biomeName(biome) + ")",
                                  missionWorldRequest(levels, static_cast<int>(i), biome, false)});
            }
        }
    }
    return worlds;
}

} // namespace game

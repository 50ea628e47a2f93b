#include "content/mission/level_data.h"

#include "content/mission/world/landform.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/data_reader.h"

#include <algorithm>

namespace game {
namespace {

using eng::DataRecord;

constexpr const char* kPointsWhat = "a non-empty list of [x, z] points";

bool readMap(DataRecord& r, std::string& out) {
    const nlohmann::json* map = r.find("map");
    if (map && map->is_string() && findLandform(map->get<std::string>())) {
        out = map->get<std::string>();
        return true;
    }
    std::string names;
    for (const Landform& f : landforms()) {
        names += (names.empty() ? "\"" : ", \"") + f.name + "\"";
    }
    return r.fail("map", "one of the maps " + names);
}

bool readCreatures(DataRecord& level, const std::vector<std::string>& kinds,
                   std::vector<CreaturePlacement>& out) {
    return level.records(
        "creatures", 1, eng::kAnyCount, "a non-empty list", "creature", [&](DataRecord& c, std::size_t) {
            CreaturePlacement placement;
            if (!c.text("kind", placement.kind)) {
                return false;
            }
            if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), placement.kind) == kinds.end()) {
                return c.fail("kind", "one of the creature kinds, not \"" + placement.kind + "\"");
            }
            if (!c.point("at", placement.at, "an [x, z] point")) {
                return false;
            }
            out.push_back(std::move(placement));
            return true;
        });
}

bool readBriefing(DataRecord& level, std::optional<DinoBriefing>& out) {
    return level.record("briefing", "an object with name, period, length and pronunciation",
                        [&](DataRecord& r) {
                            DinoBriefing b;
                            if (!r.text("name", b.name) || !r.text("period", b.period) ||
                                !r.text("length", b.length) || !r.text("pronunciation", b.pronunciation)) {
                                return false;
                            }
                            out = std::move(b);
                            return true;
                        });
}

bool readLevel(DataRecord& r, const std::vector<std::string>& kinds, bool wantsBriefing, LevelData& out) {
    return readMap(r, out.map) && r.integer("time", out.time, 1, 24 * 3600, "a positive integer") &&
           r.point("spawn", out.spawn, "an [x, z] point") && readCreatures(r, kinds, out.creatures) &&
           r.points("waypoints", out.waypoints, 1, eng::kAnyCount, kPointsWhat) &&
           r.points("treasure", out.treasure, 1, eng::kAnyCount, kPointsWhat) &&
           (!wantsBriefing || readBriefing(r, out.briefing));
}

bool readMode(DataRecord& top, const char* name, std::size_t count, const std::vector<std::string>& kinds,
              bool wantsBriefing, std::vector<LevelData>& out) {
    return top.records(name, count, count, eng::cat("a list of ", count, " levels"), eng::cat(name, " level"),
                       [&](DataRecord& r, std::size_t) {
                           LevelData level;
                           if (!readLevel(r, kinds, wantsBriefing, level)) {
                               return false;
                           }
                           out.push_back(std::move(level));
                           return true;
                       });
}

} // namespace

const std::vector<LevelData>* LevelCatalogue::find(std::string_view key) const {
    return key == "Dino_Mode"     ? &dino
           : key == "Animal_Mode" ? &animal
           : key == "Drone_Mode"  ? &drone
                                  : nullptr;
}

std::optional<LevelCatalogue> parseLevels(const std::string& text, const std::string& fileName,
                                          const std::vector<std::string>& knownKinds, std::string& error) {
    LevelCatalogue catalogue;
    const bool ok = eng::readDataFile(text, fileName, error, [&](DataRecord& top) {
        return readMode(top, "Dino_Mode", kDinoLevelCount, knownKinds, true, catalogue.dino) &&
               readMode(top, "Animal_Mode", kAnimalLevelCount, knownKinds, false, catalogue.animal) &&
               readMode(top, "Drone_Mode", kDroneLevelCount, knownKinds, false, catalogue.drone);
    });
    return ok ? std::optional(std::move(catalogue)) : std::nullopt;
}

std::optional<LevelCatalogue> loadLevels(const std::string& path, const std::vector<std::string>& knownKinds,
                                         std::string& error) {
    std::string why;
    const std::optional<std::string> text = eng::readTextFile(path, eng::kMaxDataFileBytes, &why);
    if (!text) {
        error = path + ": " + why;
        return std::nullopt;
    }
    return parseLevels(*text, path, knownKinds, error);
}

} // namespace game

/*
 * Turns the text of the levels file into a LevelCatalogue, or into one error message. loadLevels
 * reads the file and hands it to parseLevels, which goes down through readMode and readLevel to
 * the small field readers. Each reader returns false as soon as something is wrong, and the &&
 * chains pass that up so nothing after it is read. The map is read first in every level, because
 * the checks on positions need its Landform.
 */
#include "content/mission/level_data.h"

#include "content/mission/world/landform.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "game/modes.h"
#include "platform/data_reader.h"

#include <algorithm>

namespace game {
namespace {

using eng::DataRecord;

// Every position of a level lies on its map's hunting ground: the navmesh, the flat land and the camera
// rigs end at its edge, and beyond it the rim rises into mountains.
bool onHuntingGround(glm::vec2 at, const Landform& map) {
    // The edge itself counts as inside: with a radius of 100, [60, 80] is accepted and [60, 81] is
    // not.
    return glm::length(at) <= map.playRadius;
}

std::string groundWhat(const Landform& map) {
    return eng::cat("within ", map.playRadius, " m of the centre of ", map.name);
}

std::string pointText(glm::vec2 at) {
    return eng::cat("[", at.x, ", ", at.y, "]");
}

bool readPlace(DataRecord& r, std::string_view field, const Landform& map, glm::vec2& out) {
    const std::string what = "an [x, z] point " + groundWhat(map);
    // The point is read into out before its distance is tested, so out may hold a rejected
    // position when this returns false. fail() records the message and supplies the false.
    return r.point(field, out, what) &&
           (onHuntingGround(out, map) || r.fail(field, what + ", not " + pointText(out)));
}

bool readPlaces(DataRecord& r, std::string_view field, std::size_t max, const Landform& map,
                std::vector<glm::vec2>& out) {
    const std::string what = eng::cat("a list of 1 to ", max, " [x, z] points ", groundWhat(map));
    if (!r.points(field, out, 1, max, what)) {
        return false;
    }
    // The count and the shape of the list have already passed, so only the distance is left to
    // check. The message counts from 1: a bad out[2] is reported as point 3.
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!onHuntingGround(out[i], map)) {
            return r.fail(field, eng::cat(what, "; point ", i + 1, " is ", pointText(out[i])));
        }
    }
    return true;
}

bool readMap(DataRecord& r, std::string& out, const Landform*& form) {
    const nlohmann::json* map = r.find("map");
    // The type is tested before get<std::string>(), which throws on any other JSON type. A missing
    // key, a value that is not a string and an unknown name all leave form null and end in the
    // same message.
    form = map && map->is_string() ? findLandform(map->get<std::string>()) : nullptr;
    if (form) {
        out = form->name;
        return true;
    }
    std::string names;
    for (const Landform& f : landforms()) {
        // Builds a quoted list for the message, with the comma only from the second name on: maps
        // A and B give "A", "B".
        names += (names.empty() ? "\"" : ", \"") + f.name + "\"";
    }
    return r.fail("map", "one of the maps " + names);
}

bool readCreatures(DataRecord& level, const std::vector<std::string>& kinds, const Landform& map,
                   std::vector<CreaturePlacement>& out) {
    return level.records(
        "creatures", 1, kMaxCreaturesPerLevel,
        eng::cat("a list of 1 to ", kMaxCreaturesPerLevel, " creatures"), "creature",
        [&](DataRecord& c, std::size_t) {
            CreaturePlacement placement;
            if (!c.text("kind", placement.kind)) {
                return false;
            }
            // An empty list of kinds switches this check off, so any kind name is then accepted.
            if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), placement.kind) == kinds.end()) {
                return c.fail("kind", "one of the creature kinds, not \"" + placement.kind + "\"");
            }
            if (!readPlace(c, "at", map, placement.at)) {
                return false;
            }
            // Reached only when both fields are good, so out never receives a half-read creature.
            out.push_back(std::move(placement));
            return true;
        });
}

bool readBriefing(DataRecord& level, std::optional<DinoBriefing>& out) {
    return level.record("briefing", "an object with name, period, length and pronunciation",
                        [&](DataRecord& r) {
                            // Filled locally and moved out at the end, so the optional stays unset
                            // if any of the four texts fails.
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
    const Landform* map = nullptr;
    // The order matters: readMap must succeed before *map is dereferenced, and && guarantees that.
    // The time may run from 1 to 86400 seconds.
    return readMap(r, out.map, map) && r.integer("time", out.time, 1, 24 * 3600, "a positive integer") &&
           readPlace(r, "spawn", *map, out.spawn) && readCreatures(r, kinds, *map, out.creatures) &&
           readPlaces(r, "waypoints", kMaxWaypoints, *map, out.waypoints) &&
           readPlaces(r, "treasure", kMaxTreasureSpots, *map, out.treasure) &&
           (!wantsBriefing || readBriefing(r, out.briefing));
}

bool readMode(DataRecord& top, const char* name, std::size_t count, const std::vector<std::string>& kinds,
              bool wantsBriefing, std::vector<LevelData>& out) {
    // The count is passed as both minimum and maximum, so a mode with one level too few or too
    // many is refused.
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
    // The match is exact, including case. The pointer leads into this catalogue, so it must not be
    // used after the catalogue is gone.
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
    // A failure discards everything read so far: if Dino_Mode is fine and Animal_Mode is not, the
    // caller gets nullopt and no partial catalogue.
    return ok ? std::optional(std::move(catalogue)) : std::nullopt;
}

std::optional<LevelCatalogue> loadLevels(const std::string& path, const std::vector<std::string>& knownKinds,
                                         std::string& error) {
    std::string why;
    // The size limit applies before any parsing. A file that cannot be read is reported as the
    // path and the reason, while faults in its content are worded by parseLevels, which gets the
    // path as the file name.
    const std::optional<std::string> text = eng::readTextFile(path, eng::kMaxDataFileBytes, &why);
    if (!text) {
        error = path + ": " + why;
        return std::nullopt;
    }
    return parseLevels(*text, path, knownKinds, error);
}

} // namespace game

#include "content/mission/level_data.h"

#include "content/mission/world/landform.h"

#include "engine/core/text_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using Json = nlohmann::json;

// Carries the context of the level being read so every message names file, mode and level.
struct Reader {
    const std::string& file;
    const std::vector<std::string>& kinds;
    std::string& error;
    std::string where;

    bool fail(const std::string& key, const std::string& problem) {
        error = file + ": " + where + ": \"" + key + "\" " + problem;
        return false;
    }

    bool point(const Json& j, glm::vec2& out) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
            return false;
        }
        out = {j[0].get<float>(), j[1].get<float>()};
        return std::isfinite(out.x) && std::isfinite(out.y);
    }

    bool points(const Json& level, const char* key, std::vector<glm::vec2>& out) {
        const auto it = level.find(key);
        if (it == level.end() || !it->is_array() || it->empty()) {
            return fail(key, "must be a non-empty array of [x, z] points");
        }
        for (const Json& p : *it) {
            glm::vec2 v;
            if (!point(p, v)) {
                return fail(key, "must be a non-empty array of [x, z] points");
            }
            out.push_back(v);
        }
        return true;
    }

    bool text(const Json& obj, const char* key, std::string& out) {
        const auto it = obj.find(key);
        if (it == obj.end() || !it->is_string() || it->get<std::string>().empty()) {
            return fail(std::string("briefing.") + key, "must be a non-empty text");
        }
        out = it->get<std::string>();
        return true;
    }

    bool level(const Json& j, bool wantsBriefing, LevelData& out) {
        if (!j.is_object()) {
            error = file + ": " + where + ": must be an object";
            return false;
        }
        const auto map = j.find("map");
        if (map == j.end() || !map->is_string() || !findLandform(map->get<std::string>())) {
            std::string names;
            for (const Landform& f : landforms()) {
                names += (names.empty() ? "\"" : ", \"") + f.name + "\"";
            }
            return fail("map", "must name one of the maps " + names);
        }
        out.map = map->get<std::string>();
        const auto time = j.find("time");
        if (time == j.end() || !time->is_number_integer() || time->get<long long>() <= 0 ||
            time->get<long long>() > 24 * 3600) {
            return fail("time", "must be a positive integer");
        }
        out.time = time->get<int>();
        const auto spawn = j.find("spawn");
        if (spawn == j.end() || !point(*spawn, out.spawn)) {
            return fail("spawn", "must be an [x, z] point");
        }
        const auto creatures = j.find("creatures");
        if (creatures == j.end() || !creatures->is_array() || creatures->empty()) {
            return fail("creatures", "must be a non-empty array");
        }
        for (const Json& c : *creatures) {
            CreaturePlacement placement;
            const auto kind = c.is_object() ? c.find("kind") : c.end();
            if (!c.is_object() || kind == c.end() || !kind->is_string()) {
                return fail("creatures", "entries must be objects with a \"kind\" text");
            }
            placement.kind = kind->get<std::string>();
            if (!kinds.empty() && std::find(kinds.begin(), kinds.end(), placement.kind) == kinds.end()) {
                return fail("creatures", "names an unknown kind \"" + placement.kind + "\"");
            }
            const auto at = c.find("at");
            if (at == c.end() || !point(*at, placement.at)) {
                return fail("creatures", "entries need an \"at\" [x, z] point");
            }
            out.creatures.push_back(std::move(placement));
        }
        if (!points(j, "waypoints", out.waypoints) || !points(j, "treasure", out.treasure)) {
            return false;
        }
        const auto briefing = j.find("briefing");
        if (wantsBriefing) {
            if (briefing == j.end() || !briefing->is_object()) {
                return fail("briefing", "must be an object with name, period, length and pronunciation");
            }
            DinoBriefing b;
            if (!text(*briefing, "name", b.name) || !text(*briefing, "period", b.period) ||
                !text(*briefing, "length", b.length) || !text(*briefing, "pronunciation", b.pronunciation)) {
                return false;
            }
            out.briefing = std::move(b);
        }
        return true;
    }

    bool mode(const Json& root, const char* name, std::size_t count, bool wantsBriefing,
              std::vector<LevelData>& out) {
        const auto it = root.find(name);
        if (it == root.end() || !it->is_array() || it->size() != count) {
            error = file + ": \"" + name + "\" must be an array of " + std::to_string(count) + " levels";
            return false;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            where = std::string(name) + " level " + std::to_string(i + 1);
            LevelData level;
            if (!this->level((*it)[i], wantsBriefing, level)) {
                return false;
            }
            out.push_back(std::move(level));
        }
        return true;
    }
};

} // namespace

const std::vector<LevelData>* LevelCatalogue::find(std::string_view key) const {
    return key == "Dino_Mode"     ? &dino
           : key == "Animal_Mode" ? &animal
           : key == "Drone_Mode"  ? &drone
                                  : nullptr;
}

std::optional<LevelCatalogue> parseLevels(const std::string& text, const std::string& fileName,
                                          const std::vector<std::string>& knownKinds, std::string& error) {
    const Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = fileName + ": not valid JSON";
        return std::nullopt;
    }
    if (!root.is_object()) {
        error = fileName + ": must be an object with \"Dino_Mode\", \"Animal_Mode\" and \"Drone_Mode\"";
        return std::nullopt;
    }
    Reader reader{fileName, knownKinds, error, {}};
    LevelCatalogue catalogue;
    if (!reader.mode(root, "Dino_Mode", kDinoLevelCount, true, catalogue.dino) ||
        !reader.mode(root, "Animal_Mode", kAnimalLevelCount, false, catalogue.animal) ||
        !reader.mode(root, "Drone_Mode", kDroneLevelCount, false, catalogue.drone)) {
        return std::nullopt;
    }
    return catalogue;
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

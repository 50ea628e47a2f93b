#include "platform/shooter_kit.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/json_record_reader.h"

#include <nlohmann/json.hpp>

#include <set>

namespace eng {

namespace {

using nlohmann::json;

// Prices and counts may be large, but a typing mistake past a billion would overflow coin sums.
constexpr long long kMaxGunInteger = 1'000'000'000;

} // namespace

std::optional<std::vector<GunStats>> parseGuns(const std::string& text, const std::string& fileName,
                                               std::string& error) {
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = cat(fileName, ": not valid JSON");
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("guns") || !doc["guns"].is_array() || doc["guns"].empty()) {
        error = cat(fileName, ": \"guns\" must be a non-empty list");
        return std::nullopt;
    }
    std::vector<GunStats> guns;
    std::set<int> ids;
    int index = 0;
    for (const json& g : doc["guns"]) {
        ++index;
        const std::string prefix = cat(fileName, ": gun ", index, ": ");
        if (!g.is_object()) {
            error = cat(prefix, "must be an object");
            return std::nullopt;
        }
        JsonRecordReader r(g, prefix, error);
        GunStats s;
        const bool ok = r.integer("id", s.id, 1, kMaxGunInteger, "a positive integer") &&
                        r.text("name", s.name) &&
                        r.number("damage", s.damage, 0.0f, true, "a positive number") &&
                        r.number("fireRate", s.fireRate, 0.0f, true, "a positive number") &&
                        r.number("range", s.range, 0.0f, true, "a positive number") &&
                        r.integer("magazine", s.magazine, 1, kMaxGunInteger, "a positive integer") &&
                        r.number("reloadTime", s.reloadTime, 0.0f, false, "a number >= 0") &&
                        r.number("spread", s.spread, 0.0f, false, "a number >= 0") &&
                        r.number("recoil", s.recoil, 0.0f, false, "a number >= 0") &&
                        r.number("zoomFov", s.zoomFov, 1.0f, false, "a number of degrees in [1, 90]") &&
                        r.integer("price", s.price, 0, kMaxGunInteger, "an integer >= 0") &&
                        r.integer("videos", s.videos, 0, kMaxGunInteger, "an integer >= 0");
        if (!ok) {
            return std::nullopt;
        }
        if (s.zoomFov > 90.0f) {
            r.fail("zoomFov", "a number of degrees in [1, 90]");
            return std::nullopt;
        }
        if (!ids.insert(s.id).second) {
            r.fail("id", "unique");
            return std::nullopt;
        }
        guns.push_back(std::move(s));
    }
    return guns;
}

std::optional<std::vector<GunStats>> loadGuns(const std::string& path, std::string& error) {
    return loadDataFile(path, error, [](const std::string& text, const std::string& file, std::string& err) {
        return parseGuns(text, file, err);
    });
}

} // namespace eng

#include "platform/shooter_kit.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"

#include <nlohmann/json.hpp>

#include <set>

namespace eng {

namespace {

using nlohmann::json;

// Larger values are typing mistakes, and would overflow the integer maths downstream.
constexpr double kMaxNumber = 1.0e6;

// Reads one required key of a gun, checking its type and range; on failure fills error.
class GunReader {
public:
    GunReader(const json& gun, std::string prefix, std::string& error)
        : m_gun(gun), m_prefix(std::move(prefix)), m_error(error) {}

    bool number(const char* key, float& out, float min, bool strictMin, const char* what) {
        const json* v = find(key);
        if (!v || !v->is_number() || (strictMin ? v->get<double>() <= min : v->get<double>() < min) ||
            v->get<double>() > kMaxNumber) {
            return fail(key, what);
        }
        out = v->get<float>();
        return true;
    }
    bool integer(const char* key, int& out, int min, const char* what) {
        const json* v = find(key);
        if (!v || !v->is_number_integer() || v->get<long long>() < min ||
            v->get<long long>() > 1'000'000'000) {
            return fail(key, what);
        }
        out = v->get<int>();
        return true;
    }
    bool text(const char* key, std::string& out) {
        const json* v = find(key);
        if (!v || !v->is_string() || v->get<std::string>().empty()) {
            return fail(key, "a non-empty text");
        }
        out = v->get<std::string>();
        return true;
    }
    bool fail(const char* key, const char* what) {
        m_error = cat(m_prefix, "\"", key, "\" must be ", what);
        return false;
    }

private:
    const json* find(const char* key) const {
        auto it = m_gun.find(key);
        return it == m_gun.end() ? nullptr : &*it;
    }
    const json& m_gun;
    std::string m_prefix;
    std::string& m_error;
};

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
        GunReader r(g, prefix, error);
        GunStats s;
        const bool ok = r.integer("id", s.id, 1, "a positive integer") && r.text("name", s.name) &&
                        r.number("damage", s.damage, 0.0f, true, "a positive number") &&
                        r.number("fireRate", s.fireRate, 0.0f, true, "a positive number") &&
                        r.number("range", s.range, 0.0f, true, "a positive number") &&
                        r.integer("magazine", s.magazine, 1, "a positive integer") &&
                        r.number("reloadTime", s.reloadTime, 0.0f, false, "a number >= 0") &&
                        r.number("spread", s.spread, 0.0f, false, "a number >= 0") &&
                        r.number("recoil", s.recoil, 0.0f, false, "a number >= 0") &&
                        r.number("zoomFov", s.zoomFov, 1.0f, false, "a number of degrees in [1, 90]") &&
                        r.integer("price", s.price, 0, "an integer >= 0") &&
                        r.integer("videos", s.videos, 0, "an integer >= 0");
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

#include "platform/ads_sim/ads_settings.h"

#include "engine/core/text_file.h"
#include "platform/json_text.h"

#include <nlohmann/json.hpp>

namespace eng {
namespace {

using nlohmann::json;

// Failure carried up from the nested checks; the message is complete apart from the file name.
struct Bad {
    std::string message;
};

std::optional<AdUnitKind> kindFromName(const std::string& name) {
    static const std::pair<const char*, AdUnitKind> kNames[] = {
        {"app_open", AdUnitKind::AppOpen},  {"interstitial", AdUnitKind::Interstitial},
        {"rewarded", AdUnitKind::Rewarded}, {"rewarded_interstitial", AdUnitKind::RewardedInterstitial},
        {"banner", AdUnitKind::Banner},
    };
    for (const auto& [text, kind] : kNames) {
        if (name == text) {
            return kind;
        }
    }
    return std::nullopt;
}

double numberIn(const json& v, const std::string& where, const char* field, double lo, double hi,
                const char* range) {
    if (!v.is_number() || v.get<double>() < lo || v.get<double>() > hi) {
        throw Bad{where + jsonQuoted(field) + " must be a number " + range};
    }
    return v.get<double>();
}

std::string nonEmptyText(const json& v, const std::string& where, const char* field) {
    if (!v.is_string() || v.get<std::string>().empty()) {
        throw Bad{where + jsonQuoted(field) + " must be a non-empty text"};
    }
    return v.get<std::string>();
}

AdUnitSettings parseUnit(const std::string& id, const json& u) {
    const std::string where = "unit " + jsonQuoted(id) + ": ";
    if (!u.is_object()) {
        throw Bad{where + "must be an object"};
    }
    for (const char* required : {"fillRate", "latency", "adapter"}) {
        if (!u.contains(required)) {
            throw Bad{where + jsonQuoted(required) + " is missing"};
        }
    }
    AdUnitSettings unit;
    for (const auto& [key, v] : u.items()) {
        if (key == "fillRate") {
            unit.fillRate = numberIn(v, where, "fillRate", 0.0, 1.0, "from 0 to 1");
        } else if (key == "latency") {
            unit.latencySeconds = numberIn(v, where, "latency", 0.0, 60.0, "of seconds from 0 to 60");
        } else if (key == "adapter") {
            unit.adapter = nonEmptyText(v, where, "adapter");
        } else if (key == "format") {
            const std::optional<AdUnitKind> kind =
                v.is_string() ? kindFromName(v.get<std::string>()) : std::nullopt;
            if (!kind) {
                throw Bad{where + "\"format\" must be one of app_open, interstitial, rewarded, "
                                  "rewarded_interstitial, banner"};
            }
            unit.kind = kind;
        } else if (key == "length") {
            unit.lengthSeconds = numberIn(v, where, "length", 0.5, 600.0, "of seconds from 0.5 to 600");
        } else if (key == "valueMicros") {
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0) {
                throw Bad{where + "\"valueMicros\" must be a non-negative integer"};
            }
            unit.valueMicros = v.get<std::int64_t>();
        } else if (key == "reward") {
            if (!v.is_object() || !v.contains("type") || !v.contains("amount") || v.size() != 2) {
                throw Bad{where + "\"reward\" must be an object with \"type\" and \"amount\""};
            }
            unit.rewardType = nonEmptyText(v["type"], where + "reward ", "type");
            unit.rewardAmount = numberIn(v["amount"], where + "reward ", "amount", 0.0, 1e9, "from 0 to 1e9");
        } else {
            throw Bad{where + "unknown field " + jsonQuoted(key)};
        }
    }
    return unit;
}

AdsSimSettings parseRoot(const json& root) {
    if (!root.is_object()) {
        throw Bad{"the top level must be an object"};
    }
    AdsSimSettings settings;
    for (const auto& [key, v] : root.items()) {
        if (key == "seed") {
            if (!v.is_number_unsigned()) {
                throw Bad{"\"seed\" must be a non-negative integer"};
            }
            settings.seed = v.get<std::uint64_t>();
        } else if (key == "currency") {
            settings.currency = nonEmptyText(v, "", "currency");
        } else if (key == "units") {
            if (!v.is_object()) {
                throw Bad{"\"units\" must be an object"};
            }
            for (const auto& [id, u] : v.items()) {
                if (id.empty()) {
                    throw Bad{"\"units\" has an empty unit identifier"};
                }
                settings.units.emplace(id, parseUnit(id, u));
            }
        } else if (key != "adUnits") {
            throw Bad{"unknown field " + jsonQuoted(key)};
        }
    }
    if (root.contains("adUnits")) {
        const json& names = root["adUnits"];
        if (!names.is_object()) {
            throw Bad{"\"adUnits\" must be an object"};
        }
        for (const auto& [name, v] : names.items()) {
            if (!v.is_string() || !settings.units.contains(v.get<std::string>())) {
                throw Bad{"adUnits " + jsonQuoted(name) + " must name a unit of \"units\""};
            }
            settings.adUnits.emplace(name, v.get<std::string>());
        }
    }
    return settings;
}

} // namespace

AdsSettingsResult parseAdsSettings(std::string_view text, std::string_view fileName) {
    const std::string prefix = std::string(fileName) + ": ";
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        return {std::nullopt, prefix + "not valid JSON: " + withoutExceptionId(e.what())};
    }
    try {
        return {parseRoot(root), {}};
    } catch (const Bad& bad) {
        return {std::nullopt, prefix + bad.message};
    } catch (const json::exception& e) {
        return {std::nullopt, prefix + withoutExceptionId(e.what())};
    }
}

AdsSettingsResult loadAdsSettings(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        return {std::nullopt, path + ": " + why};
    }
    return parseAdsSettings(*text, path);
}

} // namespace eng

/*
 * Turns the text of an ads settings file into AdsSimSettings or into one error message.
 * loadAdsSettings reads the file and passes its text to parseAdsSettings, which has readSettings
 * walk the top-level record; that in turn hands each entry of "units" to readUnit and the
 * "adUnits" object to readUnitNames. Each reader is a chain of && whose first failing check ends
 * the parse, so one problem is reported per run. "units" has to be read before "adUnits", because
 * the names are checked against the units already stored.
 */
#include "platform/ads_sim/ads_settings.h"

#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "platform/data_reader.h"

#include <limits>

namespace eng {
namespace {

// A simulated network of a few dozen units is already far more than any game asks for.
constexpr std::size_t kMaxAdUnits = 64;

// The spellings "format" accepts; the message in readUnit lists the same words, so a new kind has
// to be added in both places.
constexpr std::pair<std::string_view, AdUnitKind> kKinds[] = {
    {"app_open", AdUnitKind::AppOpen},  {"interstitial", AdUnitKind::Interstitial},
    {"rewarded", AdUnitKind::Rewarded}, {"rewarded_interstitial", AdUnitKind::RewardedInterstitial},
    {"banner", AdUnitKind::Banner},
};

bool readReward(DataRecord& r, AdUnitSettings& unit) {
    return r.onlyFields({"type", "amount"}) && r.text("type", unit.rewardType) &&
           r.number("amount", unit.rewardAmount, NumberRange::between(0.0, 1e9), "a number from 0 to 1e9");
}

// Required fields are read directly, while each optional one is guarded by has(), so leaving it
// out keeps the default set in AdUnitSettings.
bool readUnit(DataRecord& r, AdUnitSettings& unit) {
    // choice() fills a plain AdUnitKind, while unit.kind is optional. Banner is only a placeholder
    // here and is copied to the unit only if "format" was present.
    AdUnitKind kind = AdUnitKind::Banner;
    const bool ok =
        r.onlyFields({"fillRate", "latency", "adapter", "format", "length", "valueMicros", "reward"}) &&
        r.number("fillRate", unit.fillRate, NumberRange::between(0.0, 1.0), "a number from 0 to 1") &&
        r.number("latency", unit.latencySeconds, NumberRange::between(0.0, 60.0),
                 "a number of seconds from 0 to 60") &&
        r.text("adapter", unit.adapter) &&
        (!r.has("format") ||
         r.choice("format", kind, kKinds,
                  "one of app_open, interstitial, rewarded, rewarded_interstitial, banner")) &&
        (!r.has("length") || r.number("length", unit.lengthSeconds, NumberRange::between(0.5, 600.0),
                                      "a number of seconds from 0.5 to 600")) &&
        (!r.has("valueMicros") ||
         r.integer("valueMicros", unit.valueMicros, 0, std::numeric_limits<std::int64_t>::max(),
                   "a non-negative integer")) &&
        (!r.has("reward") || r.record("reward", "an object with \"type\" and \"amount\"",
                                      [&](DataRecord& reward) { return readReward(reward, unit); }));
    // Without "format" the kind stays unset, which lets the unit serve loads of every kind.
    if (ok && r.has("format")) {
        unit.kind = kind;
    }
    return ok;
}

// "adUnits": names the game looks up, each the identifier of a unit read before.
bool readUnitNames(DataRecord& names, AdsSimSettings& settings) {
    if (names.fields().size() > kMaxAdUnits) {
        return names.failRecord(cat("must name at most ", kMaxAdUnits, " units"));
    }
    // Each value must be a key of settings.units: "BannerID": "sim/banner-low" passes only if
    // "sim/banner-low" was read as a unit. If the file has no "units", the first name already
    // fails.
    for (const std::string& name : names.fields()) {
        std::string id;
        if (!names.text(name, id) || !settings.units.contains(id)) {
            return names.fail(name, "the identifier of a unit of \"units\"");
        }
        settings.adUnits.emplace(name, id);
    }
    return true;
}

bool readSettings(DataRecord& top, AdsSimSettings& settings) {
    return top.onlyFields({"seed", "currency", "units", "adUnits"}) &&
           (!top.has("seed") || top.unsignedInteger("seed", settings.seed, "a non-negative integer")) &&
           (!top.has("currency") || top.text("currency", settings.currency)) &&
           (!top.has("units") ||
            top.namedRecords(
                "units", kMaxAdUnits, cat("an object of at most ", kMaxAdUnits, " units"), "unit",
                [&](DataRecord& r, const std::string& id) {
                    // A fresh unit per entry, so that no value of one entry carries over to the
                    // next as its default.
                    AdUnitSettings unit;
                    if (id.empty()) {
                        // Reported on the top record against "units", since an entry with an empty
                        // identifier has no name to cite.
                        return top.fail("units", "an object whose unit identifiers are not empty");
                    }
                    if (!readUnit(r, unit)) {
                        return false;
                    }
                    settings.units.emplace(id, std::move(unit));
                    return true;
                })) &&
           (!top.has("adUnits") || top.record("adUnits", "an object", [&](DataRecord& names) {
               return readUnitNames(names, settings);
           }));
}

} // namespace

// The settings are built in a local and moved into the result only after the whole file has been
// accepted, so a failed parse never hands out half-filled settings.
AdsSettingsResult parseAdsSettings(std::string_view text, std::string_view fileName) {
    AdsSimSettings settings;
    AdsSettingsResult result;
    if (readDataFile(text, std::string(fileName), result.error,
                     [&](DataRecord& top) { return readSettings(top, settings); })) {
        result.settings = std::move(settings);
    }
    return result;
}

// A file that can't be read gives the path and the reason in the same error field as a parse
// failure, so callers need to check only whether settings is set.
AdsSettingsResult loadAdsSettings(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        return {std::nullopt, path + ": " + why};
    }
    return parseAdsSettings(*text, path);
}

} // namespace eng

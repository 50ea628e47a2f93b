// Fuzzes the ads settings parser: any text must parse or be refused with a message that names the file,
// and what parses must hold only values the simulated network can use.
#include "platform/ads_sim/ads_settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::AdsSettingsResult parsed = eng::parseAdsSettings(text, "fuzz.json");
    if (!parsed.settings) {
        if (parsed.error.rfind("fuzz.json: ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    for (const auto& [id, unit] : parsed.settings->units) {
        const bool sound = !id.empty() && unit.fillRate >= 0.0 && unit.fillRate <= 1.0 &&
                           unit.latencySeconds >= 0.0 && unit.latencySeconds <= 60.0 &&
                           unit.lengthSeconds >= 0.5 && unit.valueMicros >= 0 && !unit.adapter.empty() &&
                           unit.rewardAmount >= 0.0;
        if (!sound) {
            __builtin_trap();
        }
    }
    for (const auto& [name, unit] : parsed.settings->adUnits) {
        if (!parsed.settings->units.contains(unit)) {
            __builtin_trap(); // every name leads to a configured unit
        }
    }
    return 0;
}

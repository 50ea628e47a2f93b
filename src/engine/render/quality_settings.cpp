/*
 * Keeps a fixed table of presets and the index of the one in force; setLevel is the only writer of
 * that index and clamps it, so current() can index the table without a check.
 */
#include "engine/render/quality_settings.h"

#include "engine/log/log.h"

#include <algorithm>

namespace eng {
namespace {

// Valid without passing through setLevel: 2 is the last index of the three presets.
int g_level = QualitySettings::kDefaultLevel;

} // namespace

const std::vector<QualityPreset>& QualitySettings::presets() {
    static const std::vector<QualityPreset> list = {
        {"Low", 0.5f, false, 1024, 50.0f, 250.0f, false},
        {"Medium", 0.8f, true, 1024, 60.0f, 400.0f},
        {"High", 1.0f, true, 2048, 80.0f, 600.0f},
    };
    return list;
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const QualityPreset& p : presets()) {
        out.push_back(p.name);
    }
    return out;
}

int QualitySettings::level() {
    return g_level;
}

void QualitySettings::setLevel(int level) {
    const int last = static_cast<int>(presets().size()) - 1;
    // With three presets last is 2, so 7 becomes 2 and -1 becomes 0.
    const int clamped = std::clamp(level, 0, last);
    if (clamped != level) {
        log::error(cat("QualitySettings: level ", level, " is not in 0..", last, ", using ", clamped));
    }
    g_level = clamped;
}

const QualityPreset& QualitySettings::current() {
    return presets()[static_cast<std::size_t>(g_level)];
}

} // namespace eng

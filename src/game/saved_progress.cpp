/*
 * Wraps eng::Prefs so that each entry's key and default travel together. The integer helpers build
 * on one another: bankLevelCoins calls add, which clamps its sum and goes through read and write.
 */
#include "game/saved_progress.h"

#include "engine/prefs/prefs.h"

#include <algorithm>
#include <limits>

namespace game::progress {

std::string purchasedGunKey(int gunId) {
    return "Purchased" + std::to_string(gunId);
}

std::string purchasedSkinKey(int gunId, std::string_view skinText) {
    // Gun 3 with the skin text "Red" gives "Purchased3Red"; a changed form would leave purchases
    // saved under the old keys unread.
    return purchasedGunKey(gunId) + std::string(skinText);
}

std::string watchVideosForGunKey(std::string_view gunObjectText) {
    return "WatchVRGP" + std::string(gunObjectText);
}

std::int32_t read(const IntKey& key) {
    return eng::Prefs::getInt(key.key, key.defaultValue);
}

void write(const IntKey& key, std::int32_t value) {
    eng::Prefs::setInt(key.key, value);
}

std::int32_t add(const IntKey& key, std::int64_t delta) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // Clamp the delta first so the 64-bit sum itself cannot overflow.
    const std::int64_t sum = static_cast<std::int64_t>(read(key)) + std::clamp(delta, lo - hi, hi - lo);
    // With 2147483600 stored and a delta of 100 the sum is 2147483700, so 2147483647 is kept.
    const auto stored = static_cast<std::int32_t>(std::clamp(sum, lo, hi));
    write(key, stored);
    return stored;
}

std::string read(const TextKey& key) {
    return eng::Prefs::getString(key.key, key.defaultValue);
}

void write(const TextKey& key, std::string_view value) {
    eng::Prefs::setString(key.key, value);
}

bool has(std::string_view key) {
    return eng::Prefs::hasKey(key);
}

std::int32_t bankLevelCoins(int multiplier) {
    eng::PrefsWriteGroup banking;
    // Read before the entry is zeroed, and held in 64 bits for the multiplication.
    const std::int64_t levelCoins = read(kLevelCoins);
    write(kLevelCoins, 0);
    return add(kCoins, levelCoins * multiplier);
}

} // namespace game::progress

/*
 * Decides at start whether the reward popup is due by comparing the device clock with a saved
 * stamp. Showing the popup, closing it and claiming the reward each go through ResetTimer, which
 * keeps LastIn and its saved text equal.
 */
#include "game/timer_chest.h"

#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "game/saved_progress.h"
#include "monetization/ads_manager_admob.h"

#include <charconv>
#include <string>

namespace game {

namespace {

constexpr double kTicksPerMinute = static_cast<double>(eng::Device::kTicksPerSecond) * 60.0;

std::int64_t now() {
    return eng::Device::current().localDateTime();
}

void showPopup(const eng::Ref<eng::GameObject>& popup, bool on) {
    if (eng::GameObject* p = popup.get()) {
        p->setActive(on);
    }
}

} // namespace

std::optional<std::int64_t> parseTicks(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be one number that fits: "12x" stops before the end, " 12" fails at the
    // blank, and a number too large for 64 bits sets ec.
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

void TimerChest::start() {
    // The first start's mark and its stamp are saved together: a "Firsttime" without a "LastIn" would
    // make every later start report a damaged save.
    eng::PrefsWriteGroup firstStart;
    if (progress::read(progress::kFirsttime) == 1) {
        const std::string stored = progress::read(progress::kLastIn);
        if (const auto ticks = parseTicks(stored)) {
            LastIn = *ticks;
        } else {
            eng::log::error(eng::cat("saved \"", progress::kLastIn.key, "\" is \"", stored,
                                     "\", not a decimal date-time; showing the welcome reward"));
            LastIn = 0;
        }
    } else {
        progress::write(progress::kFirsttime, 1);
    }
    // With the default 24 hours the popup needs 1440 minutes; LastIn at 0 makes the whole clock
    // value count as elapsed.
    const double elapsedMinutes = static_cast<double>(now() - LastIn) / kTicksPerMinute;
    if (elapsedMinutes >= static_cast<double>(GivenHours) * 60.0) {
        showPopup(WelocomePopUp, true);
        // Stamped on showing, so a popup that is never closed still starts the next wait; closing
        // it moves the stamp forward.
        ResetTimer();
    } else {
        showPopup(WelocomePopUp, false);
    }
}

void TimerChest::ResetTimer() {
    LastIn = now();
    progress::write(progress::kLastIn, std::to_string(LastIn));
}

void TimerChest::WelcomePopUpHide() {
    ResetTimer();
    showPopup(WelocomePopUp, false);
}

void TimerChest::ClaimReward() {
    // The popup is closed and the stamp saved first, whether or not an ad manager exists.
    WelcomePopUpHide();
    if (Ads_Manager_Admob* ads = Ads_Manager_Admob::instance.get()) {
        ads->ShowRewardedAd(10);
    }
}

} // namespace game

/*
 * Supplies random numbers, calendar ticks and a reachability answer, and records requests to
 * vibrate, open a URL or quit. Clock and network queries return a set override before they touch
 * the system, which lets tests fix the answer. Requests are stored first and then passed to a
 * handler if one is installed, so headless runs can still inspect them.
 */
#include "engine/core/device.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <utility>

namespace eng {
namespace {

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after H. Hinnant's well-known algorithm.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    y -= m <= 2;
    // Rounds down for negative years too, so yoe stays in 0..399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year that starts on March 1: March 1 gives 0, January 1 gives 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01: era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// 0001-01-01 is this many days before 1970-01-01.
constexpr std::int64_t kDaysFromYearOneToEpoch = 719162;

} // namespace

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        // An empty range draws nothing, so the seeded sequence does not advance.
        return minInclusive;
    }
    // This distribution includes its upper bound, hence the - 1.
    std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
    return dist(m_engine);
}

float Random::range(float a, float b) {
    if (a > b) {
        std::swap(a, b);
    }
    if (a == b) {
        return a;
    }
    std::uniform_real_distribution<float> dist(a, std::nextafter(b, b + 1.0f));
    float v = dist(m_engine);
    // The upper bound was widened by one float step to take in b, so a draw above b is pulled
    // back.
    return v > b ? b : v;
}

float Random::value() {
    return range(0.0f, 1.0f);
}

Device& Device::current() {
    return Engine::current().device();
}

std::int64_t Device::ticksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
                              kDaysFromYearOneToEpoch;
    // The midnight that begins 1970 is 719162 * 86400 = 62135596800 seconds.
    const std::int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * kTicksPerSecond;
}

std::int64_t Device::localDateTime() const {
    if (m_clockOverride) {
        return *m_clockOverride;
    }
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Microseconds within the current second; 250000 of them become 2500000 ticks below.
    const auto sub =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() % 1000000;
    return ticksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec) +
           sub * 10;
}

bool Device::internetReachable() const {
    if (m_reachableOverride) {
        return *m_reachableOverride;
    }
    // A default route through a real interface is what the phone's "reachable" answer amounts to.
    std::ifstream routes("/proc/net/route");
    std::string line;
    std::getline(routes, line); // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination;
        fields >> iface >> destination;
        // The table prints destinations in hex, and all zeros marks the default route. If the file
        // cannot be opened, no line is read and the answer is false.
        if (iface != "lo" && destination == "00000000") {
            return true;
        }
    }
    return false;
}

void Device::vibrate() {
    ++m_vibrations;
    if (onVibrate) {
        onVibrate();
    }
}

void Device::openUrl(const std::string& url) {
    m_openedUrls.push_back(url);
    if (onOpenUrl) {
        onOpenUrl(url);
    }
}

void Device::quit() {
    // Only sets a flag; the program's loop has to read quitRequested() and stop.
    m_quitRequested = true;
}

} // namespace eng

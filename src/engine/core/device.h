// Device: what the game asks of the phone it runs on — random numbers, the local clock, network
// reachability, vibration, opening a store page and quitting.
//
// Random numbers come from one seedable source so that seeded runs repeat. The local date-time is a
// signed 64-bit count of 100 ns ticks since 0001-01-01 00:00 local time; only differences between two
// readings carry meaning. Vibrate, open-URL and quit are recorded as requests (tests and headless runs
// read them); a window build also acts on them through the handlers it installs. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace eng {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) : m_engine(seed) {}
    void seed(std::uint64_t seed) { m_engine.seed(seed); }
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Uniform float in [minInclusive, maxInclusive]; the bounds may come in either order.
    float range(float minInclusive, float maxInclusive);
    // Uniform float in [0, 1].
    float value();

private:
    std::mt19937_64 m_engine;
};

class Device {
public:
    static Device& current();

    Random& random() { return m_random; }

    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // The local date and time as ticks (see above). Tests may set a fixed clock.
    std::int64_t localDateTime() const;
    void setClockOverride(std::optional<std::int64_t> ticks) { m_clockOverride = ticks; }
    // Ticks of a civil local date-time, for tests and data (no range checks beyond the calendar's).
    static std::int64_t ticksFromCivil(int year, int month, int day, int hour, int minute, int second);

    // Whether the network can be reached: a simulated answer when set, else whether this machine has a
    // network interface with a default route.
    bool internetReachable() const;
    void setInternetReachableOverride(std::optional<bool> reachable) { m_reachableOverride = reachable; }

    void vibrate();
    void openUrl(const std::string& url);
    void quit();

    int vibrateCount() const { return m_vibrations; }
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }
    bool quitRequested() const { return m_quitRequested; }

    // Installed by the program: what a window build does on these requests (e.g. run the URL opener).
    std::function<void(const std::string&)> onOpenUrl;
    std::function<void()> onVibrate;

private:
    Random m_random;
    std::optional<std::int64_t> m_clockOverride;
    std::optional<bool> m_reachableOverride;
    int m_vibrations = 0;
    std::vector<std::string> m_openedUrls;
    bool m_quitRequested = false;
};

} // namespace eng

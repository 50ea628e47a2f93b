// The procedural sound bank: every clip exists with its length, sounds (not silent, not clipping, no
// clicks at its ends), comes out the same every time, and has the character of what it is.
#include "engine/audio/sound_bank.h"
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using eng::SoundBank;

// The lengths the game relies on (loop lengths set the pattern a player may hear repeat).
struct Expected {
    const char* name;
    float seconds;
};

constexpr Expected kLengths[] = {
    {"rifle_shot", 1.4f},  {"drone_gun", 0.22f},  {"footstep", 0.3f},     {"roar", 2.4f},
    {"growl", 1.6f},       {"hit_thud", 0.4f},    {"chest_open", 1.1f},   {"coin", 0.7f},
    {"ui_click", 0.06f},   {"win_stinger", 2.0f}, {"lose_stinger", 2.0f}, {"rain_loop", 4.0f},
    {"menu_music", 32.0f}, {"wind_loop", 8.0f},   {"engine_loop", 2.0f},  {"drone_motor_loop", 2.0f},
};

// Decides which checks a clip gets: a loop is tested for its seam, any other clip for quiet ends.
// A new loop needs the suffix or an entry here, or it is held to the wrong rule.
bool loops(std::string_view name) {
    return name.ends_with("_loop") || name == "menu_music";
}

// Gives a share of full scale, so a constant 3277 yields about 0.1. An empty clip divides zero by
// zero and yields NaN, which fails the comparison in the test.
double rms(const std::vector<std::int16_t>& s) {
    double sum = 0.0;
    for (std::int16_t v : s) {
        sum += static_cast<double>(v) * v;
    }
    return std::sqrt(sum / static_cast<double>(s.size())) / 32767.0;
}

// Gives raw sample units, unlike rms, so limits are written as a share of 32767.
int peak(const std::vector<std::int16_t>& s) {
    int m = 0;
    for (std::int16_t v : s) {
        m = std::max(m, std::abs(static_cast<int>(v)));
    }
    return m;
}

// Share of the energy below about 700 Hz (two one-pole lowpasses): high for rumbles, low for chimes.
double lowShare(const std::vector<std::int16_t>& s) {
    // The one-pole coefficient for 700 Hz comes to about 0.095: with each sample the filter moves
    // 9.5 % of the way to its input.
    const double a = 1.0 - std::exp(-2.0 * 3.14159265358979 * 700.0 / 44100.0);
    double z1 = 0.0, z2 = 0.0, low = 0.0, all = 0.0;
    for (std::int16_t v : s) {
        const double x = v / 32768.0;
        z1 += a * (x - z1);
        // The second stage filters the first one's fresh output, which makes the cut above 700 Hz
        // steeper.
        z2 += a * (z1 - z2);
        low += z2 * z2;
        all += x * x;
    }
    // Silence would give 0 / 0, a NaN that passes neither the deep nor the bright check.
    return low / all;
}

TEST(SoundBank, EveryClipHasItsNameAndSoundsWithoutClippingOrClicks) {
    for (std::string_view name : SoundBank::names()) {
        SCOPED_TRACE(std::string(name));
        auto clip = SoundBank::get(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->sampleRate(), 44100);
        const auto& s = clip->samples();
        // The peak must lie between 8191 and 30473.
        EXPECT_LE(peak(s), static_cast<int>(0.93 * 32767)) << "clips must keep headroom";
        EXPECT_GE(peak(s), static_cast<int>(0.25 * 32767));
        EXPECT_GT(rms(s), 0.01);
        // A loop may begin and end away from zero because its ends meet each other. For the rest,
        // 64 units is about 0.2 % of full scale.
        if (!loops(name)) {
            EXPECT_LE(std::abs(s.back()), 64) << "ends with a click";
            EXPECT_LE(std::abs(s.front()), 64) << "starts with a click";
        }
    }
    for (const Expected& e : kLengths) {
        // The tolerance is half a sample: 1.4 s means 61740 samples, and one more or less fails.
        EXPECT_NEAR(SoundBank::get(e.name)->length(), e.seconds, 0.5f / 44100.0f) << e.name;
    }
}

TEST(SoundBank, EveryFamilySaysEverythingAndEverySurfaceAndStepHasItsClip) {
    // The casts rely on both enums counting up from zero without gaps, with Ptera and Death last.
    // An enumerator added after them is not covered until these bounds move.
    for (int f = 0; f <= static_cast<int>(eng::VoiceFamily::Ptera); ++f) {
        for (int u = 0; u <= static_cast<int>(eng::Utterance::Death); ++u) {
            const std::string name =
                eng::voiceClip(static_cast<eng::VoiceFamily>(f), static_cast<eng::Utterance>(u));
            EXPECT_NE(std::find(SoundBank::names().begin(), SoundBank::names().end(), name),
                      SoundBank::names().end())
                << name;
        }
    }
    EXPECT_EQ(eng::voiceClip(eng::VoiceFamily::Wolf, eng::Utterance::Hurt), "wolf_hurt");
    for (auto surface : {eng::ImpactSurface::Flesh, eng::ImpactSurface::Ground, eng::ImpactSurface::Wood,
                         eng::ImpactSurface::Water, eng::ImpactSurface::Metal}) {
        EXPECT_TRUE(SoundBank::get(eng::impactClip(surface)));
    }
    for (auto weight :
         {eng::StepWeight::Player, eng::StepWeight::Small, eng::StepWeight::Medium, eng::StepWeight::Large}) {
        EXPECT_TRUE(SoundBank::get(eng::stepClip(weight)));
    }
    // A hurt yelp is short and a death cry outlasts the call it comes from.
    EXPECT_LT(SoundBank::get("rex_hurt")->length(), 0.6f);
    EXPECT_GT(SoundBank::get("rex_death")->length(), SoundBank::get("rex_call")->length());
}

TEST(SoundBank, SynthesisIsDeterministic) {
    for (std::string_view name : SoundBank::names()) {
        SCOPED_TRACE(std::string(name));
        auto fresh = SoundBank::synthesize(name);
        ASSERT_TRUE(fresh);
        // A different pointer proves that the clip was made anew; otherwise the next line would
        // compare the bank's clip with itself.
        EXPECT_NE(fresh, SoundBank::get(name));
        EXPECT_EQ(fresh->samples(), SoundBank::get(name)->samples());
    }
}

TEST(SoundBank, CreaturesRumbleAndChimesRing) {
    // The limits of 0.5 and 0.15 leave a wide gap, so a small change to a sound does not flip its
    // group.
    auto low = [](const char* name) { return lowShare(SoundBank::get(name)->samples()); };
    for (const char* deep :
         {"roar", "growl", "hit_thud", "rifle_shot", "drone_gun", "step_large", "engine_loop", "rex_call"}) {
        EXPECT_GT(low(deep), 0.5) << deep;
    }
    for (const char* bright : {"coin", "ui_click", "rain_loop", "birds_loop", "insects_loop", "ptera_call"}) {
        EXPECT_LT(low(bright), 0.15) << bright;
    }
    EXPECT_GT(low("growl"), low("roar")) << "the closed-mouth growl sits lower than the roar";
}

TEST(SoundBank, LoopsHaveNoSeam) {
    for (std::string_view name : SoundBank::names()) {
        if (!loops(name)) {
            continue;
        }
        SCOPED_TRACE(std::string(name));
        const auto& s = SoundBank::get(name)->samples();
        // A click is a step far larger than the signal's usual sample-to-sample change.
        double sumSquares = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) {
            const double step = s[i] - s[i - 1];
            sumSquares += step * step;
        }
        const double rmsStep = std::sqrt(sumSquares / static_cast<double>(s.size() - 1));
        // On repeat the last sample is followed by the first, so that jump is held to three times
        // the usual step. With a usual step of 100 the limit is 308; the extra 8 units keep
        // rounding from failing a very smooth loop.
        EXPECT_LE(std::abs(s.front() - s.back()), 3.0 * rmsStep + 8.0);
    }
}

TEST(SoundBank, UnknownNameIsReported) {
    // Must exist before the lookups so that it catches what they log. The check finds the quoted
    // name once and does not tell which of the three calls reported it.
    eng::log::LogCapture capture;
    EXPECT_FALSE(SoundBank::get("tuba"));
    EXPECT_FALSE(SoundBank::find("tuba"));
    EXPECT_FALSE(SoundBank::synthesize("tuba"));
    EXPECT_TRUE(capture.contains(eng::log::Level::Error, "\"tuba\""));
}

} // namespace

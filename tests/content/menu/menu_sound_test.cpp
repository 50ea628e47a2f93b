// The menu as a player hears it, recorded through the audio system's loopback: the theme fades in, is
// in its key, never clips, goes silent the frame after the sound setting is switched off and comes
// back when it is switched on; and a tapped button ticks.
#include "content/creature_looks.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_stage.h"
#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"
#include "game/saved_progress.h"
#include "menu/menu_manager.h"
#include "menu_scene_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>

namespace {

// Power of a mono signal at one frequency (Goertzel), per sample.
double powerAt(std::span<const float> x, double hz) {
    const double k = 2.0 * std::cos(2.0 * std::numbers::pi * hz / 44100.0);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x) {
        const double s = v + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(x.size() * x.size());
}

std::vector<float> mono(const std::vector<std::int16_t>& stereo) {
    std::vector<float> out(stereo.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = (stereo[2 * i] + stereo[2 * i + 1]) / 65536.0f;
    }
    return out;
}

class MenuSound : public content_test::MenuSceneFixture {
protected:
    MenuSound() : MenuSceneFixture({.capture = true}) { openMenu(); }

    eng::AudioLevels record(double seconds) {
        audio->clearCapture();
        engine.runFor(seconds);
        return eng::measureLevels(audio->capturedSamples());
    }
};

TEST_F(MenuSound, TheThemePlaysInItsKeyAndFollowsTheSoundSetting) {
    ASSERT_TRUE(audio->capturing());
    const double fadingIn = record(0.3).rms;
    const eng::AudioLevels theme = record(6.0);
    EXPECT_GT(theme.rms, 0.03) << "the menu is not silent";
    EXPECT_LT(fadingIn, theme.rms) << "the theme fades in";
    EXPECT_LT(theme.peak, 0.9);
    EXPECT_EQ(theme.clipped, 0u);

    // In D minor: the scale's tones between D3 and D5 carry far more than the five outside it.
    const std::vector<float> x = mono(audio->capturedSamples());
    double inKey = 0.0, outOfKey = 0.0;
    constexpr bool kScale[12] = {true, false, true, true, false, true, false, true, true, false, true, false};
    for (int semitone = -19; semitone <= 5; ++semitone) {    // D3 .. D5, counted from A4
        const int degree = ((semitone + 19) % 12 + 12) % 12; // 0 = D
        (kScale[degree] ? inKey : outOfKey) += powerAt(x, 440.0 * std::pow(2.0, semitone / 12.0));
    }
    EXPECT_GT(inKey, 8.0 * outOfKey);

    game::progress::write(game::progress::kMusic, 0);
    record(0.1); // the frame that applies the setting and the device's short fade
    EXPECT_LT(record(1.0).rms, 1e-4) << "sound off is silence";
    game::progress::write(game::progress::kMusic, 1);
    record(0.1);
    EXPECT_GT(record(1.0).rms, 0.02) << "sound on brings the theme back";
}

TEST_F(MenuSound, ATappedButtonTicks) {
    const int before = audio->playingVoiceCount();
    auto* button = eng::findObjectOfType<eng::Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->click());
    EXPECT_GE(audio->playingVoiceCount(), before + 1) << "the tick takes a voice";
}

} // namespace

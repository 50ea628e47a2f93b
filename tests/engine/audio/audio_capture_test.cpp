// Listening to the mix: the audio system records through OpenAL Soft's loopback device, and these
// cases check what comes out — sound where something plays, silence where the volume says so, the
// distance falloff of positional plays, the loop and repeater components doing what their headers
// promise — and that a recording is kept as a WAV file a player's tools can open.
#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/footstep_sounds.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_effects.h"
#include "engine/audio/sound_loop.h"
#include "engine/audio/sound_repeater.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>

namespace {

using eng::AudioSystem;
using eng::GameObject;

constexpr double kFrame = 1.0 / 60.0;

class AudioCaptureTest : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    AudioCaptureTest() : BareEngine(kFrame) {
        eng::SoundBank::makeAll();
        system = &engine.addSystem(std::make_unique<AudioSystem>(eng::AudioSystemOptions{.capture = true}));
        GameObject::create("ears")->addComponent<eng::AudioListener>();
    }

    // Runs `seconds` and gives the levels of what they recorded.
    eng::AudioLevels record(double seconds) {
        system->clearCapture();
        engine.runFor(seconds, kFrame);
        return eng::measureLevels(system->capturedSamples());
    }

    AudioSystem* system = nullptr;
};

TEST_F(AudioCaptureTest, RecordsTheMixInStepWithTheGameClock) {
    ASSERT_TRUE(system->capturing()) << "OpenAL Soft's loopback device must open anywhere";
    EXPECT_LT(record(0.5).rms, 1e-4) << "nothing plays yet (below dither)";
    EXPECT_NEAR(static_cast<double>(system->capturedSamples().size()), 2 * 0.5 * 44100, 2 * 44100 * kFrame);

    eng::sfx::play2D("coin");
    const eng::AudioLevels coin = record(0.7);
    EXPECT_GT(coin.rms, 0.02);
    EXPECT_LT(coin.peak, 0.99);
    EXPECT_EQ(coin.clipped, 0u);
    EXPECT_LT(record(0.3).rms, 1e-4) << "the coin has rung out";

    eng::AudioListener::setVolume(0.0f);
    eng::sfx::play2D("coin");
    EXPECT_LT(record(0.5).rms, 1e-4) << "sound off silences everything";
}

TEST_F(AudioCaptureTest, PositionalPlaysFallOffWithDistance) {
    eng::sfx::playAt("impact_metal", {0.0f, 0.0f, 5.0f}, {.minDistance = 5.0f});
    const double near = record(0.9).rms;
    eng::sfx::playAt("impact_metal", {0.0f, 0.0f, 80.0f}, {.minDistance = 5.0f});
    const double far = record(0.9).rms;
    EXPECT_GT(near, 0.01);
    EXPECT_GT(far, 0.0);
    // Inverse distance: 16 times as far is about 16 times quieter.
    EXPECT_NEAR(near / far, 16.0, 4.0);
}

TEST_F(AudioCaptureTest, ADelayedPlayStartsWhenItsTimeHasCome) {
    eng::sfx::playAt("impact_wood", {0.0f, 0.0f, 2.0f}, {.delaySeconds = eng::sfx::travelSeconds(171.5f)});
    EXPECT_LT(record(0.45).rms, 1e-4) << "171.5 m away: heard after half a second";
    EXPECT_GT(record(0.5).rms, 0.01);
}

TEST_F(AudioCaptureTest, SoundLoopFadesInFollowsItsVolumeAndStopsWithItsObject) {
    GameObject* speaker = GameObject::create("music");
    auto* loop = speaker->addComponent<eng::SoundLoop>("menu_music", 0.8f);
    loop->glideSeconds = 0.2f;
    const double first = record(0.1).rms;
    const double settled = record(1.5).rms;
    EXPECT_TRUE(loop->sounding());
    EXPECT_LT(first, settled) << "fades in";
    EXPECT_NEAR(loop->currentVolume(), 0.8f, 0.01f);
    loop->volume = 0.2f;
    record(1.5);
    EXPECT_LT(record(1.5).rms, 0.5 * settled);
    speaker->setActive(false);
    record(0.05); // the device's short fade-out of a stopped voice
    EXPECT_LT(record(0.2).rms, 1e-4);
}

TEST_F(AudioCaptureTest, SoundRepeaterPlaysAtItsPace) {
    GameObject* walker = GameObject::create("walker");
    auto* steps = walker->addComponent<eng::SoundRepeater>();
    steps->clips = {"step_small", "step_medium"};
    steps->minInterval = 0.4f;
    steps->maxInterval = 0.6f;
    steps->spatialBlend = 0.0f;
    EXPECT_GT(record(5.0).rms, 0.002);
    // Ten seconds hold between 10 and 13 plays at 0.4 - 0.6 s apart, the first at once.
    EXPECT_GE(steps->playCount(), 9);
    EXPECT_LE(steps->playCount(), 13);
    walker->setActive(false);
    const int count = steps->playCount();
    record(2.0);
    EXPECT_EQ(steps->playCount(), count);
}

TEST_F(AudioCaptureTest, FootstepsFollowTheDistanceWalked) {
    GameObject* walker = GameObject::create("walker");
    auto* steps = walker->addComponent<eng::FootstepSounds>();
    steps->clips = {"footstep"};
    steps->strideMetres = 1.0f;
    steps->spatialBlend = 0.0f;
    record(0.5);
    EXPECT_EQ(steps->stepsTaken(), 0) << "standing still is silent";
    // Ten metres at 3 m/s, a frame at a time.
    for (int frame = 0; frame < 200; ++frame) {
        walker->transform().translate({0.05f, 0.0f, 0.0f});
        engine.runFrame();
    }
    EXPECT_EQ(steps->stepsTaken(), 10);
    EXPECT_GT(eng::measureLevels(system->capturedSamples()).rms, 0.002);
    walker->transform().translate({50.0f, 0.0f, 0.0f});
    engine.runFrame();
    EXPECT_EQ(steps->stepsTaken(), 10) << "a jump is not a walk";
}

TEST_F(AudioCaptureTest, RecordingIsKeptAsAWavFile) {
    eng::sfx::play2D("win_stinger");
    record(1.0);
    const auto path = std::filesystem::temp_directory_path() / "zembrak_capture_test.wav";
    std::string error;
    ASSERT_TRUE(eng::writeWav(path.string(), system->capturedSamples(), 2, 44100, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::string header(44, '\0');
    in.read(header.data(), 44);
    EXPECT_EQ(header.substr(0, 4), "RIFF");
    EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(std::filesystem::file_size(path), 44 + system->capturedSamples().size() * 2);
    std::filesystem::remove(path);

    EXPECT_FALSE(eng::writeWav("/nonexistent-dir/x.wav", system->capturedSamples(), 2, 44100, error));
    EXPECT_NE(error.find("/nonexistent-dir/x.wav"), std::string::npos);
}

} // namespace

// Play state of sources and the listener, on both devices: the silent null device and OpenAL. OpenAL
// is pointed at its own no-output driver unless the environment picks another, so the OpenAL path runs
// without sound hardware; if it still cannot open, the system falls back to null and the same
// expectations hold. Everything is checked through the system's state, never by listening.
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

namespace {

using eng::AudioClip;
using eng::AudioListener;
using eng::AudioSource;
using eng::GameObject;

// This runs during static initialisation, so the variable is set before main starts a case and a
// device is opened. The final 0 keeps a value that is already in the environment. The bool only
// gives the lambda a place to run.
const bool kQuietOpenAl = [] {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

constexpr double kFrame = 1.0 / 60.0;

// A sine of amplitude 8000 that advances 0.06 radians a sample, about 421 Hz at 44100 Hz.
// tone(0.5) has 22050 samples. No rate is passed to create, so the durations expected below rely
// on the clip being taken as 44100 Hz.
std::shared_ptr<AudioClip> tone(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * 44100.0));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(8000.0 * std::sin(static_cast<double>(i) * 0.06));
    }
    return AudioClip::create("tone", std::move(samples));
}

class AudioSystemTest : public ::testing::TestWithParam<bool> {
protected:
    AudioSystemTest() { restart(48); }

    // A fresh engine whose audio system has a pool of `voices`: the pool is fixed when the system is made.
    void restart(int voices) {
        // The old engine goes here together with the audio system it owns, so `system` dangles
        // until it is set again below. A case that wants another pool size calls this before it
        // makes its sources.
        stage.reset();
        stage.emplace(kFrame);
        system = &engine().addSystem(std::make_unique<eng::AudioSystem>(
            eng::AudioSystemOptions{.nullDevice = GetParam(), .voiceCount = voices}));
    }

    // The clip is set only after addComponent has woken the source, so play-on-awake finds nothing
    // to start and each case begins playback itself. A null clip makes a source that is used for
    // one-shots alone.
    AudioSource* makeSource(const std::shared_ptr<AudioClip>& clip, const char* name = "speaker") {
        auto* source = GameObject::create(name)->addComponent<AudioSource>();
        source->setClip(clip);
        return source;
    }

    // Frames whose real time adds up to `seconds`.
    static int framesFor(double seconds) { return static_cast<int>(std::floor(seconds / kFrame)); }

    // Held in an optional, not inherited, so that restart can replace the whole engine in the
    // middle of a case.
    std::optional<test_support::BareEngine<>> stage;
    eng::Engine& engine() { return stage->engine; }
    eng::AudioSystem* system = nullptr;
};

TEST_P(AudioSystemTest, PlaysForClipLengthOverPitch) {
    for (float pitch : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(pitch);
        AudioSource* source = makeSource(tone(0.5));
        source->setPitch(pitch);
        source->play();
        EXPECT_TRUE(source->isPlaying());
        const double duration = 0.5 / pitch;
        // Stops one frame short of the end, and the two frames further down step past it, so
        // rounding in the frame sum cannot decide the result. At pitch 2 the clip lasts 0.25 s or
        // 15 frames: it must still play after 14 and be over after 16.
        engine().runFrames(framesFor(duration) - 1);
        EXPECT_TRUE(source->isPlaying());
        // The playhead counts seconds of the clip, not of the game: 14 frames at pitch 2 read 14 /
        // 60 * 2, about 0.467 s.
        EXPECT_NEAR(source->time(), (framesFor(duration) - 1) * kFrame * pitch, 1e-4);
        engine().runFrames(2);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(system->playingVoiceCount(), 0);
    }
}

TEST_P(AudioSystemTest, LoopKeepsPlaying) {
    AudioSource* source = makeSource(tone(0.25));
    source->setLoop(true);
    source->play();
    engine().runFor(1.0);
    EXPECT_TRUE(source->isPlaying());
    // One second is four passes of the clip, so the playhead has to wrap and not go on counting.
    EXPECT_GE(source->time(), 0.0f);
    EXPECT_LT(source->time(), 0.25f);
    source->stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSystemTest, OneShotsOverlapUpToTheSourcesShare) {
    AudioSource* source = makeSource(nullptr);
    auto clip = tone(0.3);
    // The three shots start a frame apart and last 0.3 s each, so all of them still sound when the
    // voices are counted.
    for (int i = 0; i < 3; ++i) {
        source->playOneShot(clip, 0.5f);
        engine().runFrame();
    }
    EXPECT_EQ(system->playingVoiceCount(), 3);
    EXPECT_TRUE(source->isPlaying());
    for (int i = 0; i < 10; ++i) {
        source->playOneShot(clip);
    }
    // Thirteen shots were asked for in all; the source may hold no more than its share, although
    // the pool of 48 has free voices.
    EXPECT_EQ(system->playingVoiceCount(), eng::AudioSystem::kMaxOneShotsPerSource);
    // The last shots began just now, so the wait is their full length plus one frame.
    engine().runFor(0.3 + kFrame);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(system->playingVoiceCount(), 0);
}

TEST_P(AudioSystemTest, FullPoolCutsOneShotsButNeverALoop) {
    // Four voices: one for the loop, which leaves three for the shots.
    restart(4);
    AudioSource* rain = makeSource(tone(0.5), "rain");
    rain->setLoop(true);
    rain->play();
    AudioSource* gun = makeSource(nullptr, "gun");
    // A 0.4 s shot lasts 24 frames, so 20 shots fired on successive frames would all overlap. With
    // the loop that asks for 21 voices where four exist, and the loop must not be the one to give
    // way.
    for (int i = 0; i < 20; ++i) {
        gun->playOneShot(tone(0.4));
        engine().runFrame();
    }
    EXPECT_TRUE(rain->isPlaying());
    EXPECT_EQ(system->playingVoiceCount(), 4);
}

TEST_P(AudioSystemTest, ListenerVolumeBecomesGain) {
    struct Case {
        float volume;
        float gain;
    };
    // Volumes above 1 are held at 1 and negative ones at 0. NaN needs its own row because it
    // compares false with everything, so a plain clamp could let it through to the gain.
    const Case cases[] = {{50.0f, 1.0f}, {1.0f, 1.0f},  {0.5f, 0.5f},
                          {0.0f, 0.0f},  {-3.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    // The volume is static, and the previous run of this case in the same process left it at NaN.
    // A new engine has to start from 1 again.
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        AudioListener::setVolume(c.volume);
        // The system's gain is read only after a frame, which gives it the chance to take over the
        // new volume.
        engine().runFrame();
        EXPECT_FLOAT_EQ(system->listenerGain(), c.gain);
        EXPECT_FLOAT_EQ(AudioListener::gainForVolume(c.volume), c.gain);
    }
}

TEST_P(AudioSystemTest, RemovedOrSilencedSourceStops) {
    auto clip = tone(2.0);
    AudioSource* destroyed = makeSource(clip);
    AudioSource* immediate = makeSource(clip);
    AudioSource* disabled = makeSource(clip);
    AudioSource* hidden = makeSource(clip);
    for (AudioSource* s : {destroyed, immediate, disabled, hidden}) {
        s->play();
        s->playOneShot(clip);
    }
    engine().runFrame();
    // Four sources, each with its main clip and one one-shot.
    ASSERT_EQ(system->playingVoiceCount(), 8);

    // After the next frame the raw pointers `destroyed` and `immediate` must not be used. The Ref
    // is taken beforehand so that the deferred destroy can still be checked.
    eng::Ref<AudioSource> destroyedRef = destroyed;
    eng::destroy(&destroyed->gameObject());
    eng::destroyImmediate(&immediate->gameObject());
    disabled->setEnabled(false);
    hidden->gameObject().setActive(false);
    engine().runFrame();
    EXPECT_FALSE(destroyedRef);
    EXPECT_FALSE(disabled->isPlaying());
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_EQ(system->playingVoiceCount(), 0);

    hidden->play();
    EXPECT_FALSE(hidden->isPlaying()) << "an inactive source must not start";
}

TEST_P(AudioSystemTest, PlayOnAwakeStartsWhenActivated) {
    GameObject* go = GameObject::create("ambience");
    go->setActive(false);
    auto* source = go->addComponent<AudioSource>(tone(1.0));
    EXPECT_FALSE(source->isPlaying());
    go->setActive(true);
    EXPECT_TRUE(source->isPlaying());

    // Added with its clip to an active object, this source may already sound before its flag is
    // cleared. Disabling it stops that, and enabling it again must not start it.
    auto* quiet = GameObject::create("quiet")->addComponent<AudioSource>(tone(1.0));
    quiet->setPlayOnAwake(false);
    quiet->setEnabled(false);
    quiet->setEnabled(true);
    EXPECT_FALSE(quiet->isPlaying());
}

TEST_P(AudioSystemTest, PauseHoldsThePlayhead) {
    AudioSource* source = makeSource(tone(1.0));
    source->play();
    engine().runFrames(30);
    source->pause();
    const float held = source->time();
    // Twice the length of the clip, so a playhead that kept moving would have run out.
    engine().runFor(2.0);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), held);
    source->unPause();
    EXPECT_TRUE(source->isPlaying());
    // About 0.5 s is left, some 30 frames; the check again brackets the end by a frame on each
    // side.
    engine().runFrames(framesFor(1.0 - held) - 1);
    EXPECT_TRUE(source->isPlaying());
    engine().runFrames(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_P(AudioSystemTest, ListenerFollowsTheActiveListener) {
    GameObject* player = GameObject::create("player");
    player->addComponent<AudioListener>();
    player->transform().setPosition({1.0f, 2.0f, 3.0f});
    engine().runFrame();
    EXPECT_EQ(system->listenerPosition(), glm::vec3(1.0f, 2.0f, 3.0f));

    GameObject* panel = GameObject::create("win panel");
    panel->transform().setPosition({-5.0f, 0.0f, 0.0f});
    panel->addComponent<AudioListener>();
    // The player moves while the panel's listener is in charge, so the last check can tell its
    // current position from a remembered one.
    player->transform().setPosition({7.0f, 0.0f, 0.0f});
    engine().runFrame();
    EXPECT_EQ(system->listenerPosition(), glm::vec3(-5.0f, 0.0f, 0.0f));

    eng::destroy(panel);
    // The destroyed panel lives until the end of the first frame, so the second is the first to
    // run without its listener.
    engine().runFrames(2);
    EXPECT_EQ(system->listenerPosition(), glm::vec3(7.0f, 0.0f, 0.0f));
}

// The parameter is handed on as nullDevice, which is why true is named Null.
INSTANTIATE_TEST_SUITE_P(Devices, AudioSystemTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Null" : "OpenAl"; });

// The engine alone; each case adds the audio system when it needs it.
class AudioSystem : public ::testing::Test, protected test_support::BareEngine<> {};

TEST_F(AudioSystem, NullDeviceSaysSoOnce) {
    auto& system =
        engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
    EXPECT_FALSE(system.hasOutputDevice());
    EXPECT_EQ(system.deviceName(), "null");
    // Counts every Info line of the case, so any other Info message logged while the engine runs
    // would fail it too.
    EXPECT_EQ(log.count(eng::log::Level::Info), 1);
    EXPECT_TRUE(log.contains(eng::log::Level::Info, "null device"));
}

TEST_F(AudioSystem, FindsListenersMadeBeforeIt) {
    GameObject* camera = GameObject::create("camera");
    camera->transform().setPosition({4.0f, 0.0f, 0.0f});
    // This listener is enabled while there is no audio system to hear of it, so the system has to
    // find it by itself.
    camera->addComponent<AudioListener>();
    auto& system =
        engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
    engine.runFrame();
    EXPECT_EQ(system.listenerPosition(), glm::vec3(4.0f, 0.0f, 0.0f));
}

TEST_F(AudioSystem, SourcesWithoutASystemStaySilent) {
    auto* source = GameObject::create("speaker")->addComponent<AudioSource>(tone(1.0));
    source->play();
    EXPECT_FALSE(source->isPlaying());
    engine.runFrame();
}

} // namespace

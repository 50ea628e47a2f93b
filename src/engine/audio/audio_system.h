// AudioSystem: the engine system that plays AudioSource components through OpenAL Soft.
//
// It opens the default output device, or a silent null device when asked (headless runs) or when no
// device opens; one info line names the device it plays on. Either way it keeps the same play state: each
// playing clip occupies a voice from a fixed pool and lasts its length divided by its pitch in real
// (unscaled) time, so game logic that reads isPlaying() or waits for a clip behaves identically with and
// without sound.
//
// After every late update it places the listener at the active AudioListener, applies the global
// listener volume, moves spatial voices to their sources, applies volume and pitch changes and ends
// voices whose clip has run out or whose source is gone. Construction starts synthesizing the
// SoundBank in the background and returns at once; the clips come ready while the first scenes run.
// On the null device, where nothing is heard, nothing is made ahead (the whole bank is a second of
// one core's time): a clip is made when something asks for it with SoundBank::get, and a sound that
// plays only a clip already made (SoundBank::find) is left out, as it would be before the clip came.
//
// With the capture option the system mixes through OpenAL Soft's loopback device instead of a sound
// card: nothing is heard, and after every late update the mix of the real time that passed is
// appended to capturedSamples() (so a deterministic run records the same audio every time, headless
// or not). That is how the game records itself to a WAV file and how tests listen to it. So that a
// recording is the same on every run, a capturing system makes the whole SoundBank before it returns.
// At most one AudioSystem exists at a time (it belongs to the current engine). Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class AudioListener;
class AudioSource;

namespace audio_detail {
class AudioBackend;
}

struct AudioSystemOptions {
    // Use the silent device without trying OpenAL (headless runs, tests).
    bool nullDevice = false;
    // Voices in the pool shared by main clips and one-shots, in [4, 256].
    int voiceCount = 48;
    // Record the mixed output through the loopback device (wins over nullDevice). When the loopback
    // device cannot open, an error is logged and the system runs on the null device, recording nothing.
    bool capture = false;
};

// How a detached one-shot sounds: see AudioSystem::playDetached.
struct DetachedPlay {
    float volume = 1.0f; // [0, 1]
    float pitch = 1.0f;  // [0.05, 4]
    bool spatial = false;
    glm::vec3 position{0.0f};
    float minDistance = 4.0f;   // full gain up to here (spatial plays)
    float maxDistance = 400.0f; // no further falloff beyond here
    // Real seconds before it starts (at the first late update after they have passed): the time sound
    // takes to travel back from a distant impact, for instance. 0 starts it at once.
    float delaySeconds = 0.0f;
};

class AudioSystem final : public EngineSystem {
public:
    // At most this many one-shots of one source sound at once; a further one cuts that source's oldest.
    static constexpr int kMaxOneShotsPerSource = 6;

    explicit AudioSystem(AudioSystemOptions options = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The live audio system, or null when none exists.
    static AudioSystem* current();

    // True when an OpenAL output device is open (false on the null device).
    bool hasOutputDevice() const;
    // The device's name, "null" for the silent device.
    const std::string& deviceName() const;

    // What the last late update applied: the listener's output gain in [0, 1] and placement.
    float listenerGain() const { return m_listenerGain; }
    glm::vec3 listenerPosition() const { return m_listenerPosition; }
    // The gain last given to the source's main clip (its volume times its bus's share of the mix), 0
    // when it plays none.
    float mainGain(const AudioSource& source) const;
    // Voices that are playing (not paused), and the size of the pool.
    int playingVoiceCount() const;
    int voiceCapacity() const { return static_cast<int>(m_voices.size()); }

    // Plays `clip` once, owned by no source, so it rings out even when whatever made it is destroyed
    // the same frame: at a fixed world position when `how.spatial`, else at the listener. It takes a
    // voice like a one-shot and is cut like one when the pool is full. A null clip is ignored.
    void playDetached(const std::shared_ptr<AudioClip>& clip, const DetachedPlay& how);

    // True when the mixed output is being recorded (see the capture option).
    bool capturing() const;
    // The recording: 16-bit stereo frames, interleaved left/right, at AudioClip::kSampleRate. It stops
    // growing (with one error logged) at kMaxCaptureSeconds.
    static constexpr double kMaxCaptureSeconds = 900.0;
    const std::vector<std::int16_t>& capturedSamples() const { return m_captured; }
    void clearCapture() { m_captured.clear(); }

    void afterLateUpdate() override;

private:
    friend class AudioSource;
    friend class AudioListener;

    enum class VoiceState : std::uint8_t { Free, Playing, Paused };
    struct Voice {
        VoiceState state = VoiceState::Free;
        bool oneShot = false;
        bool detached = false; // owned by no source; plays detachedParams
        std::uint32_t generation = 0;
        Ref<AudioSource> owner;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        double position = 0.0; // seconds into the clip
        double lastTick = 0.0; // real time the position was last advanced to
        std::uint64_t startOrder = 0;
        float pitch = 1.0f; // the detached voice's pitch
        float gain = 0.0f;  // as last applied, before the listener's gain
    };

    // Called by AudioSource.
    void play(AudioSource& source);
    void playOneShot(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale);
    void stopAll(const AudioSource& source);
    void pauseAll(const AudioSource& source, bool paused);
    void stopMain(AudioSource& source);
    bool isPlaying(const AudioSource& source) const;
    double mainPosition(const AudioSource& source) const;
    // Called by AudioListener.
    void listenerEnabled(AudioListener& listener);
    void listenerDisabled(AudioListener& listener);

    Voice* mainVoice(const AudioSource& source);
    const Voice* mainVoice(const AudioSource& source) const;
    int acquireVoice(const AudioSource* source, bool oneShot);
    int start(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale);
    void release(int index);
    bool ownedBy(const Voice& v, const AudioSource& source) const;
    void updateListener();
    void renderCapture(double now);

    std::unique_ptr<audio_detail::AudioBackend> m_backend;
    std::vector<Voice> m_voices;
    std::vector<Ref<AudioListener>> m_listeners; // in enable order; the last live one is active
    std::uint64_t m_startCounter = 0;
    float m_listenerGain = 1.0f;
    glm::vec3 m_listenerPosition{0.0f};
    bool m_poolFullLogged = false;
    struct PendingPlay {
        std::shared_ptr<AudioClip> clip;
        DetachedPlay how;
        double due = 0.0; // real time
    };
    std::vector<PendingPlay> m_pending;
    void startDetached(const std::shared_ptr<AudioClip>& clip, const DetachedPlay& how);
    void startDuePlays(double now);
    std::vector<std::int16_t> m_captured;
    std::int64_t m_capturedFrames = 0; // frames rendered since the start, at kSampleRate
    bool m_captureFullLogged = false;
};

} // namespace eng

// The output side of the audio system: either OpenAL Soft or a silent null device.
//
// The audio system keeps all play state itself (which voice plays which clip, how far it has got) and
// tells the backend only what to sound, so the game sees the same clips, lengths and play state with or
// without a device. Voices are numbered 0..voiceCount-1; the system never starts a busy voice without
// stopping it first. Positions and directions are in world space (+Y up, +Z forward, +X right); the
// backend converts to its own convention. Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace eng::audio_detail {

// What a voice sounds like this frame.
struct VoiceParams {
    float gain = 1.0f;  // [0, 1]
    float pitch = 1.0f; // > 0, 1 = recorded speed
    bool loop = false;
    bool spatial = false;       // false: plays at the listener, unattenuated
    float rolloff = 0.0f;       // spatial blend, scales the distance attenuation
    glm::vec3 position{0.0f};   // world position (spatial voices)
    float minDistance = 1.0f;   // full gain up to here
    float maxDistance = 500.0f; // attenuation stops growing beyond here
    friend bool operator==(const VoiceParams&, const VoiceParams&) = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Human-readable device name ("null" for the silent device).
    virtual const std::string& deviceName() const = 0;
    virtual bool hasOutput() const = 0;
    // How many voices the device granted (may be fewer than asked).
    virtual int voiceCount() const = 0;

    virtual void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;
    virtual void setListenerGain(float gain) = 0;

    // Starts the clip from its beginning on a voice that is not sounding.
    virtual void start(int voice, const std::shared_ptr<const AudioClip>& clip,
                       const VoiceParams& params) = 0;
    // Applies changed parameters to a sounding or paused voice.
    virtual void update(int voice, const VoiceParams& params) = 0;
    virtual void pause(int voice) = 0;
    virtual void resume(int voice) = 0;
    // Silences the voice and lets go of its clip.
    virtual void stop(int voice) = 0;

    // A loopback device mixes only when asked: render() then writes `frames` frames of 16-bit stereo,
    // interleaved, at AudioClip::kSampleRate, advancing every voice by that much. Other devices play
    // by themselves and render nothing.
    virtual bool renders() const { return false; }
    virtual void render(std::int16_t* /*stereo*/, int /*frames*/) {}
};

std::unique_ptr<AudioBackend> makeNullBackend(int voiceCount);
// Opens the default OpenAL device. On failure returns null and sets `reason` to what went wrong.
std::unique_ptr<AudioBackend> makeOpenAlBackend(int voiceCount, std::string& reason);
// Opens OpenAL Soft's loopback device, which needs no sound hardware: the same mixing, into memory.
std::unique_ptr<AudioBackend> makeOpenAlLoopbackBackend(int voiceCount, std::string& reason);

} // namespace eng::audio_detail

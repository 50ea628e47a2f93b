// OpenAL Soft output. The only file that includes AL headers.
//
// Our world frame is left-handed (+Z forward); OpenAL's is right-handed (-Z forward). Mirroring the Z
// axis of every position and direction maps one onto the other and keeps left and right where they are.
#include "engine/audio/audio_backend_internal.h"

#include "engine/log/log.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <unordered_map>
#include <vector>

namespace eng::audio_detail {
namespace {

glm::vec3 toAl(const glm::vec3& v) {
    return {v.x, v.y, -v.z};
}

// Owns the device and context it is given and releases both in its destructor. The context must be
// current before construction, because the constructor already makes AL calls and those act on the
// current context. m_voices is filled once there, so a voice index stays tied to the same source
// for the backend's whole life.
class OpenAlBackend final : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context, int voiceCount,
                  LPALCRENDERSAMPLESSOFT renderSamples = nullptr)
        : m_device(device), m_context(context), m_renderSamples(renderSamples) {
        const char* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        m_name = name ? name : "OpenAL";
        // Within the clamped range, gain falls as min / (min + rolloff * (distance - min)). With
        // minDistance 2 and rolloff 1, a sound 10 units away plays at 2 / (2 + 8) = 0.2 of its
        // gain. Beyond maxDistance it gets no quieter.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        // Ask for the voices one by one: a device may grant fewer than we would like.
        for (int i = 0; i < voiceCount; ++i) {
            ALuint source = 0;
            alGenSources(1, &source);
            // The first refusal ends the loop, so m_voices holds only usable sources and
            // voiceCount() reports what was granted, not what was asked. Reading the error also
            // clears it for later checks.
            if (alGetError() != AL_NO_ERROR) {
                break;
            }
            m_voices.push_back({source, {}, false});
        }
        if (static_cast<int>(m_voices.size()) < voiceCount) {
            log::info(cat("Audio: the device granted ", m_voices.size(), " of ", voiceCount, " voices"));
        }
    }

    // The order matters: AL refuses to delete a buffer that a source still uses, so the sources
    // are stopped, detached and deleted first. The context is released before it is destroyed, and
    // the device can close only once its context is gone.
    ~OpenAlBackend() override {
        for (Voice& v : m_voices) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
        }
        for (auto& [clip, entry] : m_buffers) {
            alDeleteBuffers(1, &entry.buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    const std::string& deviceName() const override { return m_name; }
    bool hasOutput() const override { return true; }
    int voiceCount() const override { return static_cast<int>(m_voices.size()); }

    void setListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override {
        const glm::vec3 p = toAl(position);
        const glm::vec3 f = toAl(forward);
        const glm::vec3 u = toAl(up);
        // AL expects the forward vector first and the up vector second, in one array of six.
        const ALfloat orientation[6] = {f.x, f.y, f.z, u.x, u.y, u.z};
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void setListenerGain(float gain) override {
        // m_listenerGain starts at -1, which no ordinary gain equals, so the first call gets
        // through even for a gain of 0 or 1.
        if (gain != m_listenerGain) {
            m_listenerGain = gain;
            alListenerf(AL_GAIN, gain);
        }
    }

    // Replaces whatever the voice was playing. The index must be in 0..voiceCount()-1, as it goes
    // straight into m_voices.
    void start(int voice, const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override {
        Voice& v = m_voices[static_cast<std::size_t>(voice)];
        const ALuint buffer = bufferFor(clip);
        // No buffer means the upload failed and checkError() has seen it; the source is left as it
        // was.
        if (buffer == 0) {
            return;
        }
        // AL rejects a new AL_BUFFER on a source that is playing or paused, so the stop has to
        // come first.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        apply(v, params, true);
        alSourcePlay(v.source);
        checkError("starting", clip->name());
    }

    void update(int voice, const VoiceParams& params) override {
        apply(m_voices[static_cast<std::size_t>(voice)], params, false);
    }

    void pause(int voice) override { alSourcePause(m_voices[static_cast<std::size_t>(voice)].source); }
    // On a paused source alSourcePlay continues from the point of the pause; on one that is still
    // playing it starts the sound over.
    void resume(int voice) override { alSourcePlay(m_voices[static_cast<std::size_t>(voice)].source); }

    void stop(int voice) override {
        Voice& v = m_voices[static_cast<std::size_t>(voice)];
        alSourceStop(v.source);
        // Detaching lets collectDeadBuffers() delete the buffer once the clip is gone. The source
        // keeps its gain, pitch and other settings, so the cached params stay true.
        alSourcei(v.source, AL_BUFFER, 0);
    }

    bool renders() const override { return m_renderSamples != nullptr; }
    // Needs room for two samples per frame: 256 frames write 512 values. Does nothing without a
    // loopback device or for a count of zero or less.
    void render(std::int16_t* stereo, int frames) override {
        if (m_renderSamples && frames > 0) {
            m_renderSamples(m_device, stereo, frames);
        }
    }

private:
    struct Voice {
        ALuint source;
        VoiceParams params;
        bool valid; // params mirror what the source has
    };
    // The weak pointer keeps the cache from holding clips alive; its expiry is the sign that the
    // buffer may be deleted.
    struct BufferEntry {
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer;
    };

    // Sets only what changed since the last call: AL calls go through a lock in OpenAL Soft.
    void apply(Voice& v, const VoiceParams& p, bool all) {
        const bool force = all || !v.valid;
        // A reference to the cached values, not a copy, so v.params may be overwritten only after
        // the last comparison.
        const VoiceParams& o = v.params;
        if (force || p.gain != o.gain) {
            alSourcef(v.source, AL_GAIN, p.gain);
        }
        if (force || p.pitch != o.pitch) {
            alSourcef(v.source, AL_PITCH, p.pitch);
        }
        if (force || p.loop != o.loop) {
            alSourcei(v.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        }
        // A flat sound sits at the listener's own position with no rolloff, so neither distance
        // nor direction changes it.
        if (force || p.spatial != o.spatial || p.rolloff != o.rolloff) {
            alSourcei(v.source, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, p.spatial ? p.rolloff : 0.0f);
            if (!p.spatial) {
                alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            }
        }
        // The last condition covers a switch from flat to spatial: the source's position was
        // zeroed while flat, so it must be sent again even if p.position equals the cached one.
        if (p.spatial && (force || p.position != o.position || !o.spatial)) {
            const glm::vec3 q = toAl(p.position);
            alSource3f(v.source, AL_POSITION, q.x, q.y, q.z);
        }
        if (force || p.minDistance != o.minDistance || p.maxDistance != o.maxDistance) {
            alSourcef(v.source, AL_REFERENCE_DISTANCE, p.minDistance);
            alSourcef(v.source, AL_MAX_DISTANCE, p.maxDistance);
        }
        v.params = p;
        v.valid = true;
    }

    // Returns the AL buffer for a clip, uploading it on first use, or 0 when the upload fails.
    // Entries are found by the clip's address, so a hit counts only while the weak pointer shows
    // that the same clip is still alive.
    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto it = m_buffers.find(clip.get());
        if (it != m_buffers.end()) {
            // A dead clip whose address was reused by a new one: the old upload is stale.
            if (!it->second.clip.expired()) {
                return it->second.buffer;
            }
            alDeleteBuffers(1, &it->second.buffer);
            m_buffers.erase(it);
        }
        // Dead buffers are swept only when a new upload is due, so replaying a cached clip never
        // pays for the walk.
        collectDeadBuffers();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        const auto& samples = clip->samples();
        // The size is in bytes: 1000 samples make 2000. Mono matters too, since AL places only
        // mono buffers in space.
        alBufferData(buffer, AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), clip->sampleRate());
        // A failed buffer is not cached, so the next start() of this clip tries the upload again.
        if (!checkError("uploading", clip->name())) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        m_buffers.emplace(clip.get(), BufferEntry{clip, buffer});
        return buffer;
    }

    // Clips nobody holds any more are not attached to any voice (voices hold their clip), so their
    // buffers can go.
    void collectDeadBuffers() {
        for (auto it = m_buffers.begin(); it != m_buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = m_buffers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Returns true when no error is pending. alGetError hands back the recorded error and clears
    // it, so each error is seen once.
    bool checkError(const char* what, const std::string& clipName) {
        const ALenum err = alGetError();
        if (err == AL_NO_ERROR) {
            return true;
        }
        // Caps the log at eight lines per backend, so a failure that repeats can't flood it; later
        // errors still return false.
        if (m_errorsLogged < 8) {
            ++m_errorsLogged;
            const char* text = alGetString(err);
            log::error(cat("Audio: OpenAL error while ", what, " clip \"", clipName,
                           "\": ", text ? text : "unknown"));
        }
        return false;
    }

    ALCdevice* m_device;
    ALCcontext* m_context;
    LPALCRENDERSAMPLESSOFT m_renderSamples;
    std::string m_name;
    std::vector<Voice> m_voices;
    // The key serves only for lookup and is never dereferenced, since the clip behind it may be
    // gone.
    std::unordered_map<const AudioClip*, BufferEntry> m_buffers;
    float m_listenerGain = -1.0f;
    int m_errorsLogged = 0;
};

// Makes the context current on a freshly opened device, or closes the device and says why not.
ALCcontext* openContext(ALCdevice* device, const ALCint* attributes, std::string& reason) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        reason = "the OpenAL device refused a context";
        if (context) {
            alcDestroyContext(context);
        }
        // The device is closed on failure, so a caller that gets null must not use or close it
        // again.
        alcCloseDevice(device);
        return nullptr;
    }
    // Drops any error left from setup; otherwise the constructor's first check would take it for a
    // refused voice.
    alGetError();
    return context;
}

} // namespace

// Opens a device that mixes into memory handed to render() instead of playing aloud. On failure it
// returns null and puts the cause in reason.
std::unique_ptr<AudioBackend> makeOpenAlLoopbackBackend(int voiceCount, std::string& reason) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        reason = "OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    // Extension functions have to be looked up at run time, and a lookup may give null, so both
    // pointers are tested before use.
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
    if (!device || !renderSamples) {
        reason = "the OpenAL loopback device did not open";
        return nullptr;
    }
    // Key and value pairs ended by a 0. They fix the output as 16-bit stereo, which is what
    // render() promises through its std::int16_t pointer.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 AudioClip::kSampleRate,
                                 0};
    ALCcontext* context = openContext(device, attributes, reason);
    if (!context) {
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, voiceCount, renderSamples);
}

// Opens the system's default output with default context attributes. No render function is passed
// on, so renders() is false for this backend.
std::unique_ptr<AudioBackend> makeOpenAlBackend(int voiceCount, std::string& reason) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        reason = "no default OpenAL output device";
        return nullptr;
    }
    ALCcontext* context = openContext(device, nullptr, reason);
    if (!context) {
        return nullptr;
    }
    return std::make_unique<OpenAlBackend>(device, context, voiceCount);
}

} // namespace eng::audio_detail

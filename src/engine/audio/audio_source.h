// AudioSource: a component that plays clips from its object's position.
//
// A source has one main clip (play / stop / pause / unPause) and can fire overlapping one-shots
// (playOneShot) that take voices from the audio system's small pool. Play state is kept by the audio
// system in real time, the same with or without an output device: a non-looping play lasts the clip's
// length divided by the pitch, measured in unscaled seconds (the time scale does not slow sound), and
// ends at the first late update after that. isPlaying() is true while the main clip or any one-shot of
// the source sounds; paused voices do not count.
//
// Disabling the component, deactivating its object or destroying it stops everything it plays. The
// source follows its transform: spatial voices (spatialBlend > 0) are placed at the object's position
// after every late update. Sound needs an AudioSystem on the current engine; without one, plays are
// ignored and isPlaying() stays false. Main thread only.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <cstdint>
#include <memory>

namespace eng {

// Which of the player's volumes a source follows (see AudioMix).
enum class AudioBus : std::uint8_t { Effects, Music };

class AudioSource : public Component {
public:
    AudioSource() = default;
    explicit AudioSource(std::shared_ptr<AudioClip> clip) : m_clip(std::move(clip)) {}
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }
    // Changing the clip stops the main clip if it was playing (one-shots go on).
    void setClip(std::shared_ptr<AudioClip> clip);

    // [0, 1], clamped.
    float volume() const { return m_volume; }
    void setVolume(float volume);
    // Playback speed factor, clamped to [0.05, 4]; 1 plays as recorded.
    float pitch() const { return m_pitch; }
    void setPitch(float pitch);
    // Effects by default; the menu's theme and any other music go on the Music bus.
    AudioBus bus() const { return m_bus; }
    void setBus(AudioBus bus) { m_bus = bus; }
    // Looping applies to the main clip only; a looping play never ends by itself.
    bool loop() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    // When set (the default, as in most engines), the main clip starts whenever the source becomes
    // active and enabled — in particular when a scene builder's construction ends.
    bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool playOnAwake) { m_playOnAwake = playOnAwake; }
    // 0 = plain 2D sound at the listener, 1 = fully 3D at the object's position; values between scale
    // the distance attenuation. Clamped to [0, 1].
    float spatialBlend() const { return m_spatialBlend; }
    void setSpatialBlend(float blend);
    // Full gain up to minDistance, falling off as minDistance / distance, no further beyond maxDistance.
    // minDistance is at least 0.01; maxDistance at least minDistance.
    float minDistance() const { return m_minDistance; }
    void setMinDistance(float distance);
    float maxDistance() const { return m_maxDistance; }
    void setMaxDistance(float distance);

    // Starts the main clip from the beginning (restarts it if it was playing). Without a clip, or while
    // the source is not active and enabled, nothing happens.
    void play();
    // Stops the main clip and every one-shot.
    void stop();
    // Holds the main clip and the one-shots where they are; unPause goes on from there.
    void pause();
    void unPause();
    // Plays `clip` once at volume() * volumeScale, overlapping whatever the source already plays. When
    // the pool is full the oldest one-shot is cut. A null clip is logged as an error and ignored.
    void playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);

    bool isPlaying() const;
    // Position of the main clip in seconds, 0 when it is not playing or paused.
    float time() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_playOnAwake = true;
    AudioBus m_bus = AudioBus::Effects;
    float m_spatialBlend = 0.0f;
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;
    // The main clip's voice in the audio system, checked by generation on every use.
    int m_voice = -1;
    std::uint32_t m_voiceGeneration = 0;
};

} // namespace eng

/*
 * Checks and stores a source's settings and hands playback to the current AudioSystem. Playing
 * needs a system and an active, enabled source; without a system, stop and pause do nothing and
 * the queries answer false or 0. Disabling or destroying the source stops its sounds.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// NaN from game arithmetic must not reach the device; it falls back to the given value.
float sane(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

} // namespace

AudioSource::~AudioSource() = default;

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves its playback undisturbed.
    if (clip == m_clip) {
        return;
    }
    // Stops the main sound while m_clip still holds the clip it was started with.
    if (AudioSystem* system = AudioSystem::current()) {
        system->stopMain(*this);
    }
    m_clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    m_volume = std::clamp(sane(volume, 0.0f), 0.0f, 1.0f);
}

void AudioSource::setPitch(float pitch) {
    // Zero and negative pitches become 0.05, which keeps the pitch above zero as the backend
    // requires.
    m_pitch = std::clamp(sane(pitch, 1.0f), 0.05f, 4.0f);
}

void AudioSource::setSpatialBlend(float blend) {
    m_spatialBlend = std::clamp(sane(blend, 0.0f), 0.0f, 1.0f);
}

void AudioSource::setMinDistance(float distance) {
    m_minDistance = std::max(sane(distance, 1.0f), 0.01f);
    // Keeps max at or above min: with max at 500, a min of 600 raises max to 600. Lowering min
    // later does not bring max back down.
    m_maxDistance = std::max(m_maxDistance, m_minDistance);
}

void AudioSource::setMaxDistance(float distance) {
    m_maxDistance = std::max(sane(distance, 500.0f), m_minDistance);
}

void AudioSource::play() {
    AudioSystem* system = AudioSystem::current();
    if (!system || !m_clip || !isActiveAndEnabled()) {
        return;
    }
    system->play(*this);
}

void AudioSource::stop() {
    if (AudioSystem* system = AudioSystem::current()) {
        system->stopAll(*this);
        m_voice = -1;
    }
}

void AudioSource::pause() {
    if (AudioSystem* system = AudioSystem::current()) {
        system->pauseAll(*this, true);
    }
}

void AudioSource::unPause() {
    if (AudioSystem* system = AudioSystem::current()) {
        system->pauseAll(*this, false);
    }
}

void AudioSource::playOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    // Tested before the system and the enabled state, so a missing clip is logged even when
    // nothing could play.
    if (!clip) {
        log::error(cat("Audio: playOneShot on ", toString(), " was given no clip"));
        return;
    }
    AudioSystem* system = AudioSystem::current();
    if (!system || !isActiveAndEnabled()) {
        return;
    }
    system->playOneShot(*this, clip, sane(volumeScale, 1.0f));
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = AudioSystem::current();
    return system && system->isPlaying(*this);
}

float AudioSource::time() const {
    const AudioSystem* system = AudioSystem::current();
    return system ? static_cast<float>(system->mainPosition(*this)) : 0.0f;
}

void AudioSource::onEnable() {
    // Runs at every enable, so a source switched off and on again calls play() anew.
    if (m_playOnAwake) {
        play();
    }
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

} // namespace eng

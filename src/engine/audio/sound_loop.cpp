/*
 * Drives one looping AudioSource from the component's public fields. Enabling only resets the
 * state; the late update fetches and starts the clip, then eases gain and pitch toward their
 * targets and pushes the settings to the source each frame.
 */
#include "engine/audio/sound_loop.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace eng {

void SoundLoop::awake() {
    auto* source = gameObject().addComponent<AudioSource>();
    source->setPlayOnAwake(false);
    source->setLoop(true);
    m_source = source;
    m_pitchNow = pitch;
}

void SoundLoop::onEnable() {
    m_gain = 0.0f;
    // Pitch starts on its target, so after enabling only the gain has to glide in.
    m_pitchNow = pitch;
    m_started = false;
}

void SoundLoop::onDisable() {
    if (AudioSource* source = m_source.get()) {
        source->stop();
    }
    m_started = false;
}

bool SoundLoop::sounding() const {
    const AudioSource* source = m_source.get();
    return m_started && source && source->isPlaying();
}

void SoundLoop::lateUpdate() {
    AudioSource* source = m_source.get();
    if (!source) {
        return;
    }
    if (!m_started) {
        // The first frames of a run may come before the bank has made this clip; try again next frame.
        auto clip = SoundBank::find(clipName);
        if (!clip) {
            return;
        }
        source->setClip(std::move(clip));
        // Silence is set before play, so the clip cannot start at a level left from an earlier
        // run.
        source->setVolume(0.0f);
        source->play();
        m_started = true;
        m_gain = 0.0f;
    }
    const float dt = Time::unscaledDeltaTime();
    // The exponential makes the glide independent of frame rate: with 0.6 s, a frame of 0.06 s
    // covers 9.5 % of the gap, and 0.6 s of frames covers 63 %.
    const float k = glideSeconds > 0.0f ? 1.0f - std::exp(-dt / glideSeconds) : 1.0f;
    m_gain += (std::clamp(volume, 0.0f, 1.0f) - m_gain) * k;
    m_pitchNow += (pitch - m_pitchNow) * k;
    source->setVolume(m_gain);
    source->setPitch(m_pitchNow);
    source->setSpatialBlend(spatialBlend);
    source->setMinDistance(minDistance);
    source->setMaxDistance(maxDistance);
    source->setBus(bus);
}

} // namespace eng

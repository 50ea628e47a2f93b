/*
 * Counts a wait down in scaled time and, when it runs out, sends one randomly chosen clip through
 * an AudioSource as a one-shot. Timed and direct plays share the same routine.
 */
#include "engine/audio/sound_repeater.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>

namespace eng {
namespace {

// A value in [lo, hi] from the audio's own generator.
float between(float lo, float hi) {
    return lo + (hi - lo) * sfx::random01();
}

} // namespace

void SoundRepeater::awake() {
    if (!source) {
        auto* own = gameObject().addComponent<AudioSource>();
        own->setPlayOnAwake(false);
        source = own;
    }
}

void SoundRepeater::onEnable() {
    m_wait = firstDelay >= 0.0f ? firstDelay : between(0.0f, std::max(minInterval, maxInterval));
}

void SoundRepeater::update() {
    m_wait -= Time::deltaTime();
    if (m_wait <= 0.0f) {
        playNow();
    }
}

void SoundRepeater::playNow() {
    // Set before the early returns, so a missing clip costs a whole interval instead of a retry
    // each frame. A maxInterval below minInterval counts as minInterval.
    m_wait = between(minInterval, std::max(minInterval, maxInterval));
    AudioSource* out = source.get();
    if (!out || clips.empty()) {
        return;
    }
    int pick = 0;
    if (clips.size() > 1) {
        // The 0.001 keeps the index in range: three clips draw from 0 to 2.999, cast to 0, 1 or 2.
        // A repeat moves on one place, 2 wrapping to 0.
        pick = static_cast<int>(between(0.0f, static_cast<float>(clips.size()) - 0.001f));
        if (pick == m_last) {
            pick = (pick + 1) % static_cast<int>(clips.size());
        }
    }
    auto clip = SoundBank::find(clips[static_cast<std::size_t>(pick)]);
    if (!clip) {
        return;
    }
    // Recorded only once a clip was found, so a skipped one does not count as the last played.
    m_last = pick;
    out->setPitch(between(pitchMin, std::max(pitchMin, pitchMax)));
    out->setVolume(volume);
    out->setSpatialBlend(spatialBlend);
    out->setMinDistance(minDistance);
    out->setMaxDistance(maxDistance);
    out->playOneShot(clip);
    ++m_plays;
}

} // namespace eng

/*
 * Turns per-frame movement into steps: update adds the ground distance to a running total and,
 * when that fills a stride, picks a clip, sets up the source and fires a one-shot.
 */
#include "engine/audio/footstep_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_effects.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>

namespace eng {

void FootstepSounds::awake() {
    if (!source) {
        auto* own = gameObject().addComponent<AudioSource>();
        own->setPlayOnAwake(false);
        source = own;
    }
}

void FootstepSounds::onEnable() {
    // Measuring starts from the current place, so movement made while disabled is not counted.
    m_last = transform().position();
    // Half a stride in: the first step falls soon after setting off, not a whole stride later.
    m_walked = 0.5f * strideMetres;
}

void FootstepSounds::update() {
    const glm::vec3 now = transform().position();
    const glm::vec2 moved(now.x - m_last.x, now.z - m_last.z);
    m_last = now;
    const float metres = glm::length(moved);
    if (metres > teleportMetres) {
        return;
    }
    m_walked += metres;
    if (m_walked < strideMetres || strideMetres <= 0.0f) {
        return;
    }
    // Keeps the excess: 1.5 m walked at a 1.4 m stride leaves 0.1 m towards the next step.
    m_walked = std::fmod(m_walked, strideMetres);
    AudioSource* out = source.get();
    if (!out || clips.empty()) {
        return;
    }
    int pick = static_cast<int>(sfx::random01() * static_cast<float>(clips.size()));
    // Avoids the same clip twice running: with three clips, drawing 2 after 2 gives 0.
    if (clips.size() > 1 && pick == m_lastClip) {
        pick = (pick + 1) % static_cast<int>(clips.size());
    }
    auto clip = SoundBank::find(clips[static_cast<std::size_t>(pick)]);
    if (!clip) {
        return;
    }
    m_lastClip = pick;
    const float dt = std::max(Time::deltaTime(), 1e-4f);
    // Moving 0.05 m in 0.02 s is 2.5 m/s, half of a fullSpeed of 5, which gives 0.85 of `volume`.
    const float speedShare = std::clamp(metres / dt / std::max(fullSpeed, 0.1f), 0.0f, 1.0f);
    out->setVolume(volume * (0.7f + 0.3f * speedShare));
    out->setPitch(pitch * sfx::varied(pitchSpread));
    out->setSpatialBlend(spatialBlend);
    out->setMinDistance(minDistance);
    out->setMaxDistance(maxDistance);
    out->playOneShot(clip);
    ++m_steps;
}

} // namespace eng

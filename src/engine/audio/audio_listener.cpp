/*
 * Holds the game's volume and the player's mix in two process-wide values, and reports listeners
 * to the current audio system as they are enabled and disabled. The setters only store; they
 * notify nobody.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
float g_volume = 1.0f;
AudioMix g_mix;

float unit(float v) {
    // Finiteness is tested before clamping, so an infinite volume becomes 0, not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

float AudioListener::volume() {
    return g_volume;
}

void AudioListener::setVolume(float volume) {
    g_volume = volume;
}

float AudioListener::gainForVolume(float volume) {
    // NaN fails both comparisons and ends up silent.
    if (volume >= 1.0f) {
        return 1.0f;
    }
    return volume > 0.0f ? volume : 0.0f;
}

const AudioMix& AudioListener::mix() {
    return g_mix;
}

void AudioListener::setMix(const AudioMix& mix) {
    g_mix = {unit(mix.master), unit(mix.music), unit(mix.effects)};
}

void AudioListener::onEnable() {
    if (AudioSystem* system = AudioSystem::current()) {
        system->listenerEnabled(*this);
    }
}

void AudioListener::onDisable() {
    if (AudioSystem* system = AudioSystem::current()) {
        system->listenerDisabled(*this);
    }
}

} // namespace eng

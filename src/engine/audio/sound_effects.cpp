/*
 * Looks a clip up by name and hands it to the current AudioSystem as a detached play, either
 * spatial or flat. Beside that stands a small random generator with a single shared state, so the
 * order of draws decides each value.
 */
#include "engine/audio/sound_effects.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"

#include <cstdint>

namespace eng::sfx {
namespace {

// xorshift32 of the audio alone: the game's seeded generator must not notice how many sounds played.
std::uint32_t g_state = 0x6D2B79F5u;

// The state must not be zero, or every later draw would be zero too; from a nonzero seed these
// shifts cannot reach it.
std::uint32_t nextRandom() {
    g_state ^= g_state << 13;
    g_state ^= g_state >> 17;
    g_state ^= g_state << 5;
    return g_state;
}

} // namespace

void playAt(std::string_view clip, const glm::vec3& position, const PlayOptions& options) {
    AudioSystem* system = AudioSystem::current();
    if (!system) {
        return;
    }
    system->playDetached(SoundBank::find(clip), {.volume = options.volume,
                                                 .pitch = options.pitch,
                                                 .spatial = true,
                                                 .position = position,
                                                 .minDistance = options.minDistance,
                                                 .maxDistance = options.maxDistance,
                                                 .delaySeconds = options.delaySeconds});
}

void play2D(std::string_view clip, float volume, float pitch) {
    AudioSystem* system = AudioSystem::current();
    if (!system) {
        return;
    }
    system->playDetached(SoundBank::find(clip), {.volume = volume, .pitch = pitch});
}

float random01() {
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(nextRandom() >> 8) * (1.0f / 16777216.0f);
}

float varied(float spread) {
    return 1.0f + spread * (2.0f * random01() - 1.0f);
}

} // namespace eng::sfx

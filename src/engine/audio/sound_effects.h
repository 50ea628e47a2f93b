// Sound effects: fire-and-forget plays of SoundBank clips, for what has no lasting sound of its own —
// a bullet's impact, a creature's last cry, a coin, a stinger, a button.
//
// Every call is cheap and never waits: a clip the bank has not made yet is simply not played, and
// without an AudioSystem nothing happens. Plays are detached (AudioSystem::playDetached): they ring
// out where they were started even when what made them is destroyed that frame. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include <string_view>

namespace eng::sfx {

struct PlayOptions {
    float volume = 1.0f;      // [0, 1]
    float pitch = 1.0f;       // [0.05, 4]
    float minDistance = 4.0f; // full gain up to here
    float maxDistance = 400.0f;
    float delaySeconds = 0.0f; // see DetachedPlay
};

// The time sound takes to cover `metres` through air (343 m/s).
inline float travelSeconds(float metres) {
    return metres > 0.0f ? metres / 343.0f : 0.0f;
}

// Plays the clip once at a world position.
void playAt(std::string_view clip, const glm::vec3& position, const PlayOptions& options = {});
// Plays the clip once at the listener, unattenuated: the interface, rewards and stingers.
void play2D(std::string_view clip, float volume = 1.0f, float pitch = 1.0f);
// A value in [0, 1) from the audio's own generator (never the game's, so a seeded game plays the same
// however many sounds it made).
float random01();
// A random value in [1 - spread, 1 + spread], to vary the pitch of repeated sounds.
float varied(float spread);

} // namespace eng::sfx

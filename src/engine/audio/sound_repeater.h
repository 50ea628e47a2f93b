// SoundRepeater: plays SoundBank clips one at a time, again and again, while its object is active —
// footsteps at a stride, a creature's calls now and then, the cries of its attacks.
//
// Each play picks one of `clips` at random (never the same twice running when there are several), a
// pitch in [pitchMin, pitchMax] and, after it, a wait in [minInterval, maxInterval] seconds of scaled
// game time (so the bullet-time camera slows steps down with everything else). The first play comes
// `firstDelay` seconds after the object goes active; a negative firstDelay waits a random part of
// one interval instead, so that a herd does not call in chorus. Plays go out as one-shots of an
// AudioSource of its own (added at awake unless `source` is given), which follows the object. A clip
// the bank has not made yet is skipped. The random choices use the audio's own generator, never the
// game's, so sound never changes how a seeded game plays. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class AudioSource;

class SoundRepeater : public Component {
public:
    // The AudioSource its sounds go out of. Left null, it adds one of its own at awake; a builder that
    // gives one (made while the scene is built) spares an object that starts hidden that adding the
    // first time it is shown, in the middle of play.
    Ref<AudioSource> source;
    std::vector<std::string> clips; // SoundBank names
    float minInterval = 0.5f;
    float maxInterval = 0.5f;
    float firstDelay = 0.0f;
    float volume = 1.0f; // [0, 1]
    float pitchMin = 1.0f;
    float pitchMax = 1.0f;
    float spatialBlend = 1.0f;
    float minDistance = 4.0f;
    float maxDistance = 300.0f;

    // Plays counted since the component was created (skipped ones not counted).
    int playCount() const { return m_plays; }
    // Plays the next sound at once and starts a new wait.
    void playNow();

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    float m_wait = 0.0f;
    int m_last = -1;
    int m_plays = 0;
};

} // namespace eng

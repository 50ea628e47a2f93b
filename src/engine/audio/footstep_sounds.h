// FootstepSounds: a step sound for every stride its object walks, while it is active.
//
// It measures how far its transform moves over the ground (the horizontal part, in metres) and plays
// one of `clips` each time that distance passes `strideMetres`, so a walk steps slowly, a run quickly
// and standing still is silent; a jump of more than `teleportMetres` in one frame (a respawn, a
// scene placing its objects) counts as no walking. Each step's pitch varies by `pitchSpread` and its
// volume grows a little with speed. Steps are one-shots of an AudioSource of its own (added at awake
// unless `source` is given) that follows the object. Put it on the player, on a creature, or on a
// creature's `footStep` object that its behaviour switches on while it walks. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace eng {

class AudioSource;

class FootstepSounds : public Component {
public:
    // The AudioSource its sounds go out of. Left null, it adds one of its own at awake; a builder that
    // gives one (made while the scene is built) spares an object that starts hidden that adding the
    // first time it is shown, in the middle of play.
    Ref<AudioSource> source;
    std::vector<std::string> clips; // SoundBank names, e.g. {"footstep"}
    float strideMetres = 1.4f;
    float volume = 0.8f;       // at `fullSpeed`; a slow walk steps at 70 % of it
    float fullSpeed = 5.0f;    // metres per second
    float pitchSpread = 0.07f; // each step's pitch in [1 - spread, 1 + spread] times `pitch`
    float pitch = 1.0f;
    float spatialBlend = 1.0f;
    float minDistance = 3.0f;
    float maxDistance = 120.0f;
    float teleportMetres = 5.0f;

    int stepsTaken() const { return m_steps; }

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    glm::vec3 m_last{0.0f};
    float m_walked = 0.0f;
    int m_steps = 0;
    int m_lastClip = -1;
};

} // namespace eng

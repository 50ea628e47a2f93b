#include "platform/drone_flight.h"

#include "engine/audio/sound_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace eng {

void DroneMotorSound::awake() {
    if (!loop) {
        loop = gameObject().addComponent<SoundLoop>(std::string(kClip), idleVolume);
    }
    SoundLoop* l = loop.get();
    l->spatialBlend = 0.6f;
    l->minDistance = 4.0f;
    l->glideSeconds = 0.15f; // the motors answer the sticks quickly
    l->pitch = idlePitch;
}

void DroneMotorSound::update() {
    SoundLoop* l = loop.get();
    if (!l) {
        return;
    }
    // A paused game quiets the motors with everything else; they come back as it resumes.
    if (Time::timeScale() <= 0.0f) {
        l->volume = 0.0f;
        return;
    }
    const DroneFlightController* f = flight.get();
    const float thrust = f ? f->thrust() : 0.0f;
    l->pitch = idlePitch + (fullPitch - idlePitch) * thrust;
    l->volume = idleVolume + (fullVolume - idleVolume) * thrust;
}

} // namespace eng

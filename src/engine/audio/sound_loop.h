// SoundLoop: a looping SoundBank clip that sounds while its object is active — the menu's music, the
// ambience beds of a map, the jeep's engine, the drone's motors.
//
// It plays through an AudioSource of its own, added at awake. Set the fields before the object goes
// active or at any time after: every late update the loop's gain glides toward `volume` and its pitch
// toward `pitch` (over `glideSeconds` of real time, so pausing the game does not freeze a fade), and
// the spatial settings are applied as they are. A clip the bank has not finished making yet starts as
// soon as it is ready, fading in; nothing waits for it. Deactivating the object or disabling the
// component stops the loop; enabling it again fades it back in from silence. Main thread only.
#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

namespace eng {

class SoundLoop : public Component {
public:
    SoundLoop() = default;
    explicit SoundLoop(std::string clip, float volume = 1.0f) : clipName(std::move(clip)), volume(volume) {}

    std::string clipName;      // a SoundBank name, e.g. "wind_loop"
    float volume = 1.0f;       // target level, [0, 1]
    float pitch = 1.0f;        // target playback speed, [0.05, 4]
    float glideSeconds = 0.6f; // time constant of the glides (0: jump at once)
    float spatialBlend = 0.0f; // 0 at the listener, 1 at this object's position
    float minDistance = 5.0f;
    float maxDistance = 400.0f;
    AudioBus bus = AudioBus::Effects; // the player's volume it follows: Music for a theme

    // True once the clip has started (it may be gliding in from silence).
    bool sounding() const;
    // The gain and pitch applied at the last late update.
    float currentVolume() const { return m_gain; }
    float currentPitch() const { return m_pitchNow; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;

private:
    Ref<AudioSource> m_source;
    float m_gain = 0.0f;
    float m_pitchNow = 1.0f;
    bool m_started = false;
};

} // namespace eng

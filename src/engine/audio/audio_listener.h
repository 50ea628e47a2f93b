// AudioListener: the ears of the scene, and the global listener volume.
//
// Put one on the main camera (or any object). The audio system hears the world from the transform of the
// active listener — the most recently enabled one that is still active and enabled — and follows it
// after every late update. With no listener the last placement is kept.
//
// The global volume scales everything that plays. The game writes 50 for "sound on" and 0 for "off":
// any value of at least 1 is full volume, a value between 0 and 1 is that gain, and 0, negative values
// and NaN are silence. The value itself is kept as written so the game reads back what it set. A new
// AudioSystem starts at 1.
//
// On top of that volume sits the player's mix (the desktop settings' volumes): master scales the whole
// output, music the sources on the Music bus and effects everything else, detached one-shots included.
// So the game's sound switch silences everything and the mix shapes what is heard while it is on.
// Main thread only.
#pragma once

#include "engine/core/component.h"

namespace eng {

// Each in [0, 1]; values outside (and NaN, as 0) are clamped when set.
struct AudioMix {
    float master = 1.0f;
    float music = 1.0f;
    float effects = 1.0f;
    bool operator==(const AudioMix&) const = default;
};

class AudioListener : public Component {
public:
    static float volume();
    static void setVolume(float volume);
    // The output gain in [0, 1] for a volume as written by the game.
    static float gainForVolume(float volume);
    // The player's mix; kept across audio systems (the settings outlive an engine).
    static const AudioMix& mix();
    static void setMix(const AudioMix& mix);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng

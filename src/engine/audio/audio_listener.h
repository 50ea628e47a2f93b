// AudioListener: the ears of the scene, and the global listener volume.
//
// Put one on the main camera (or any object). The audio system hears the world from the transform of the
// active listener — the most recently enabled one that is still active and enabled — and follows it
// after every late update. With no listener the last placement is kept.
//
// The global volume scales everything that plays. The game writes 50 for "sound on" and 0 for "off":
// any value of at least 1 is full volume, a value between 0 and 1 is that gain, and 0, negative values
// and NaN are silence. The value itself is kept as written so the game reads back what it set. A new
// AudioSystem starts at 1. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
public:
    static float volume();
    static void setVolume(float volume);
    // The output gain in [0, 1] for a volume as written by the game.
    static float gainForVolume(float volume);

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng

/*
 * Counts a roar only when there was a clip to play, so silent calls leave roarsPlayed unchanged.
 */
#include "creatures/rex_roar.h"

#include "engine/audio/audio_source.h"

namespace game {

void RexRoar::Roar() {
    eng::AudioSource* source = RoarSound.get();
    if (!source || !source->clip()) {
        return;
    }
    source->playOneShot(source->clip());
    ++m_roars;
}

} // namespace game

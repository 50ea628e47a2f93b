// RexRoar: the roar of a roaring dinosaur, played on demand.
//
// Roar plays RoarSound's own clip once on RoarSound, over whatever it is playing. Nothing in the
// behaviours calls it: the scene binds it to the moment the creature roars (its attack). An unset
// source or a source without a clip does nothing. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class AudioSource;
}

namespace game {

class RexRoar : public eng::Component {
public:
    eng::Ref<eng::AudioSource> RoarSound;

    void Roar();
    int roarsPlayed() const { return m_roars; }

private:
    int m_roars = 0;
};

} // namespace game

// SoundSurface: what an object is made of, for the sound a shot makes when it strikes it.
//
// Put it on an object with colliders (or on one of its parents) whose impact should not sound like
// the default the weapon picks from layers and tags — a jeep's metal, a crate's wood. The weapon
// looks for it on the hit object and then up its parents. Data only.
#pragma once

#include "engine/audio/sound_bank.h"
#include "engine/core/component.h"

namespace eng {

class SoundSurface : public Component {
public:
    SoundSurface() = default;
    explicit SoundSurface(ImpactSurface s) : surface(s) {}
    ImpactSurface surface = ImpactSurface::Ground;
};

} // namespace eng

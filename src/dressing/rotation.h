// Rotation: a spinner for scenery (windmill blades, a turning sign, a beacon). Every frame it turns its
// object by `speed` degrees about each chosen axis, in the order x, y, z, each about the object's own
// axes. The turn is per frame, not per second.
#pragma once

#include "engine/core/component.h"

namespace game {

class Rotation : public eng::Component {
public:
    bool x = false;
    bool y = false;
    bool z = false;
    float speed = 1.0f; // degrees per frame about each chosen axis

protected:
    void update() override;
};

} // namespace game

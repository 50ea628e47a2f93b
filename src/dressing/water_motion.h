// WaterMotion: scrolls a water surface. Every frame it adds motionSpeed to both the horizontal and the
// vertical "_MainTex" offset of its object's mesh renderer's material. The speed is per frame, not per
// second, so the drift follows the frame rate. The material is shared: every surface that uses it
// drifts with it. Does nothing on an object without a renderer or material.
#pragma once

#include "engine/core/component.h"

namespace game {

class WaterMotion : public eng::Component {
public:
    float motionSpeed = 0.001f; // texture widths per frame

protected:
    void update() override;
};

} // namespace game

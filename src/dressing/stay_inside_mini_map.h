// StayInsideMiniMap: a minimap marker (the player's arrow, a target's dot, the chest's sign) that
// follows its parent object but never leaves the square the minimap shows.
//
// The marker is a child of the object it marks. In the frame update it moves to its parent's position;
// after all updates (when the map camera has followed the player for this frame) it is clamped to the
// square of half-width `miniMapSize` round the map camera and lifted to 5 units below it, so a marker
// whose object is off the map sits on the map's edge, in the object's direction, and is never hidden
// under the terrain. The map camera is the object tagged "MapCam" when `miniMapCam` is not set when
// the marker first becomes active; with neither, the marker only follows its parent.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace eng {
class Transform;
}

namespace game {

class StayInsideMiniMap : public eng::Component {
public:
    static constexpr float kBelowCamera = 5.0f; // world units

    eng::Ref<eng::Transform> miniMapCam;
    float miniMapSize = 50.0f; // half the width of the mapped square, world units, >= 0
    glm::vec3 TempV3{0.0f};    // scratch: the parent's position this frame

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;
};

} // namespace game

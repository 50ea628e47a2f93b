// MiniMap: the rig of the minimap camera. Every frame it moves its object to the followed object's
// position plus a fixed offset (typically straight up), leaving the rig's rotation alone, so the map
// camera under it looks down on the player wherever they go. Nothing happens while `player` is unset.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace eng {
class Transform;
}

namespace game {

class MiniMap : public eng::Component {
public:
    eng::Ref<eng::Transform> player;
    glm::vec3 offset{0.0f}; // world units from the followed object

protected:
    void update() override;
};

} // namespace game

/*
 * Sets the rig's position from scratch each frame, so no error builds up.
 */
#include "dressing/mini_map.h"

#include "engine/core/transform.h"

namespace game {

void MiniMap::update() {
    if (const eng::Transform* followed = player.get()) {
        transform().setPosition(followed->position() + offset);
    }
}

} // namespace game

/*
 * Places a map marker in two passes: update puts it on its parent, then lateUpdate clamps x and z
 * round the camera and replaces the height.
 */
#include "dressing/stay_inside_mini_map.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace game {

void StayInsideMiniMap::start() {
    if (!miniMapCam.get()) {
        if (eng::GameObject* cam = eng::GameObject::findWithTag("MapCam")) {
            miniMapCam = &cam->transform();
        }
    }
}

void StayInsideMiniMap::update() {
    if (const eng::Transform* parent = transform().parent()) {
        TempV3 = parent->position();
        transform().setPosition(TempV3);
    }
}

void StayInsideMiniMap::lateUpdate() {
    const eng::Transform* cam = miniMapCam.get();
    if (!cam) {
        return;
    }
    const glm::vec3 c = cam->position();
    const glm::vec3 p = transform().position();
    // With the camera at x 100 and a size of 50, a marker at x 180 lands on 150. std::clamp needs
    // ordered bounds, hence a size of at least 0.
    transform().setPosition({std::clamp(p.x, c.x - miniMapSize, c.x + miniMapSize), c.y - kBelowCamera,
                             std::clamp(p.z, c.z - miniMapSize, c.z + miniMapSize)});
}

} // namespace game

/*
 * Offers a button for boarding a vehicle when the player is close and facing it, and passes
 * boarding and leaving on to the VehicleController above it in the hierarchy. Who is inside is not
 * stored here but read from the controller's driver, so update() also follows changes made
 * elsewhere.
 */
#include "platform/vehicle.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"

#include <cmath>

namespace eng {

VehicleController* VehicleEnterExit::controller() const {
    return getComponentInParent<VehicleController>();
}

bool VehicleEnterExit::inside() const {
    const VehicleController* c = controller();
    return c && player && c->driver() == player.get();
}

void VehicleEnterExit::getIn() {
    VehicleController* c = controller();
    if (!c || !player) {
        return;
    }
    c->receiveMessage("Act", player.get());
    if (GameObject* button = getInButton.get()) {
        button->setActive(false);
    }
}

void VehicleEnterExit::getOut() {
    // Only this object's own player can be put out, and a true result also guarantees that
    // controller() is not null.
    if (inside()) {
        controller()->unseat();
    }
}

void VehicleEnterExit::update() {
    for (const Ref<GameObject>& whileDriving : {getOutButton, drivingControls}) {
        if (GameObject* shown = whileDriving.get(); shown && shown->activeSelf() != inside()) {
            shown->setActive(inside());
        }
    }
    GameObject* button = getInButton.get();
    GameObject* p = player.get();
    if (!button || !p) {
        return;
    }
    bool show = false;
    if (!inside() && p->activeInHierarchy()) {
        const glm::vec3 jeep = transform().position();
        const glm::vec3 feet = p->transform().position();
        if (glm::distance(jeep, feet) <= enterDistance) {
            // Looking is judged by the view: the main camera when it rides on the player, else the body.
            const Camera* cam = Camera::main();
            const Transform& eye =
                cam && cam->transform().isChildOf(p->transform()) ? cam->transform() : p->transform();
            glm::vec3 to = jeep - eye.position();
            glm::vec3 look = eye.forward();
            // Height is ignored for the facing test, so looking down at a low vehicle still
            // counts.
            to.y = look.y = 0.0f;
            if (glm::length(to) < 1e-3f) {
                show = true;
            } else if (glm::length(look) > 1e-3f) {
                // lookCone is the angle allowed to each side: 30 gives a threshold of about 0.866.
                // A view straight up or down has no heading and leaves the button hidden.
                show = glm::dot(glm::normalize(to), glm::normalize(look)) >= std::cos(glm::radians(lookCone));
            }
        }
    }
    if (button->activeSelf() != show) {
        button->setActive(show);
    }
}

} // namespace eng

/*
 * Advances a distance along a path in update and turns it into a pose in place(), which the late
 * update runs after the path's object may have moved.
 */
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "platform/camera_rig.h"

#include <algorithm>

namespace eng {

bool DollyCart::atEnd() const {
    const SmoothPath* p = path.get();
    if (!p) {
        return false;
    }
    // A speed of zero counts as forwards, so a cart standing at 0 on a path of length 5 is not at
    // its end.
    return speed >= 0.0f ? position >= p->length() : position <= 0.0f;
}

void DollyCart::update() {
    const SmoothPath* p = path.get();
    if (!p) {
        return;
    }
    position = std::clamp(position + speed * Time::deltaTime(), 0.0f, p->length());
}

void DollyCart::lateUpdate() {
    place();
}

void DollyCart::place() {
    const SmoothPath* p = path.get();
    if (!p) {
        return;
    }
    // Clamped again because position is a public field and the path may have become shorter since
    // the last update.
    position = std::clamp(position, 0.0f, p->length());
    const glm::vec3 forward = p->tangentAt(position);
    transform().setPosition(p->positionAt(position));
    transform().setForward(forward);
}

} // namespace eng

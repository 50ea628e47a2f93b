/*
 * Spins its object in its own space; with several axes chosen, each turn starts from the
 * orientation the previous one left.
 */
#include "dressing/rotation.h"

#include "engine/core/transform.h"

namespace game {

void Rotation::update() {
    if (x) {
        transform().rotate({speed, 0.0f, 0.0f}, eng::Space::Self);
    }
    if (y) {
        transform().rotate({0.0f, speed, 0.0f}, eng::Space::Self);
    }
    if (z) {
        transform().rotate({0.0f, 0.0f, speed}, eng::Space::Self);
    }
}

} // namespace game

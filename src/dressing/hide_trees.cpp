/*
 * Deactivates tagged objects on trigger entry and has no exit handler that shows them again.
 */
#include "dressing/hide_trees.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace game {

void HideTrees::onTriggerEnter(eng::Collider& other) {
    if (other.compareTag(kTreeTag)) {
        other.gameObject().setActive(false);
    }
}

} // namespace game

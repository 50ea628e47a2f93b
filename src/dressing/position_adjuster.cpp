/*
 * Strips physics components from its object on the first collision.
 */
#include "dressing/position_adjuster.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void PositionAdjuster::onCollisionEnter(const eng::Collision& /*collision*/) {
    if (m_settled) {
        return;
    }
    // Set at once because the removal waits for the end of the frame and more contacts can arrive
    // before it.
    m_settled = true;
    eng::destroy(gameObject().getComponent<eng::Rigidbody>());
    eng::destroy(gameObject().getComponent<eng::BoxCollider>());
}

} // namespace game

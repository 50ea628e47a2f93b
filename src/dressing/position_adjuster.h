// PositionAdjuster: lets a dropped prop settle and then freezes it. On its object's first collision
// with anything it removes the object's Rigidbody and its BoxCollider (at the end of that frame), so the
// prop stays where it landed without costing the physics anything more. Later contacts do nothing.
#pragma once

#include "engine/core/component.h"

namespace game {

class PositionAdjuster : public eng::Component {
protected:
    void onCollisionEnter(const eng::Collision& collision) override;

private:
    bool m_settled = false;
};

} // namespace game

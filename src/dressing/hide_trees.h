// HideTrees: a trigger volume that hides the trees it touches, so that nothing stands between a camera
// and what it looks at (the kill camera's view of the target). When another collider enters the
// trigger and that collider's tag is "Trees", the collider's object is deactivated (hidden, not
// destroyed); every other collider is ignored.
//
// The object needs a trigger collider and, for the physics to report the overlap, a Rigidbody on one of
// the two sides (a kinematic one on the hider is usual).
#pragma once

#include "engine/core/component.h"

namespace game {

class HideTrees : public eng::Component {
public:
    static constexpr const char* kTreeTag = "Trees";

protected:
    void onTriggerEnter(eng::Collider& other) override;
};

} // namespace game

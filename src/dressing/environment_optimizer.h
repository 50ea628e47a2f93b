// environmentOPTIMIZER: scatters scenery onto placeholders. When it first becomes active it puts, on
// every placeholder in Trees, a copy of one template picked uniformly at random from TreeFBX (the
// device's one random source), at the placeholder's position and rotation with local scale 2 on every
// axis; then moves the copy, keeping its world placement, under the parent of the first placeholder and
// names it "newRock". The placeholders themselves are left as they are.
//
// Empty placeholders are skipped; with no template nothing is placed. The copies belong to the scene.
#pragma once

#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class GameObject;
}

namespace game {

class environmentOPTIMIZER : public eng::Component {
public:
    static constexpr float kPlacedScale = 2.0f;

    std::vector<eng::Ref<eng::GameObject>> Trees; // placeholders
    std::vector<eng::Prefab> TreeFBX;             // scenery templates

protected:
    void start() override;
};

} // namespace game

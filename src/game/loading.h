// Loading: the delayed loader of the boot title card. 2 s (scaled) after its object starts it loads
// the scene with build index 1, the consent step. Main thread only.
#pragma once

#include "engine/core/component.h"

namespace game {

class Loading : public eng::Component {
public:
    static constexpr float kDelaySeconds = 2.0f;
    static constexpr int kNextBuildIndex = 1;

    // Loads the scene with build index 1 (an unknown index is logged by the scene manager).
    void LoadScene();

protected:
    void start() override;
};

} // namespace game

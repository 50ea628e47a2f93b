#include "game/loading_bar.h"

#include <cmath>

namespace game {

float loadingProgress(float elapsed, float length) {
    if (!(length > 0.0f)) {
        return 1.0f;
    }
    const float progress = elapsed / length;
    return progress < 0.0f ? 0.0f : progress;
}

std::string loadingLabel(float progress) {
    // The percentage is taken in float on purpose: 0.425f x 100 lands exactly on 42.5, which the
    // half-to-even rule sends to 42; in double it would be 42.5000012 and read 43.
    const float percent = progress * 100.0f;
    const long rounded = std::lrintf(percent); // the default rounding mode rounds halves to even
    return "Loading " + std::to_string(rounded);
}

} // namespace game

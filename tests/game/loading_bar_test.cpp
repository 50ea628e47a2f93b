// The timed loading bar's arithmetic: progress from elapsed time, and the label's rounding (halves go to
// the even neighbour, computed in single precision).
#include "game/loading_bar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(LoadingBar, LabelRoundsThePercentageHalvesToEven) {
    struct Case {
        float progress;
        const char* label;
    };
    const Case cases[] = {
        {0.0f, "Loading 0"},    {0.004f, "Loading 0"},   {0.425f, "Loading 42"},
        {0.435f, "Loading 44"}, {0.625f, "Loading 62"},  {0.635f, "Loading 64"},
        {0.994f, "Loading 99"}, {0.995f, "Loading 100"}, {std::nextafter(1.0f, 0.0f), "Loading 100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::loadingLabel(c.progress), c.label) << "progress " << c.progress;
    }
}

TEST(LoadingBar, ProgressIsElapsedOverLengthNeverNegative) {
    struct Case {
        float elapsed;
        float length;
        float progress;
    };
    const Case cases[] = {
        {0.0f, 5.0f, 0.0f},  {2.5f, 5.0f, 0.5f}, {5.0f, 5.0f, 1.0f},  {6.0f, 5.0f, 1.2f},
        {-1.0f, 5.0f, 0.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, -2.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(game::loadingProgress(c.elapsed, c.length), c.progress)
            << c.elapsed << " of " << c.length;
    }
}

} // namespace

// The game's vibration reaches the gamepad's motors through the program's engine set-up.
#include "app/engine_setup.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FakeMotors final : eng::GamepadMotors {
    struct Call {
        float low, high;
        int milliseconds;
    };
    std::vector<Call> calls;
    bool connected = true;
    bool rumble(float low, float high, int milliseconds) override {
        calls.push_back({low, high, milliseconds});
        return connected;
    }
};

class GamepadRumble : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    game::EngineSetup setup{engine, {.headless = true}};
    FakeMotors motors;
};

TEST_F(GamepadRumble, VibrationShakesTheControllerAndNothingWithoutOne) {
    // Headless there is no SDL controller: a vibration finds nothing to shake and says nothing.
    engine.device().vibrate();
    EXPECT_FALSE(eng::Input::rumble(1.0f, 1.0f, 0.5));

    eng::Input::current()->setGamepadMotors(&motors);
    engine.device().vibrate(); // as a creature's bite asks for it
    ASSERT_EQ(motors.calls.size(), 1u);
    EXPECT_GT(motors.calls[0].low, 0.0f);
    EXPECT_LE(motors.calls[0].low, 1.0f);
    EXPECT_GT(motors.calls[0].high, 0.0f);
    EXPECT_GT(motors.calls[0].milliseconds, 0);
    EXPECT_EQ(engine.device().vibrateCount(), 2);

    // Strengths out of range are clamped; a rumble of no length is no rumble.
    EXPECT_TRUE(eng::Input::rumble(3.0f, -1.0f, 0.25));
    ASSERT_EQ(motors.calls.size(), 2u);
    EXPECT_EQ(motors.calls[1].low, 1.0f);
    EXPECT_EQ(motors.calls[1].high, 0.0f);
    EXPECT_EQ(motors.calls[1].milliseconds, 250);
    EXPECT_FALSE(eng::Input::rumble(1.0f, 1.0f, 0.0));
    EXPECT_EQ(motors.calls.size(), 2u);

    motors.connected = false; // unplugged: the call is made, nobody takes it
    EXPECT_FALSE(eng::Input::rumble(0.5f, 0.5f, 0.1));
    eng::Input::current()->setGamepadMotors(nullptr);
}

} // namespace

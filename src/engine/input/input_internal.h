// Input internals shared by the input state (input.cpp) and the SDL translation (input_sdl.cpp): one
// event record for everything that can happen, whether SDL reported it or a test injected it, so both
// travel the same path into the state.
#pragma once

#include "engine/input/input.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace eng::input_detail {

// The axes by name, in the order of their injected values: 0 Horizontal, 1 Vertical, 2 Mouse X,
// 3 Mouse Y; -1 for any other name.
inline int axisIndex(std::string_view name) {
    constexpr std::string_view kNames[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    for (int i = 0; i < 4; ++i) {
        if (kNames[i] == name) {
            return i;
        }
    }
    return -1;
}

// NaN or infinity from a caller's arithmetic must not poison the state.
inline float finiteOr0(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

struct InputEvent {
    enum class Type : std::uint8_t {
        Key,              // code = Key, down
        MouseMotion,      // x, y = position (if hasPosition); dx, dy = motion (pixels, +y down)
        MouseButton,      // code = button 0..4, down, x, y = position
        Wheel,            // dy = scroll, positive away from the user
        Axis,             // code = axisIndex, x = held value
        Touch,            // id = finger, code = TouchPhase, x, y = position
        GamepadConnected, // down = connected
        GamepadAxis,      // code = GamepadAxis, x = value
        GamepadButton,    // code = GamepadButton, down
        Focus,            // down = has focus
        Minimized,        // down = minimized (or sent to the background)
        Quit,
        Resize, // x, y = new size in pixels
    };
    Type type;
    bool down = false;
    bool hasPosition = false;
    bool fromTouch = false; // a mouse event SDL made up from a finger; not a pointer of its own
    int code = 0;
    float x = 0.0f, y = 0.0f;
    float dx = 0.0f, dy = 0.0f;
    std::int64_t id = 0;
};

// Reads SDL's event queue and game controllers, and drives their motors. Only used while SDL video is
// initialised.
class SdlInput final : public GamepadMotors {
public:
    SdlInput();
    ~SdlInput() override;
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // True once the window module has initialised SDL video.
    static bool videoActive();
    // Moves every pending SDL event into `out` as input events.
    void pump(std::vector<InputEvent>& out);
    // Relative mouse mode; returns false (and logs once) if SDL refuses.
    bool setRelativeMouse(bool on);
    // Every open controller that has motors rumbles; true if one did.
    bool rumble(float low, float high, int milliseconds) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace eng::input_detail

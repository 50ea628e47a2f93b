// SDL's events as the game gets them: each family of events through SdlInput::pump. Only SDL's event
// queue runs here (no window, no video); the events are pushed as SDL would deliver them.
#include "engine/input/input_internal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::GamepadAxis;
using eng::GamepadButton;
using eng::Key;
using eng::TouchPhase;
using eng::input_detail::InputEvent;
using eng::input_detail::SdlInput;
using T = InputEvent::Type;

SDL_Event of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Fills the scancode and not the key symbol, so the rows test a mapping by physical key.
SDL_Event key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
    SDL_Event e = of(type);
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat;
    return e;
}

// For a size change the two data fields are the width and height; for a move SDL puts the position
// there.
SDL_Event window(Uint8 event, int w = 0, int h = 0) {
    SDL_Event e = of(SDL_WINDOWEVENT);
    e.window.event = event;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// The braces follow SDL's field order: type, timestamp, window, mouse id, button state, position,
// relative motion. The mouse id matters because SDL_TOUCH_MOUSEID marks motion that SDL made up
// from a finger.
SDL_Event motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e = of(SDL_MOUSEMOTION);
    e.motion = {SDL_MOUSEMOTION, 0, 0, which, 0, x, y, dx, dy};
    return e;
}

SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e = of(type);
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Sets the fractional preciseY and not the whole-step y, so the amount has to be read from the
// former. A flipped wheel reports the opposite sign, hence 2 is expected to come out as -2.
SDL_Event wheel(float y, bool flipped) {
    SDL_Event e = of(SDL_MOUSEWHEEL);
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1. The default device 1 stands
// for a real touch screen, as opposed to SDL_MOUSE_TOUCHID, which marks touches made up from the
// mouse.
SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID device = 1) {
    SDL_Event e = of(type);
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The value is SDL's raw signed 16-bit reading, from -32768 to 32767.
SDL_Event padAxis(Uint8 axis, Sint16 value) {
    SDL_Event e = of(SDL_CONTROLLERAXISMOTION);
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

SDL_Event padButton(Uint32 type, Uint8 button) {
    SDL_Event e = of(type);
    e.cbutton.button = button;
    return e;
}

// Turns an event into text so that whole events compare as strings and a failure prints readably.
// Floats keep six decimals, which makes the comparison strict: a stick at -32768 divided by 32767
// would print -1.000031 and fail against -1.000000, and 32767 divided by 32768 would print
// 0.999969. Both ends of the range must therefore come out exact.
std::string describe(const InputEvent& e) {
    return "type " + std::to_string(static_cast<int>(e.type)) + " down " + std::to_string(e.down) +
           " position " + std::to_string(e.hasPosition) + " touch " + std::to_string(e.fromTouch) + " code " +
           std::to_string(e.code) + " at " + std::to_string(e.x) + "," + std::to_string(e.y) + " moved " +
           std::to_string(e.dx) + "," + std::to_string(e.dy) + " id " + std::to_string(e.id);
}

class SdlInputTest : public ::testing::Test {
protected:
    // The event queue belongs to SDL as a whole, so it is set up once for the suite and shut down
    // after its last test.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }

    // Queues the events, drains them with one call to SdlInput::pump and returns what came out, in
    // order, as text.
    std::vector<std::string> pump(const std::vector<SDL_Event>& events) {
        // Copies each event because SDL_PushEvent takes a non-const pointer. It returns 1 when the
        // event was queued, 0 when a filter dropped it and a negative number on failure.
        for (SDL_Event e : events) {
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        std::vector<InputEvent> out;
        sdl.pump(out);
        std::vector<std::string> seen;
        for (const InputEvent& e : out) {
            seen.push_back(describe(e));
        }
        return seen;
    }

    // Shared by the rows of a test, so the window size learned in one row is still known in the
    // next. The finger row sends its own resize first and does not depend on the rows before it.
    SdlInput sdl;
};

struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<InputEvent> expected;
};

TEST_F(SdlInputTest, EachFamilyOfEventsBecomesWhatItMeansToTheGame) {
    const int a = static_cast<int>(Key::A);
    // Some rows expect fewer events than they send: the key repeat, F13, the window move and the
    // mouse's made-up finger must leave no trace. The system's back key comes out as Escape, and
    // going to the background looks the same as minimizing. SDL counts the buttons left 1, middle
    // 2, right 3, so right becomes 1 while middle stays 2, which is no plain subtraction. In the
    // finger row, 0.5 of 1000 and 0.2 of 500 give the point 500, 100.
    const Case cases[] = {
        {"keys: presses and releases, not the keyboard's repeats, nor keys the game has no name for",
         {key(SDL_KEYDOWN, SDL_SCANCODE_A), key(SDL_KEYDOWN, SDL_SCANCODE_A, 1),
          key(SDL_KEYUP, SDL_SCANCODE_AC_BACK), key(SDL_KEYDOWN, SDL_SCANCODE_F13),
          key(SDL_KEYUP, SDL_SCANCODE_A)},
         {{.type = T::Key, .down = true, .code = a},
          {.type = T::Key, .down = false, .code = static_cast<int>(Key::Escape)},
          {.type = T::Key, .down = false, .code = a}}},
        {"the app and its window",
         {of(SDL_QUIT), of(SDL_APP_WILLENTERBACKGROUND), of(SDL_APP_DIDENTERFOREGROUND),
          window(SDL_WINDOWEVENT_FOCUS_LOST), window(SDL_WINDOWEVENT_FOCUS_GAINED),
          window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED),
          window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), window(SDL_WINDOWEVENT_MOVED, 5, 5)},
         {{.type = T::Quit},
          {.type = T::Minimized, .down = true},
          {.type = T::Minimized, .down = false},
          {.type = T::Focus, .down = false},
          {.type = T::Focus, .down = true},
          {.type = T::Minimized, .down = true},
          {.type = T::Minimized, .down = false},
          {.type = T::Resize, .x = 800, .y = 600}}},
        {"the mouse: motion (one made up from a finger says so), buttons counted 0 left 1 right, the wheel",
         {motion(10, 20, 3, -4), motion(11, 21, 1, 1, SDL_TOUCH_MOUSEID),
          mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 30, 40),
          mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 31, 41), wheel(2.0f, false), wheel(2.0f, true)},
         {{.type = T::MouseMotion, .hasPosition = true, .x = 10, .y = 20, .dx = 3, .dy = -4},
          {.type = T::MouseMotion,
           .hasPosition = true,
           .fromTouch = true,
           .x = 11,
           .y = 21,
           .dx = 1,
           .dy = 1},
          {.type = T::MouseButton, .down = true, .hasPosition = true, .code = 1, .x = 30, .y = 40},
          {.type = T::MouseButton, .down = false, .hasPosition = true, .code = 2, .x = 31, .y = 41},
          {.type = T::Wheel, .dy = 2.0f},
          {.type = T::Wheel, .dy = -2.0f}}},
        {"fingers in window pixels (the size comes from the last resize); the mouse's own made-up finger "
         "is dropped",
         {window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 500), finger(SDL_FINGERDOWN, 0.5f, 0.2f, 7),
          finger(SDL_FINGERMOTION, 0.25f, 0.5f, 7, SDL_MOUSE_TOUCHID),
          finger(SDL_FINGERMOTION, 0.6f, 0.2f, 7), finger(SDL_FINGERUP, 0.6f, 0.4f, 7)},
         {{.type = T::Resize, .x = 1000, .y = 500},
          {.type = T::Touch, .code = static_cast<int>(TouchPhase::Began), .x = 500, .y = 100, .id = 7},
          {.type = T::Touch, .code = static_cast<int>(TouchPhase::Moved), .x = 600, .y = 100, .id = 7},
          {.type = T::Touch, .code = static_cast<int>(TouchPhase::Ended), .x = 600, .y = 200, .id = 7}}},
        {"a pad's sticks in [-1, 1] and its buttons",
         {padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32768), padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767),
          padButton(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A),
          padButton(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
         {{.type = T::GamepadAxis, .code = static_cast<int>(GamepadAxis::LeftY), .x = -1.0f},
          {.type = T::GamepadAxis, .code = static_cast<int>(GamepadAxis::RightTrigger), .x = 1.0f},
          {.type = T::GamepadButton, .down = true, .code = static_cast<int>(GamepadButton::A)},
          {.type = T::GamepadButton, .down = false, .code = static_cast<int>(GamepadButton::DpadLeft)}}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const InputEvent& e : c.expected) {
            expected.push_back(describe(e));
        }
        // Comparing the full lists also catches an extra, missing or misplaced event, which a
        // check event by event could miss.
        EXPECT_EQ(pump(c.events), expected) << c.what;
    }
}

} // namespace

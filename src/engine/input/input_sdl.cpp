// SDL's side of input: the only engine file that sees SDL events. It turns them into input events
// and keeps the game controllers open while they are plugged in.
#include "engine/input/input_internal.h"

#include "engine/log/log.h"

#include <SDL.h>

#include <unordered_map>

namespace eng::input_detail {
namespace {

// Maps by scancode, which is the key's place on the keyboard and not the character printed on it,
// so bindings keep their position across layouts. Runs that are consecutive in both enums are
// mapped by offset and the rest one by one.
Key keyFromScancode(SDL_Scancode sc) {
    // SDL_SCANCODE_C lies 2 past SDL_SCANCODE_A, so it becomes Key::A + 2, which is Key::C. This
    // holds only while the letters stay consecutive in Key.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    }
    // SDL places 0 after 9, while Key places Digit0 before Digit1. The offset therefore works for
    // 1 to 9 only, and 0 has its own case below.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
    }
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    }
    // The keypad digits have the same order as the main row, so KP_0 is also handled apart.
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    }
    switch (sc) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_AC_BACK:
            return Key::Escape; // a phone's back button
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_GRAVE:
            return Key::Backquote;
        case SDL_SCANCODE_KP_ENTER:
            return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS:
            return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS:
            return Key::KeypadMinus;
        // keyEvent() drops Key::None, so a key without an entry here produces no event.
        default:
            return Key::None;
    }
}

// SDL numbers buttons 1 left, 2 middle, 3 right; the game counts 0 left, 1 right, 2 middle.
int mouseButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        // Mice may have more than five buttons; mouseEvent() ignores those that get -1.
        default:
            return -1;
    }
}

// Translates axis by axis rather than casting, so GamepadAxis need not share SDL's numbering. An
// axis without a counterpart gives -1 and controllerEvent() drops it.
int gamepadAxisIndex(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return static_cast<int>(GamepadAxis::LeftX);
        case SDL_CONTROLLER_AXIS_LEFTY:
            return static_cast<int>(GamepadAxis::LeftY);
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return static_cast<int>(GamepadAxis::RightX);
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return static_cast<int>(GamepadAxis::RightY);
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return static_cast<int>(GamepadAxis::LeftTrigger);
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return static_cast<int>(GamepadAxis::RightTrigger);
        default:
            return -1;
    }
}

// Works like gamepadAxisIndex(). Buttons not listed, such as the guide button, give -1 and cause
// no event.
int gamepadButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return static_cast<int>(GamepadButton::A);
        case SDL_CONTROLLER_BUTTON_B:
            return static_cast<int>(GamepadButton::B);
        case SDL_CONTROLLER_BUTTON_X:
            return static_cast<int>(GamepadButton::X);
        case SDL_CONTROLLER_BUTTON_Y:
            return static_cast<int>(GamepadButton::Y);
        case SDL_CONTROLLER_BUTTON_BACK:
            return static_cast<int>(GamepadButton::Back);
        case SDL_CONTROLLER_BUTTON_START:
            return static_cast<int>(GamepadButton::Start);
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return static_cast<int>(GamepadButton::LeftShoulder);
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return static_cast<int>(GamepadButton::RightShoulder);
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return static_cast<int>(GamepadButton::LeftStick);
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return static_cast<int>(GamepadButton::RightStick);
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return static_cast<int>(GamepadButton::DpadUp);
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return static_cast<int>(GamepadButton::DpadDown);
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return static_cast<int>(GamepadButton::DpadLeft);
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return static_cast<int>(GamepadButton::DpadRight);
        default:
            return -1;
    }
}

} // namespace

// Keeps the SDL types out of the shared header. The handlers below append to the caller's list and
// never clear it, so events keep the order in which SDL delivered them.
struct SdlInput::Impl {
    // The open pads by instance id. Each handle kept here is owned: close() releases it on
    // unplugging, and the destructor releases what is left.
    std::unordered_map<SDL_JoystickID, SDL_GameController*> controllers;
    // True only if this object started the controller subsystem, and so has to shut it down.
    bool controllerSubsystem = false;
    bool relativeErrorLogged = false;
    // The last known window size, from a size event or from fingerPixels(), which falls back on it
    // when a finger's window cannot be looked up.
    int windowWidth = 0;
    int windowHeight = 0;

    void open(int deviceIndex, std::vector<InputEvent>& out) {
        SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
        if (!pad) {
            log::error(cat("Input: could not open game controller ", deviceIndex, ": ", SDL_GetError()));
            return;
        }
        // The device index is only a position in SDL's current list and shifts as pads come and
        // go. The instance id stays with the pad while it is connected, so it serves as the key.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // emplace fails when the id is already present. The second open only raised SDL's
        // reference count, so closing once undoes that and leaves the stored handle usable, with
        // no second connected event.
        if (!controllers.emplace(id, pad).second) {
            SDL_GameControllerClose(pad); // already open: SDL reports pads present at start twice
            return;
        }
        // SDL returns null for a pad it has no name for.
        const char* name = SDL_GameControllerName(pad);
        log::info(cat("Input: game controller connected: ", name ? name : "unnamed"));
        out.push_back({.type = InputEvent::Type::GamepadConnected, .down = true});
    }

    void close(SDL_JoystickID id, std::vector<InputEvent>& out) {
        auto it = controllers.find(id);
        // An id that was never stored, for example because opening the pad failed, is ignored.
        if (it == controllers.end()) {
            return;
        }
        SDL_GameControllerClose(it->second);
        controllers.erase(it);
        log::info("Input: game controller disconnected");
        // Tells whether any pad remains, so the erase must come first. With two pads, unplugging
        // one sends down = true and unplugging the second sends false.
        out.push_back({.type = InputEvent::Type::GamepadConnected, .down = !controllers.empty()});
    }

    // One SDL event to what it means to the game, by family; events the game does not use add nothing.
    void translate(const SDL_Event& ev, std::vector<InputEvent>& out) {
        // The handlers rely on this grouping: several treat whatever they do not test for as the
        // last type of their family. A type added here also needs a branch in its handler.
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERFOREGROUND:
            case SDL_WINDOWEVENT:
                appEvent(ev, out);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyEvent(ev.key, out);
                break;
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEWHEEL:
                mouseEvent(ev, out);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                fingerEvent(ev.tfinger, out);
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
            case SDL_CONTROLLERAXISMOTION:
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                controllerEvent(ev, out);
                break;
            default:
                break;
        }
    }

    // Quitting, the app going to the background and back, the window's focus, minimising and size.
    void appEvent(const SDL_Event& ev, std::vector<InputEvent>& out) {
        using T = InputEvent::Type;
        if (ev.type == SDL_QUIT) {
            out.push_back({.type = T::Quit});
            return;
        }
        // Besides quit and window events only the two app events arrive here, so one that is not
        // going to the background is the return to the foreground.
        if (ev.type != SDL_WINDOWEVENT) {
            out.push_back({.type = T::Minimized, .down = ev.type == SDL_APP_WILLENTERBACKGROUND});
            return;
        }
        switch (ev.window.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.push_back({.type = T::Focus, .down = ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED});
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_RESTORED:
                out.push_back({.type = T::Minimized, .down = ev.window.event == SDL_WINDOWEVENT_MINIMIZED});
                break;
            // SDL sends this for every size change, also those made by the program itself, while
            // SDL_WINDOWEVENT_RESIZED covers only changes from outside.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                windowWidth = ev.window.data1;
                windowHeight = ev.window.data2;
                out.push_back({.type = T::Resize,
                               .x = static_cast<float>(ev.window.data1),
                               .y = static_cast<float>(ev.window.data2)});
                break;
            default:
                break;
        }
    }

    // A key pressed or released; the keyboard's own repeats are not presses.
    static void keyEvent(const SDL_KeyboardEvent& key, std::vector<InputEvent>& out) {
        // Without this check a key held down would send a fresh press at the keyboard's repeat
        // rate.
        if (key.repeat != 0) {
            return;
        }
        if (const Key k = keyFromScancode(key.keysym.scancode); k != Key::None) {
            out.push_back({.type = InputEvent::Type::Key,
                           .down = key.type == SDL_KEYDOWN,
                           .code = static_cast<int>(k)});
        }
    }

    // Pointer motion, buttons and the wheel. A mouse event SDL made up from a finger says so.
    static void mouseEvent(const SDL_Event& ev, std::vector<InputEvent>& out) {
        using T = InputEvent::Type;
        if (ev.type == SDL_MOUSEMOTION) {
            // Position and motion are both sent because relative mode keeps reporting motion when
            // the pointer can go no further.
            out.push_back({.type = T::MouseMotion,
                           .hasPosition = true,
                           .fromTouch = ev.motion.which == SDL_TOUCH_MOUSEID,
                           .x = static_cast<float>(ev.motion.x),
                           .y = static_cast<float>(ev.motion.y),
                           .dx = static_cast<float>(ev.motion.xrel),
                           .dy = static_cast<float>(ev.motion.yrel)});
        } else if (ev.type == SDL_MOUSEWHEEL) {
            // With reversed ("natural") scrolling SDL marks the event as flipped and its sign is
            // inverted. Multiplying by -1 restores the event's convention: a flipped -1 becomes
            // +1, away from the user. preciseY also keeps fractions of a notch.
            const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.push_back({.type = T::Wheel, .dy = ev.wheel.preciseY * flip});
        } else if (const int b = mouseButtonIndex(ev.button.button); b >= 0) {
            // Only button presses and releases are left at this point, since translate() sends
            // nothing else here.
            out.push_back({.type = T::MouseButton,
                           .down = ev.type == SDL_MOUSEBUTTONDOWN,
                           .hasPosition = true,
                           .fromTouch = ev.button.which == SDL_TOUCH_MOUSEID,
                           .code = b,
                           .x = static_cast<float>(ev.button.x),
                           .y = static_cast<float>(ev.button.y)});
        }
    }

    // A finger on a touch screen, in window pixels.
    void fingerEvent(const SDL_TouchFingerEvent& finger, std::vector<InputEvent>& out) {
        // The two made-up kinds are treated differently: a finger made from the mouse is dropped
        // here, while a mouse event made from a finger is passed on with fromTouch set.
        if (finger.touchId == SDL_MOUSE_TOUCHID) {
            return; // made up from the mouse, which already reports itself
        }
        // translate() lets only three finger types through, so what is neither down nor up is a
        // move.
        const TouchPhase phase = finger.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : finger.type == SDL_FINGERUP ? TouchPhase::Ended
                                                               : TouchPhase::Moved;
        const glm::vec2 p = fingerPixels(finger);
        out.push_back({.type = InputEvent::Type::Touch,
                       .code = static_cast<int>(phase),
                       .x = p.x,
                       .y = p.y,
                       .id = finger.fingerId});
    }

    // Pads plugged in and out, their sticks and triggers (in [-1, 1]) and their buttons.
    void controllerEvent(const SDL_Event& ev, std::vector<InputEvent>& out) {
        using T = InputEvent::Type;
        switch (ev.type) {
            case SDL_CONTROLLERDEVICEADDED:
                // For an added pad `which` is a device index, but for a removed one below it is an
                // instance id. That is why open() looks up the id itself and close() can search by
                // it directly.
                open(ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                close(ev.cdevice.which, out);
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (const int a = gamepadAxisIndex(ev.caxis.axis); a >= 0) {
                    // SDL's range is -32768 to 32767. Dividing by 32767 makes the upper end
                    // exactly 1, and max() trims the lower end, which would be about -1.00003.
                    // Triggers report 0 to 32767 and so end up in 0 to 1.
                    const float v = std::max(static_cast<float>(ev.caxis.value) / 32767.0f, -1.0f);
                    out.push_back({.type = T::GamepadAxis, .code = a, .x = v});
                }
                break;
            // Only the two button types can reach this branch.
            default:
                if (const int b = gamepadButtonIndex(ev.cbutton.button); b >= 0) {
                    out.push_back(
                        {.type = T::GamepadButton, .down = ev.type == SDL_CONTROLLERBUTTONDOWN, .code = b});
                }
                break;
        }
    }

    // Fingers come in [0, 1] of the window; the game wants pixels like the mouse.
    glm::vec2 fingerPixels(const SDL_TouchFingerEvent& f) {
        // Asks for the size on every finger event, so a touch that arrives before the size event
        // is still scaled correctly. In a window 1280 wide, x = 0.25 becomes 320.
        if (SDL_Window* w = SDL_GetWindowFromID(f.windowID)) {
            SDL_GetWindowSize(w, &windowWidth, &windowHeight);
        }
        return {f.x * static_cast<float>(windowWidth), f.y * static_cast<float>(windowHeight)};
    }
};

// Pads already plugged in are not opened here. SDL announces them as added devices, and open()
// handles them when pump() reads those events.
SdlInput::SdlInput() : m_impl(std::make_unique<Impl>()) {
    // If other code has already started the subsystem, controllerSubsystem stays false and the
    // destructor leaves it running. A failed start is only logged, because keyboard, mouse and
    // touch work without it.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            m_impl->controllerSubsystem = true;
        } else {
            log::info(cat("Input: no game controller support: ", SDL_GetError()));
        }
    }
}

SdlInput::~SdlInput() {
    // The program may already have shut SDL down, and the controllers with it.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        return;
    }
    // The pads must be closed before the subsystem that owns them is shut down.
    for (auto& [id, pad] : m_impl->controllers) {
        SDL_GameControllerClose(pad);
    }
    if (m_impl->controllerSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlInput::videoActive() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SdlInput::setRelativeMouse(bool on) {
    // SDL returns 0 on success and a negative value when relative mode is not supported.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) {
        return true;
    }
    if (!m_impl->relativeErrorLogged) {
        // Never reset, so later refusals are silent in the log but still return false.
        m_impl->relativeErrorLogged = true;
        log::error(cat("Input: pointer lock refused: ", SDL_GetError()));
    }
    return false;
}

bool SdlInput::rumble(float low, float high, int milliseconds) {
    bool any = false;
    // The SDL call stands to the left of || so that every pad gets the command; with `any` first,
    // the loop would skip the rest after one success. SDL returns 0 for success. low and high must
    // lie in 0 to 1 to fit 16 bits, which Input::rumble() ensures: 0.5 becomes 32767.
    for (auto& [id, pad] : m_impl->controllers) {
        // A pad without motors says no; that is not an error worth reporting.
        any = SDL_GameControllerRumble(pad, static_cast<Uint16>(low * 0xFFFF),
                                       static_cast<Uint16>(high * 0xFFFF),
                                       static_cast<Uint32>(milliseconds)) == 0 ||
              any;
    }
    return any;
}

// Drains the queue and appends to `out` without clearing it. SDL requires polling on the thread
// that initialised video.
void SdlInput::pump(std::vector<InputEvent>& out) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        m_impl->translate(ev, out);
    }
}

} // namespace eng::input_detail

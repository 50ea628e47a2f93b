// Key: the keyboard keys the game can ask about, named by their place on a US layout, and the mouse
// buttons, so that a key binding can name either.
//
// Keys are physical positions (scancodes), so WASD movement stays under the same fingers on any
// keyboard layout. MouseLeft..MouseForward are held while the mouse button of that index (0..4) is.
// Key::None is never pressed; Key::Count is the number of keys, not a key.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class Key : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    Insert,
    Home,
    End,
    PageUp,
    PageDown,
    Up,
    Down,
    Left,
    Right,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equals,
    LeftBracket,
    RightBracket,
    Semicolon,
    Quote,
    Comma,
    Period,
    Slash,
    Backslash,
    Backquote,
    Keypad0,
    Keypad1,
    Keypad2,
    Keypad3,
    Keypad4,
    Keypad5,
    Keypad6,
    Keypad7,
    Keypad8,
    Keypad9,
    KeypadEnter,
    KeypadPlus,
    KeypadMinus,
    MouseLeft,
    MouseRight,
    MouseMiddle,
    MouseBack,
    MouseForward,
    Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

inline constexpr bool isMouseKey(Key key) {
    return key >= Key::MouseLeft && key <= Key::MouseForward;
}
// The mouse button index (0 left .. 4 forward) of a mouse key.
inline constexpr int mouseButtonOf(Key key) {
    return static_cast<int>(key) - static_cast<int>(Key::MouseLeft);
}

// "A", "Digit1", "LeftShift", "MouseLeft", ... as settings files and logs name them; "None" for
// anything out of range.
std::string_view keyName(Key key);
// The key of a name given by keyName; nothing for an unknown name or "None".
std::optional<Key> keyFromName(std::string_view name);
// What the player reads on a control: "W", "1", "Left Shift", "Left Mouse"; "-" for Key::None.
std::string_view keyLabel(Key key);

} // namespace eng

/*
 * Turns keys into text and back. One table, indexed by the value of Key, gives each key its
 * identifier: keyName() reads it directly and keyFromName() searches it, so the two undo each
 * other for every key but None. A second, shorter table holds display texts where these differ
 * from the identifier, and keyLabel() falls back to keyName() for the rest. Labels are for showing
 * only, as nothing here reads them back.
 */
#include "engine/input/key.h"

#include <array>

namespace eng {
namespace {

// The position is the key's value, so the order must match the enum exactly: "A" at 1, "Digit0" at
// 27. A missing name would shift those after it and leave an empty one at the end, without a
// compile error.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Digit0",
    "Digit1",
    "Digit2",
    "Digit3",
    "Digit4",
    "Digit5",
    "Digit6",
    "Digit7",
    "Digit8",
    "Digit9",
    "Space",
    "Return",
    "Escape",
    "Tab",
    "Backspace",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Up",
    "Down",
    "Left",
    "Right",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Minus",
    "Equals",
    "LeftBracket",
    "RightBracket",
    "Semicolon",
    "Quote",
    "Comma",
    "Period",
    "Slash",
    "Backslash",
    "Backquote",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadEnter",
    "KeypadPlus",
    "KeypadMinus",
    "MouseLeft",
    "MouseRight",
    "MouseMiddle",
    "MouseBack",
    "MouseForward",
};

// Labels that are not the name itself; the letters, F-keys and the rest read as they are named.
struct KeyLabel {
    Key key;
    std::string_view label;
};
// Labels need not be unique: None and Minus both show "-".
constexpr KeyLabel kLabels[] = {
    {Key::None, "-"},
    {Key::Digit0, "0"},
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::Digit4, "4"},
    {Key::Digit5, "5"},
    {Key::Digit6, "6"},
    {Key::Digit7, "7"},
    {Key::Digit8, "8"},
    {Key::Digit9, "9"},
    {Key::PageUp, "Page Up"},
    {Key::PageDown, "Page Down"},
    {Key::LeftShift, "Left Shift"},
    {Key::RightShift, "Right Shift"},
    {Key::LeftControl, "Left Ctrl"},
    {Key::RightControl, "Right Ctrl"},
    {Key::LeftAlt, "Left Alt"},
    {Key::RightAlt, "Right Alt"},
    {Key::Minus, "-"},
    {Key::Equals, "="},
    {Key::LeftBracket, "["},
    {Key::RightBracket, "]"},
    {Key::Semicolon, ";"},
    {Key::Quote, "'"},
    {Key::Comma, ","},
    {Key::Period, "."},
    {Key::Slash, "/"},
    {Key::Backslash, "\\"},
    {Key::Backquote, "`"},
    {Key::Keypad0, "Num 0"},
    {Key::Keypad1, "Num 1"},
    {Key::Keypad2, "Num 2"},
    {Key::Keypad3, "Num 3"},
    {Key::Keypad4, "Num 4"},
    {Key::Keypad5, "Num 5"},
    {Key::Keypad6, "Num 6"},
    {Key::Keypad7, "Num 7"},
    {Key::Keypad8, "Num 8"},
    {Key::Keypad9, "Num 9"},
    {Key::KeypadEnter, "Num Enter"},
    {Key::KeypadPlus, "Num +"},
    {Key::KeypadMinus, "Num -"},
    {Key::MouseLeft, "Left Mouse"},
    {Key::MouseRight, "Right Mouse"},
    {Key::MouseMiddle, "Middle Mouse"},
    {Key::MouseBack, "Mouse Back"},
    {Key::MouseForward, "Mouse Forward"},
};

} // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    // A value outside the table, such as one cast from a bad number, reads as "None".
    return i < kKeyNames.size() ? kKeyNames[i] : kKeyNames[0];
}

std::optional<Key> keyFromName(std::string_view name) {
    // Starts at 1, so "None" gives nullopt like an unknown name. The match is exact, including
    // case: "space" finds nothing.
    for (std::size_t i = 1; i < kKeyNames.size(); ++i) {
        if (kKeyNames[i] == name) {
            return static_cast<Key>(i);
        }
    }
    return std::nullopt;
}

std::string_view keyLabel(Key key) {
    for (const KeyLabel& l : kLabels) {
        if (l.key == key) {
            return l.label;
        }
    }
    // No entry means that the name already reads well, as with "F5" or "Space".
    return keyName(key);
}

} // namespace eng

// KeyBindings: which keys (and mouse buttons) drive each player action.
//
// Every action has two slots, a main key and an alternative (WASD and the arrows, for instance); either
// may be Key::None. The input system reads its axes and virtual buttons through the live bindings, so
// nothing else names a key for an action. One key drives at most one action: binding a key that another
// action (or the other slot of the same action) holds swaps the two, so the action that lost the key
// gets the one it replaced and no press is ever lost or doubled.
//
// Escape and F11 are reserved (back, pause, cancel and the fullscreen toggle) and cannot be bound.
// Value type; no threading concerns.
#pragma once

#include "engine/input/key.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace eng {

enum class Action : std::uint8_t {
    MoveForward,
    MoveBack,
    MoveLeft,
    MoveRight,
    Fire,
    Scope,
    Climb,   // the drone goes up
    Descend, // the drone goes down
    Use,     // get in or out of the jeep
    Count
};

inline constexpr int kActionCount = static_cast<int>(Action::Count);
inline constexpr int kBindingSlots = 2; // 0 the main key, 1 the alternative

struct ActionInfo {
    Action action;
    std::string_view name;  // as settings files name it: "MoveForward"
    std::string_view label; // what the player reads: "Move forward"
    std::array<Key, kBindingSlots> defaults;
};

// The actions in the order a controls panel lists them.
const std::array<ActionInfo, kActionCount>& actionTable();
const ActionInfo& actionInfo(Action action);
std::optional<Action> actionFromName(std::string_view name);

// True for the keys no action may take.
bool reservedKey(Key key);

class KeyBindings {
public:
    // The game's own keys.
    KeyBindings();

    // slot in [0, kBindingSlots).
    Key key(Action action, int slot) const;
    bool bound(Action action, Key key) const;
    // The action and slot that hold key, if any (Key::None is held by nobody).
    struct Place {
        Action action;
        int slot;
    };
    std::optional<Place> find(Key key) const;

    // Puts key in the slot. A key held elsewhere is swapped: its old place gets the slot's previous
    // key, and that place is returned. Binding Key::None clears the slot. A reserved key is refused
    // (false, nothing changes).
    struct BindResult {
        bool accepted = false;
        std::optional<Place> swapped; // the place that gave up the key
    };
    BindResult bind(Action action, int slot, Key key);

    bool operator==(const KeyBindings&) const = default;

private:
    std::array<std::array<Key, kBindingSlots>, kActionCount> m_keys{};
};

} // namespace eng

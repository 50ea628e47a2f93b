/*
 * Keeps one fixed table of actions with their names, labels and default keys, and a per-object
 * grid of bound keys indexed by action and slot. A new KeyBindings copies the defaults from the
 * table; queries read the grid, and bind changes it while keeping each key in at most one place.
 */
#include "engine/input/key_bindings.h"

#include <cassert>

namespace eng {
namespace {

// Rows must follow the order of the Action enum, because actionInfo indexes the table by the
// enum's value. No key may appear twice, since find stops at the first match.
constexpr std::array<ActionInfo, kActionCount> kActions = {{
    {Action::MoveForward, "MoveForward", "Move forward", {Key::W, Key::Up}},
    {Action::MoveBack, "MoveBack", "Move back", {Key::S, Key::Down}},
    {Action::MoveLeft, "MoveLeft", "Move left", {Key::A, Key::Left}},
    {Action::MoveRight, "MoveRight", "Move right", {Key::D, Key::Right}},
    {Action::Fire, "Fire", "Fire", {Key::MouseLeft, Key::None}},
    {Action::Scope, "Scope", "Scope", {Key::MouseRight, Key::None}},
    {Action::Climb, "Climb", "Drone up", {Key::Space, Key::E}},
    {Action::Descend, "Descend", "Drone down", {Key::LeftShift, Key::Q}},
    {Action::Use, "Use", "Get in / out", {Key::F, Key::None}},
}};

std::size_t index(Action action) {
    assert(static_cast<int>(action) < kActionCount && "not an action");
    return static_cast<std::size_t>(action);
}

std::size_t slotIndex(int slot) {
    assert(slot >= 0 && slot < kBindingSlots && "binding slot out of range");
    return static_cast<std::size_t>(slot);
}

} // namespace

const std::array<ActionInfo, kActionCount>& actionTable() {
    return kActions;
}

const ActionInfo& actionInfo(Action action) {
    return kActions[index(action)];
}

std::optional<Action> actionFromName(std::string_view name) {
    for (const ActionInfo& info : kActions) {
        if (info.name == name) {
            return info.action;
        }
    }
    return std::nullopt;
}

bool reservedKey(Key key) {
    return key == Key::Escape || key == Key::F11;
}

KeyBindings::KeyBindings() {
    for (const ActionInfo& info : kActions) {
        m_keys[index(info.action)] = info.defaults;
    }
}

Key KeyBindings::key(Action action, int slot) const {
    return m_keys[index(action)][slotIndex(slot)];
}

bool KeyBindings::bound(Action action, Key key) const {
    // Empty slots store Key::None, so without this test an action with a free slot would count as
    // bound to it.
    if (key == Key::None) {
        return false;
    }
    for (Key k : m_keys[index(action)]) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

std::optional<KeyBindings::Place> KeyBindings::find(Key key) const {
    if (key == Key::None) {
        return std::nullopt;
    }
    for (int a = 0; a < kActionCount; ++a) {
        for (int s = 0; s < kBindingSlots; ++s) {
            if (m_keys[static_cast<std::size_t>(a)][static_cast<std::size_t>(s)] == key) {
                return Place{static_cast<Action>(a), s};
            }
        }
    }
    return std::nullopt;
}

KeyBindings::BindResult KeyBindings::bind(Action action, int slot, Key key) {
    BindResult result;
    if (reservedKey(key) || key >= Key::Count) {
        return result;
    }
    result.accepted = true;
    Key& target = m_keys[index(action)][slotIndex(slot)];
    // Without this early return, find would report the slot itself as the holder and bind would
    // claim a swap.
    if (target == key) {
        return result;
    }
    // Binding E to Fire's slot 0 finds Climb's slot 1, which receives MouseLeft before Fire takes
    // E. Key::None has no holder, so it just clears the slot.
    if (const std::optional<Place> holder = find(key)) {
        m_keys[index(holder->action)][slotIndex(holder->slot)] = target;
        result.swapped = holder;
    }
    target = key;
    return result;
}

} // namespace eng

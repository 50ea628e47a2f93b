// The player's key bindings: one key drives one action, and rebinding a taken key swaps it.
#include "engine/input/key_bindings.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using eng::Action;
using eng::Key;
using eng::KeyBindings;

TEST(KeyBindings, DefaultsGiveEveryActionItsOwnKeys) {
    const KeyBindings bindings;
    // One set spans the actions and their slots, so a key used twice is caught whether the clash
    // is between two actions or inside one.
    std::set<Key> seen;
    for (const eng::ActionInfo& info : eng::actionTable()) {
        SCOPED_TRACE(std::string(info.name));
        EXPECT_EQ(eng::actionFromName(info.name), info.action);
        // Slot 0 must hold a key, while the further slots may be empty. That is why the loop below
        // skips None: two empty slots would otherwise count as a duplicate.
        EXPECT_NE(bindings.key(info.action, 0), Key::None) << "every action works out of the box";
        for (int slot = 0; slot < eng::kBindingSlots; ++slot) {
            const Key key = bindings.key(info.action, slot);
            EXPECT_FALSE(eng::reservedKey(key));
            if (key != Key::None) {
                EXPECT_TRUE(seen.insert(key).second) << eng::keyName(key) << " drives two actions";
            }
        }
    }
    // An unknown name reads as no action, not as some default one.
    EXPECT_EQ(eng::actionFromName("Jump"), std::nullopt);
}

TEST(KeyBindings, BindingATakenKeySwapsIt) {
    // swappedSlot and swappedGets are read only when swappedFrom is set, so in the free-key row
    // they are just filler.
    struct Case {
        const char* what;
        Action action;
        int slot;
        Key key;
        Key nowHere;                       // the slot afterwards
        std::optional<Action> swappedFrom; // who gave the key up
        int swappedSlot;
        Key swappedGets; // what the other place holds afterwards
    };
    // The rows lean on the default bindings. In the first, MoveBack holds S and MoveForward holds
    // W; binding W to MoveBack passes S to MoveForward, so neither action loses its key.
    const Case cases[] = {
        {"another action's main key", Action::MoveBack, 0, Key::W, Key::W, Action::MoveForward, 0, Key::S},
        {"another action's alternative", Action::Fire, 0, Key::E, Key::E, Action::Climb, 1, Key::MouseLeft},
        {"the same action's other slot", Action::MoveLeft, 0, Key::Left, Key::Left, Action::MoveLeft, 1,
         Key::A},
        {"an empty slot takes a key", Action::Scope, 1, Key::Q, Key::Q, Action::Descend, 1, Key::None},
        {"a free key", Action::MoveForward, 0, Key::I, Key::I, std::nullopt, 0, Key::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh defaults for each row, so that one swap can't disturb the next.
        KeyBindings bindings;
        const KeyBindings::BindResult result = bindings.bind(c.action, c.slot, c.key);
        EXPECT_TRUE(result.accepted);
        EXPECT_EQ(bindings.key(c.action, c.slot), c.nowHere);
        if (!c.swappedFrom) {
            EXPECT_FALSE(result.swapped);
            continue;
        }
        ASSERT_TRUE(result.swapped);
        EXPECT_EQ(result.swapped->action, *c.swappedFrom);
        EXPECT_EQ(result.swapped->slot, c.swappedSlot);
        EXPECT_EQ(bindings.key(*c.swappedFrom, c.swappedSlot), c.swappedGets);
        EXPECT_EQ(bindings.find(c.key)->action, c.action) << "the key drives only its new action";
    }
}

TEST(KeyBindings, ReservedKeysAreRefusedAndNoneClears) {
    KeyBindings bindings;
    for (Key reserved : {Key::Escape, Key::F11}) {
        EXPECT_FALSE(bindings.bind(Action::Fire, 0, reserved).accepted);
    }
    // This comparison with the defaults has to come before the clearing below, which does change
    // the bindings.
    EXPECT_EQ(bindings, KeyBindings{}) << "a refused key changes nothing";
    EXPECT_TRUE(bindings.bind(Action::Climb, 1, Key::None).accepted);
    EXPECT_EQ(bindings.key(Action::Climb, 1), Key::None);
    // Climb's second slot was the one place that held E, so clearing it leaves the key without an
    // action.
    EXPECT_EQ(bindings.find(Key::E), std::nullopt);
    EXPECT_EQ(bindings.find(Key::None), std::nullopt) << "an empty slot is not a key";
    // Climb's second slot is already empty here. If None were treated as a taken key, Descend's Q
    // would move over to Climb, which the last check rules out.
    EXPECT_TRUE(bindings.bind(Action::Descend, 1, Key::None).accepted) << "two empty slots do not swap";
    EXPECT_EQ(bindings.key(Action::Descend, 1), Key::None);
    EXPECT_EQ(bindings.key(Action::Climb, 1), Key::None);
}

TEST(KeyNames, RoundTripAndRead) {
    // Starts at 1 to leave value 0 out: the name "None" must not read back as a key, as checked
    // below.
    for (int k = 1; k < eng::kKeyCount; ++k) {
        const auto key = static_cast<Key>(k);
        EXPECT_EQ(eng::keyFromName(eng::keyName(key)), key);
        EXPECT_FALSE(eng::keyLabel(key).empty());
    }
    EXPECT_EQ(eng::keyFromName("None"), std::nullopt);
    EXPECT_EQ(eng::keyFromName("Mouse1"), std::nullopt);
    EXPECT_EQ(eng::keyLabel(Key::LeftShift), "Left Shift");
    EXPECT_EQ(eng::keyLabel(Key::MouseLeft), "Left Mouse");
    EXPECT_EQ(eng::keyLabel(Key::None), "-");
}

} // namespace

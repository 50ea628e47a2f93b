/*
 * Edits the desktop settings by copying PlayerSettings::current(), changing the copy and handing
 * it to PlayerSettings::change, then redrawing the captions from the current settings. Steps, the
 * invert toggle, the reset and a finished rebinding all take this path. Rebinding adds a state,
 * m_waiting: StartRebind sets it, update watches for a key while it is set, and finishRebind or
 * CancelRebind clears it. Steps and the toggle are ignored during the wait.
 */
#include "menu/controls_menu.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/ui_text.h"
#include "menu/player_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace game {
namespace {

constexpr float kStep = 0.1f;
// Sensitivities stop at a tenth rather than zero, so stepping down cannot switch looking around
// off.
constexpr float kMinFactor = 0.1f;
constexpr float kMaxFactor = 5.0f;

bool isVolume(ControlsMenu::Setting s) {
    return s == ControlsMenu::Setting::MasterVolume || s == ControlsMenu::Setting::MusicVolume ||
           s == ControlsMenu::Setting::EffectsVolume;
}

// The setting as the panel shows and steps it: volumes as they are, the mouse relative to the default.
float shown(const DesktopSettings& d, ControlsMenu::Setting s) {
    switch (s) {
        case ControlsMenu::Setting::MasterVolume:
            return d.masterVolume;
        case ControlsMenu::Setting::MusicVolume:
            return d.musicVolume;
        case ControlsMenu::Setting::EffectsVolume:
            return d.effectsVolume;
        case ControlsMenu::Setting::MouseSensitivity:
            return d.mouseSensitivity / eng::Input::kDefaultMouseSensitivity;
        case ControlsMenu::Setting::ScopeSensitivity:
            return d.scopeSensitivity;
        // Count is not a real setting; it shares the gamepad's case here, in store and in
        // settingCaption, so the three stay matched.
        case ControlsMenu::Setting::GamepadSensitivity:
        case ControlsMenu::Setting::Count:
            break;
    }
    return d.gamepadSensitivity;
}

// The inverse of shown: a mouse factor of 1.5 is stored as 1.5 times the default sensitivity. A
// change of unit in one function must be made in the other too.
void store(DesktopSettings& d, ControlsMenu::Setting s, float v) {
    switch (s) {
        case ControlsMenu::Setting::MasterVolume:
            d.masterVolume = v;
            break;
        case ControlsMenu::Setting::MusicVolume:
            d.musicVolume = v;
            break;
        case ControlsMenu::Setting::EffectsVolume:
            d.effectsVolume = v;
            break;
        case ControlsMenu::Setting::MouseSensitivity:
            d.mouseSensitivity = v * eng::Input::kDefaultMouseSensitivity;
            break;
        case ControlsMenu::Setting::ScopeSensitivity:
            d.scopeSensitivity = v;
            break;
        case ControlsMenu::Setting::GamepadSensitivity:
        case ControlsMenu::Setting::Count:
            d.gamepadSensitivity = v;
            break;
    }
}

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // toupper is undefined for negative values other than EOF, so the char goes through
        // unsigned char first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

std::string slotName(int slot) {
    return slot == 0 ? "main key" : "alternative";
}

} // namespace

std::string_view ControlsMenu::settingCaption(Setting setting) {
    switch (setting) {
        case Setting::MasterVolume:
            return "MASTER VOLUME";
        case Setting::MusicVolume:
            return "MUSIC VOLUME";
        case Setting::EffectsVolume:
            return "EFFECTS VOLUME";
        case Setting::MouseSensitivity:
            return "MOUSE SENSITIVITY";
        case Setting::ScopeSensitivity:
            return "SCOPE SENSITIVITY";
        case Setting::GamepadSensitivity:
        case Setting::Count:
            break;
    }
    return "GAMEPAD SENSITIVITY";
}

std::string ControlsMenu::valueText(Setting setting, float value) {
    char text[16];
    if (isVolume(setting)) {
        // Rounded to the nearest whole percent: 0.296 shows as "30%".
        std::snprintf(text, sizeof text, "%d%%", static_cast<int>(std::lround(value * 100.0f)));
    } else {
        std::snprintf(text, sizeof text, "%.1fx", static_cast<double>(value));
    }
    return text;
}

void ControlsMenu::Open() {
    gameObject().setActive(true);
    refresh();
}

void ControlsMenu::Close() {
    // Clears the wait and hides the prompt, so the panel does not come back with a rebinding still
    // pending.
    CancelRebind();
    gameObject().setActive(false);
}

void ControlsMenu::Step(Setting setting, int direction) {
    if (rebinding()) {
        return;
    }
    DesktopSettings changed = PlayerSettings::current();
    const float low = isVolume(setting) ? 0.0f : kMinFactor;
    const float high = isVolume(setting) ? 1.0f : kMaxFactor;
    // Whole tenths, so that a value from a hand-edited file falls onto the steps.
    const float tenths = std::round(shown(changed, setting) / kStep) + static_cast<float>(direction);
    // A volume of 0.83 rounds to 8 tenths, so +1 gives 0.9. At 1.0 a further +1 gives 1.1, which
    // is clamped back to 1.0.
    store(changed, setting, std::clamp(tenths * kStep, low, high));
    // The old notice is cleared before the change, so that a save error written afterwards stays
    // visible.
    say("");
    if (auto error = PlayerSettings::change(changed)) {
        say("Not saved: " + *error);
    }
    refresh();
}

void ControlsMenu::ToggleInvertY() {
    if (rebinding()) {
        return;
    }
    DesktopSettings changed = PlayerSettings::current();
    changed.invertY = !changed.invertY;
    say("");
    if (auto error = PlayerSettings::change(changed)) {
        say("Not saved: " + *error);
    }
    refresh();
}

void ControlsMenu::StartRebind(eng::Action action, int slot) {
    // A slot or action outside the tables is refused here, before it can reach the bindings in
    // finishRebind.
    if (slot < 0 || slot >= eng::kBindingSlots || static_cast<int>(action) >= eng::kActionCount) {
        return;
    }
    // Replaces a wait already running, so the latest request decides the slot. The frame number
    // lets update tell the starting press from the answer.
    m_waiting = Waiting{action, slot, eng::Time::frameCount()};
    if (eng::Text* t = promptText.get()) {
        t->setText(eng::cat("for ", upper(eng::actionInfo(action).label), " (", slotName(slot), ")"));
    }
    if (eng::GameObject* p = prompt.get()) {
        p->setActive(true);
    }
}

void ControlsMenu::CancelRebind() {
    // Harmless when nothing is waiting, which is why Close, ResetControls and onDisable call it
    // without checking.
    m_waiting.reset();
    if (eng::GameObject* p = prompt.get()) {
        p->setActive(false);
    }
}

void ControlsMenu::ResetControls() {
    CancelRebind();
    const DesktopSettings defaults;
    // Starts from the current settings and copies only the fields this panel owns; the others keep
    // their values. A new control on the panel needs its own line below.
    DesktopSettings changed = PlayerSettings::current();
    changed.masterVolume = defaults.masterVolume;
    changed.musicVolume = defaults.musicVolume;
    changed.effectsVolume = defaults.effectsVolume;
    changed.mouseSensitivity = defaults.mouseSensitivity;
    changed.invertY = defaults.invertY;
    changed.scopeSensitivity = defaults.scopeSensitivity;
    changed.gamepadSensitivity = defaults.gamepadSensitivity;
    changed.keyBindings = defaults.keyBindings;
    // Written before the change, so a failed save replaces it with the reason.
    say("The game's own controls are back.");
    if (auto error = PlayerSettings::change(changed)) {
        say("Not saved: " + *error);
    }
    refresh();
}

void ControlsMenu::onEnable() {
    refresh();
}

void ControlsMenu::onDisable() {
    // Covers the panel being hidden by something other than Close.
    CancelRebind();
}

void ControlsMenu::update() {
    if (!m_waiting) {
        return;
    }
    // A wait begun in frame 100 takes its key from frame 101 at the earliest.
    if (eng::Time::frameCount() <= m_waiting->sinceFrame) {
        // The press that asked for the rebinding is still in this frame's edges.
        eng::Input::swallowPresses();
        return;
    }
    // Both reads must come before swallowPresses, which takes the frame's presses away. Escape is
    // tested as the cancel key and so never reaches finishRebind.
    const eng::Key key = eng::Input::firstKeyDown();
    const bool cancel = key == eng::Key::Escape || eng::Input::gamepadButtonDown(eng::GamepadButton::B);
    eng::Input::swallowPresses();
    if (cancel) {
        CancelRebind();
        say("");
    } else if (key != eng::Key::None) {
        finishRebind(key);
    }
}

void ControlsMenu::finishRebind(eng::Key key) {
    // A copy, because CancelRebind empties m_waiting while the action is still needed for the
    // notice.
    const Waiting w = *m_waiting;
    // Binding is tried on a copy, so a refused key leaves the current settings as they were.
    DesktopSettings changed = PlayerSettings::current();
    const eng::KeyBindings::BindResult result = changed.keyBindings.bind(w.action, w.slot, key);
    if (!result.accepted) {
        // The prompt stays: another key may be pressed, or Esc.
        say(eng::cat(eng::keyLabel(key), " is kept for the game itself; press another key."));
        return;
    }
    CancelRebind();
    // A swap between the two slots of one action is not announced, since no other action lost its
    // key.
    if (result.swapped && result.swapped->action != w.action) {
        // Read after bind, so this is the key the other action received in exchange.
        const eng::Key given = changed.keyBindings.key(result.swapped->action, result.swapped->slot);
        say(eng::cat(eng::keyLabel(key), " moved from ", upper(eng::actionInfo(result.swapped->action).label),
                     ", which now has ", eng::keyLabel(given), "."));
    } else {
        say("");
    }
    if (auto error = PlayerSettings::change(changed)) {
        say("Not saved: " + *error);
    }
    refresh();
}

void ControlsMenu::refresh() {
    // Reads the settings afresh, so the captions follow what PlayerSettings holds now rather than
    // what a caller tried to set.
    const DesktopSettings& s = PlayerSettings::current();
    for (int i = 0; i < kSettingCount; ++i) {
        const auto setting = static_cast<Setting>(i);
        if (eng::Text* t = values[static_cast<std::size_t>(i)].get()) {
            t->setText(valueText(setting, shown(s, setting)));
        }
    }
    if (eng::Text* t = invertYValue.get()) {
        t->setText(s.invertY ? "ON" : "OFF");
    }
    for (int a = 0; a < eng::kActionCount; ++a) {
        for (int slot = 0; slot < eng::kBindingSlots; ++slot) {
            if (eng::Text* t =
                    keyCaptions[static_cast<std::size_t>(a)][static_cast<std::size_t>(slot)].get()) {
                t->setText(std::string(eng::keyLabel(s.keyBindings.key(static_cast<eng::Action>(a), slot))));
            }
        }
    }
}

void ControlsMenu::say(std::string text) {
    if (eng::Text* t = notice.get()) {
        t->setText(std::move(text));
    }
}

} // namespace game

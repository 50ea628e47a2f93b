// ControlsMenu: the "Controls" panel opened from the settings. It sets the player's desktop settings —
// master, music and effects volume, mouse, scope and gamepad sensitivity, inverted look and the keys of
// every action — through PlayerSettings, so each change is applied at once and kept in settings.json.
//
// Rebinding: StartRebind shows the prompt (a veil over the panel that takes the pointer) and waits; the
// next key or mouse button pressed after that frame becomes the slot's key, and a key that another
// action holds is swapped (the notice says which). Esc (and the gamepad's B) cancels, as does closing
// the panel. While it waits the panel takes every press of the frame for itself (eng::Input::swallow-
// Presses), so the key being bound neither moves the focus, nor goes back, nor presses a control.
//
// The fields are slots the scene builder fills; a missing one is skipped. The component sits on the
// panel's root object and runs while the panel is shown. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/input/key_bindings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GameObject;
class Text;
} // namespace eng

namespace game {

class ControlsMenu : public eng::Component {
public:
    // The settings set with a step: volumes by tenths in [0, 1]; sensitivities as factors (the mouse's
    // relative to the game's default) by tenths in [0.1, 5].
    enum class Setting : std::uint8_t {
        MasterVolume,
        MusicVolume,
        EffectsVolume,
        MouseSensitivity,
        ScopeSensitivity,
        GamepadSensitivity,
        Count
    };
    static constexpr int kSettingCount = static_cast<int>(Setting::Count);
    // What the player reads for a setting's row: "MASTER VOLUME".
    static std::string_view settingCaption(Setting setting);

    std::array<eng::Ref<eng::Text>, kSettingCount> values; // the value shown between - and +
    eng::Ref<eng::Text> invertYValue;                      // "ON" / "OFF", the caption of its toggle
    // The caption of each action's slot controls, by action and slot.
    std::array<std::array<eng::Ref<eng::Text>, eng::kBindingSlots>, eng::kActionCount> keyCaptions;
    eng::Ref<eng::GameObject> prompt; // the veil shown while a rebinding waits
    eng::Ref<eng::Text> promptText;   // names the action being bound
    eng::Ref<eng::Text> notice;       // the last swap, or why the settings were not saved

    // ---- Operations for the panel's controls
    void Open();  // shows the panel (its object) with the current settings
    void Close(); // cancels a rebinding and hides the panel
    // direction: +1 or -1 steps.
    void Step(Setting setting, int direction);
    void ToggleInvertY();
    void StartRebind(eng::Action action, int slot);
    void CancelRebind();
    // The game's own volumes, sensitivities, look and keys (window and graphics stay).
    void ResetControls();

    bool rebinding() const { return m_waiting.has_value(); }
    // The text a setting's value shows: "80%", "1.0x".
    static std::string valueText(Setting setting, float value);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    struct Waiting {
        eng::Action action;
        int slot;
        std::int64_t sinceFrame; // presses of this frame started the wait; they are not the new key
    };
    void finishRebind(eng::Key key);
    void refresh();
    void say(std::string text);

    std::optional<Waiting> m_waiting;
};

} // namespace game

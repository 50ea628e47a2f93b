// PlayerSettings: the desktop settings this run plays with, applied where each belongs and kept in
// settings.json when the player changes them.
//
// The program installs them once the engine's systems exist (apply reaches the live Input and the audio
// listener); the Controls panel changes them through change(), which applies at once and writes the
// file. A run installed without a path (headless runs, tests) applies changes but writes nothing, so
// it never touches the player's file. Main thread only.
#pragma once

#include "menu/desktop_settings.h"

#include <optional>
#include <string>

namespace game {

class PlayerSettings {
public:
    // Takes the settings for this run and applies them. path: where change() saves; "" saves nothing.
    static void install(const DesktopSettings& settings, std::string path);
    static const DesktopSettings& current();
    // Applies the current settings: the look sensitivities, invert-Y and the key bindings to the Input,
    // the volumes to the audio listener's mix. Call again after the Input is replaced.
    static void apply();
    // Takes, applies and saves the new settings. Returns the save error (naming the file) if the file
    // could not be written; the settings are applied for this run either way.
    static std::optional<std::string> change(const DesktopSettings& settings);
};

} // namespace game

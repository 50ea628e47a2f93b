// The player's desktop settings: settings.json in the config directory (graphics quality, window,
// volumes, look sensitivities, key bindings), kept across launches.
//
// Every field is optional in the file; a field that is absent keeps its default. A file that is not
// JSON, holds a value of the wrong type or out of range, or names an unknown key is refused with a
// message naming the file and the key. Loading a damaged file moves it aside to settings.json.bad
// (never deleted) and gives the defaults. Main thread.
#pragma once

#include "engine/input/input.h"
#include "engine/input/key_bindings.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class GraphicsQuality { Low, Medium, High };

struct DesktopSettings {
    std::optional<GraphicsQuality> quality; // nothing: the game picks for the machine
    bool fullscreen = false;
    static constexpr int kMinWindowWidth = 320, kMinWindowHeight = 240, kMaxWindowSide = 16384;
    int windowWidth = 1280; // screen coordinates, kMinWindowWidth..kMaxWindowSide
    int windowHeight = 720; // kMinWindowHeight..kMaxWindowSide
    bool vsync = true;
    float masterVolume = 1.0f; // each 0..1
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    float mouseSensitivity = eng::Input::kDefaultMouseSensitivity; // look per pixel, 0.001..10
    bool invertY = false;
    float scopeSensitivity = 1.0f;   // factor on the mouse sensitivity while scoped, 0.05..10
    float gamepadSensitivity = 1.0f; // factor on the right stick's look speed, 0.05..10
    // In the file: action name -> [main key, alternative] (a key name or null for an empty slot; a
    // single name sets the main key). An action not listed keeps the game's own keys; two listed slots
    // may not name the same key, and Escape and F11 are reserved.
    eng::KeyBindings keyBindings;

    bool operator==(const DesktopSettings&) const = default;
};

// <config dir>/settings.json.
std::string desktopSettingsPath(const std::string& configDir);

struct DesktopSettingsParse {
    std::optional<DesktopSettings> settings;
    std::string error; // "<path>: <key>: <why>" when settings is empty
};
DesktopSettingsParse parseDesktopSettings(std::string_view text, const std::string& path);

// The JSON text for the settings (every field written).
std::string formatDesktopSettings(const DesktopSettings& settings);

struct DesktopSettingsLoad {
    DesktopSettings settings; // the file's, or the defaults
    bool missing = false;     // no file yet: defaults, nothing to report
    std::string error;        // why the file was not used ("" when it was or is missing)
    std::string movedAside;   // where the damaged file went, "" if it was not moved
};
// Reads path. A missing file gives the defaults quietly; a damaged one is reported in error, moved to
// path + ".bad" (replacing an older one) and gives the defaults.
DesktopSettingsLoad loadDesktopSettings(const std::string& path);

// Writes the settings to path atomically (a temporary file beside it, then a rename). Returns an
// error naming the file when it could not be written; the old file is then unchanged.
std::optional<std::string> saveDesktopSettings(const std::string& path, const DesktopSettings& settings);

// The preset the game picks when the player has chosen none, from the GL renderer's description: Low on
// a software renderer (llvmpipe, softpipe, swrast, SwiftShader), which draws on the CPU, else High.
GraphicsQuality qualityForRenderer(std::string_view glDescription);

} // namespace game

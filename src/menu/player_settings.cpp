/*
 * Keeps one process-wide copy of the desktop settings with the path they are saved to, and pushes
 * them into the input and audio systems. install() fills both and change() replaces only the
 * settings; each goes through apply(), so the stored copy and the live systems move together.
 */
#include "menu/player_settings.h"

#include "engine/audio/audio_listener.h"
#include "engine/input/input.h"
#include "engine/log/log.h"

namespace game {
namespace {

struct Installed {
    DesktopSettings settings;
    std::string path;
};

// A function-local static is built on first use, so it does not depend on the initialisation order
// of other globals.
Installed& installed() {
    static Installed state;
    return state;
}

} // namespace

void PlayerSettings::install(const DesktopSettings& settings, std::string path) {
    installed() = {settings, std::move(path)};
    apply();
}

const DesktopSettings& PlayerSettings::current() {
    return installed().settings;
}

void PlayerSettings::apply() {
    const DesktopSettings& s = installed().settings;
    eng::Input::setMouseSensitivity(s.mouseSensitivity);
    eng::Input::setInvertY(s.invertY);
    eng::Input::setGamepadSensitivity(s.gamepadSensitivity);
    eng::Input::setScopeSensitivity(s.scopeSensitivity);
    eng::Input::setKeyBindings(s.keyBindings);
    eng::AudioListener::setMix({s.masterVolume, s.musicVolume, s.effectsVolume});
}

std::optional<std::string> PlayerSettings::change(const DesktopSettings& settings) {
    // Stored and applied before saving, so a failed write cannot undo them.
    installed().settings = settings;
    apply();
    if (installed().path.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> error = saveDesktopSettings(installed().path, settings);
    if (error) {
        eng::log::error(*error);
    }
    return error;
}

} // namespace game

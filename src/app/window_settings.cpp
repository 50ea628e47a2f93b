/*
 * Carries the desktop settings between their file, the run's PlayerSettings and the engine.
 * installPlayerSettings has to run before applyQuality and keepWindowState, since both start from
 * PlayerSettings::current() and store what they alter through PlayerSettings::change.
 */
#include "app/window_settings.h"

#include "app/data_dir.h"
#include "app/engine_setup.h"
#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "menu/player_settings.h"

#include <algorithm>
#include <optional>
#include <string>

namespace game {

DesktopSettings loadPlayerSettings() {
    DesktopSettingsLoad loaded = loadDesktopSettings(desktopSettingsPath(defaultConfigDir()));
    if (!loaded.error.empty()) {
        eng::log::error(loaded.error);
    }
    return loaded.settings;
}

void applyQuality(const EngineSetup& setup) {
    const DesktopSettings& desktop = PlayerSettings::current();
    GraphicsQuality quality = desktop.quality.value_or(GraphicsQuality::High);
    // The pick is stored as the player's setting, so once it is kept a later start finds a value
    // and skips this branch.
    if (!desktop.quality) {
        const std::string renderer = setup.rendererDescription();
        quality = qualityForRenderer(renderer);
        DesktopSettings kept = desktop;
        kept.quality = quality;
        PlayerSettings::change(kept);
        eng::log::info(
            eng::cat("graphics quality: ", eng::QualitySettings::presets()[static_cast<int>(quality)].name,
                     ", picked for ", renderer));
    }
    // The enum's value is the preset's index, so GraphicsQuality and the presets must keep the
    // same order.
    eng::QualitySettings::setLevel(static_cast<int>(quality));
}

void keepWindowState(const EngineSetup& setup) {
    const std::optional<EngineSetup::WindowState> window = setup.windowState();
    if (!window) {
        return;
    }
    DesktopSettings kept = PlayerSettings::current();
    kept.fullscreen = window->fullscreen;
    // In fullscreen the stored size is left alone, so the screen's size does not replace the
    // windowed one.
    if (!window->fullscreen) {
        kept.windowWidth =
            std::clamp(window->width, DesktopSettings::kMinWindowWidth, DesktopSettings::kMaxWindowSide);
        kept.windowHeight =
            std::clamp(window->height, DesktopSettings::kMinWindowHeight, DesktopSettings::kMaxWindowSide);
    }
    // Nothing is stored when the window is as it was.
    if (!(kept == PlayerSettings::current())) {
        PlayerSettings::change(kept);
    }
}

void installPlayerSettings(const DesktopSettings& desktop, bool headless) {
    // Stays empty for a headless run, or when the directory cannot be made; changes then last for
    // this run only.
    std::string settingsPath;
    if (!headless) {
        if (auto error = ensureDirectory(defaultConfigDir())) {
            eng::log::error(eng::cat(*error, "; the settings will not be kept"));
        } else {
            settingsPath = desktopSettingsPath(defaultConfigDir());
        }
    }
    PlayerSettings::install(desktop, settingsPath);
}

} // namespace game

// The player's desktop settings in a run: read from settings.json in the config directory, installed as
// the run's PlayerSettings (kept in their file by a windowed run only), the graphics quality picked for
// the renderer on a first windowed start, and the window's state kept for the next start. Main thread.
#pragma once

#include "menu/desktop_settings.h"

namespace game {

class EngineSetup;

// settings.json from the config directory; a damaged file is reported (and moved aside by the loader),
// and the defaults play.
DesktopSettings loadPlayerSettings();

// The settings the run plays with; only a windowed run (headless false) keeps the player's changes in
// their file.
void installPlayerSettings(const DesktopSettings& desktop, bool headless);

// The player's quality preset; on the first windowed start (none chosen) the game picks one for the
// renderer and keeps the pick in the settings file, so the player starts from it and can change it.
void applyQuality(const EngineSetup& setup);

// The next start opens the window as the player left it: fullscreen (F11) or not, and the size it was
// dragged to (a fullscreen window keeps the windowed size it had). Nothing for a headless run.
void keepWindowState(const EngineSetup& setup);

} // namespace game

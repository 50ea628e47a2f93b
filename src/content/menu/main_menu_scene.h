// The "MainMenu" scene: MenuManager with every panel of the menu and all its slots filled, the hunting
// ground behind the panels, the gun showroom and the character stage (menu_stage.h).
//
// The builder reads dataDir/guns.json (stats, models and skins), dataDir/characters.json and
// dataDir/creatures.json (the creature looks). A file that fails to load is logged with its message
// and the scene is built without what it would have given (no guns, no characters, no looks); the
// menu then still walks its panels. Controls are named after the operation they are bound to,
// "Operation" or "Operation:argument", so the built-in player and the tests find them by name.
// Main thread only.
#pragma once

#include "engine/render/draw_variant.h"

#include <string>
#include <string_view>
#include <vector>

namespace eng {
class SceneManager;
class Transform;
} // namespace eng

namespace game {

// Registers the scene "MainMenu" (next build index), with the draw variants its backdrop and showcases
// draw (mainMenuDrawVariants), which the renderer warms while the splash loads the menu.
void registerMainMenuScene(eng::SceneManager& scenes, const std::string& dataDir);
std::vector<eng::DrawVariant> mainMenuDrawVariants();

// Whether a run that starts at this scene is on its way to the menu: the boot screens and the menu.
bool leadsToMainMenu(std::string_view firstScene);
// Reads the menu's files, paints its pictures and builds its backdrop's bodies on other threads, ahead
// of the menu's first preparation, which then takes what was made (waiting for it if need be): a run on
// its way to the menu starts this before its window opens. Once a run; any thread.
void prepareMainMenuAhead(const std::string& dataDir);
// Places under parent empty labels that bring the glyphs of the main panel's text, bold captions and
// regular sentences, into the fonts' atlases at their sizes when they are first laid out, so the menu's
// first frame rasterises none: the splash's loading screen holds them. The first call reads the bold
// face from its file.
void warmMainMenuGlyphs(eng::Transform& parent);
// Returns once the work started by prepareMainMenuAhead is over (at once when none was started): call
// it before the run-wide looks are released.
void waitForMainMenuAhead();

} // namespace game

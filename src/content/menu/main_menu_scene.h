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

#include <string>

namespace eng {
class SceneManager;
}

namespace game {

// Registers the scene "MainMenu" (next build index).
void registerMainMenuScene(eng::SceneManager& scenes, const std::string& dataDir);

} // namespace game

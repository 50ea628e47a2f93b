// Control names in the mission's written help: a tip or a tutorial step names an action by a token,
// and the text the player reads names that action's control as it is bound now, on the device in use
// (eng::Input::actionLabel): "{Scope}" becomes "Right Mouse" on the keys and "LT" on a pad. A text is
// named when its panel is built, after the player's bindings are loaded. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace game {

// text with every token replaced: "{Fire}", "{Scope}", "{Climb}", "{Descend}", "{Use}" (one action's
// control each) and "{Moves}" (the four moves: "WASD" when each is one character, the labels joined by
// " / " otherwise, "Left Stick" on a pad). Unknown tokens and other braces are left as they are.
std::string withControlNames(std::string_view text);

} // namespace game

// The check of the game data at start: the designer files the game is built from (levels, creature
// kinds, guns, characters) are read once and parsed by the same parsers the scenes' loaders use, before
// any scene runs, so that a file that is missing, unreadable or against one of its rules stops the start
// with one message naming the file, the record and the field, instead of a mission set up from bad data.
// The check costs a parse of each file (about 2 ms in a Release build); the scenes read them again when
// they are built.
#pragma once

#include <optional>
#include <string>

namespace game {

// The first problem of the game data in folder dir, or nothing when every file loads.
std::optional<std::string> checkGameData(const std::string& dir);

} // namespace game

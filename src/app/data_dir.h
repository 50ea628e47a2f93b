// Where the game keeps its files: the data directory (saved progress, log, analytics, caches) and the
// designer data shipped with the game (data/ of the source tree or next to the installed program).
#pragma once

#include <optional>
#include <string>

namespace game {

// --data-dir if given, else $XDG_DATA_HOME/zembrak-hunter, else ~/.local/share/zembrak-hunter.
std::string defaultDataDir();

// Creates the directory (and parents) if needed. Returns an error message naming it, or nothing.
std::optional<std::string> ensureDirectory(const std::string& dir);

// The folder with the designer data files (levels, guns, remote configuration defaults...).
std::string designerDataDir();

} // namespace game

// Where the game keeps its files: the data directory (saved progress, log, analytics, caches) and the
// designer data shipped with the game (data/ of the source tree or next to the installed program).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// --data-dir if given, else $XDG_DATA_HOME/zembrak-hunter, else ~/.local/share/zembrak-hunter.
std::string defaultDataDir();

// $XDG_CONFIG_HOME/zembrak-hunter, else ~/.config/zembrak-hunter: the player's desktop settings.
std::string defaultConfigDir();

// Creates the directory (and parents) if needed. Returns an error message naming it, or nothing.
std::optional<std::string> ensureDirectory(const std::string& dir);

// One running copy of the game per data directory: holds an exclusive lock on DIR/zembrak.lock for
// the life of the object. The system drops the lock when the process ends, however it ends, so a
// crashed or killed copy never keeps the next start out. Main thread; not copyable.
class DataDirLock {
public:
    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock of dir (which must exist). Returns a message for the player naming the directory
    // when another running copy holds it or the lock file cannot be made, else nothing.
    std::optional<std::string> acquire(const std::string& dir);

private:
    int m_fd = -1;
};

// The folders that may hold the designer data files (levels, guns, remote configuration defaults...),
// in the order they are tried: $ZEMBRAK_DATA alone when it is set; else the install folder relative to the
// program
// (<prefix>/share/zembrak-hunter beside <prefix>/bin), data/ beside the program, the source tree's
// data/ for a program inside its build tree, the configured install folder, the source tree's.
std::vector<std::string> designerDataCandidates();
// The first candidate that holds levels.json, or the first candidate when none does (the game then
// reports the missing file there).
std::string designerDataDir();

} // namespace game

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

// The folder with the designer data files (levels, guns, remote configuration defaults...).
std::string designerDataDir();

} // namespace game

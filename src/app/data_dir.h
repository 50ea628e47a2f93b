// Where the game keeps its files: the data directory (saved progress, log, analytics, caches) and the
// designer data shipped with the game (data/ of the source tree or next to the installed program).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// Where saved progress, the log and analytics go unless --data-dir says: $XDG_DATA_HOME/zembrak-hunter,
// else SDL's preference path for the game (~/.local/share/zembrak-hunter on a desktop, which SDL makes
// if missing; the app's own storage on a phone), else ./.zembrak-hunter.
std::string defaultDataDir();

// Where files the game can make again go (the last remote configuration fetched) unless --data-dir
// says: $XDG_CACHE_HOME/zembrak-hunter, else ~/.cache/zembrak-hunter, else a cache folder in the data
// directory.
std::string defaultCacheDir();

// The navmeshes baked with the game (read only, see eng::setShippedNavMeshDirectory): $ZEMBRAK_NAVMESHES
// alone when it is set; else navmeshes/ in the designer data folder (an installed game); else the
// build tree's bake for a program inside its build tree; else none (empty). A bake that does not match
// the maps only costs the time of building their navmeshes.
std::string shippedNavMeshDir(const std::string& gameData);

// The UI font: $ZEMBRAK_FONT when set; else the font shipped in the game data's fonts/ folder (named as
// the build's font file); else the build's font file itself (a run from the source tree, whose data/
// does not carry a copy).
std::string uiFontFile(const std::string& gameData);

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

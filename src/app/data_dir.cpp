/*
 * Works out the folders the game reads from and writes to, and guards the data directory against a
 * second running copy. Each lookup takes an environment variable first, where one is set and not
 * empty, then falls back through platform and build-time paths. The designer data search builds an
 * ordered candidate list and takes the first folder holding levels.json, while the navmesh and
 * font lookups start from the game data folder passed to them. Most lookups only return a path, so
 * ensureDirectory has to run before DataDirLock::acquire, which creates its lock file inside an
 * existing folder.
 */
#include "app/data_dir.h"

#include "engine/core/asset_files.h"

#include <SDL.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

#ifndef ZK_SOURCE_DATA_DIR
#define ZK_SOURCE_DATA_DIR "data"
#endif
#ifndef ZK_BUILD_DIR
#define ZK_BUILD_DIR "build"
#endif
#ifndef ZK_BUILD_NAVMESH_DIR
// Joined by string literal concatenation, so ZK_BUILD_DIR must be defined as a quoted literal, not
// an expression.
#define ZK_BUILD_NAVMESH_DIR ZK_BUILD_DIR "/navmeshes"
#endif
#ifndef ZK_INSTALL_DATA_DIR
#define ZK_INSTALL_DATA_DIR "/usr/local/share/zembrak-hunter"
#endif
#ifndef ZK_INSTALL_DATA_RELATIVE
#define ZK_INSTALL_DATA_RELATIVE "share/zembrak-hunter"
#endif
#ifndef ZK_INSTALL_BIN_RELATIVE
#define ZK_INSTALL_BIN_RELATIVE "bin"
#endif

namespace game {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/zembrak-hunter";
    }
    // Else the platform's own place for an app's files (made if missing): ~/.local/share/zembrak-hunter
    // on a Linux desktop, the app's private storage on a phone.
    if (char* pref = SDL_GetPrefPath("", "zembrak-hunter")) {
        std::string dir(pref);
        SDL_free(pref);
        // Callers append "/name" to the result, so trailing slashes go; the size test keeps a bare
        // "/" from becoming an empty path.
        while (dir.size() > 1 && dir.back() == '/') {
            dir.pop_back();
        }
        return dir;
    }
    return ".zembrak-hunter";
}

std::string defaultCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/zembrak-hunter";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.cache/zembrak-hunter";
    }
    // This fallback can create the data directory, since defaultDataDir may ask SDL for its path.
    return defaultDataDir() + "/cache";
}

std::string uiFontFile(const std::string& gameData) {
    if (const char* env = std::getenv("ZEMBRAK_FONT"); env && *env) {
        return env;
    }
    const std::filesystem::path builtIn = eng::builtInFontFile();
    const std::filesystem::path shipped = std::filesystem::path(gameData) / "fonts" / builtIn.filename();
    // With the error_code overload, a folder that cannot be examined counts as having no font
    // instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(shipped, ec) ? shipped.string() : builtIn.string();
}

std::string defaultConfigDir() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/zembrak-hunter";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.config/zembrak-hunter";
    }
    return ".zembrak-hunter";
}

std::optional<std::string> ensureDirectory(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        return "cannot use the data directory " + dir + ": " + (ec ? ec.message() : "not a directory");
    }
    return std::nullopt;
}

DataDirLock::~DataDirLock() {
    if (m_fd >= 0) {
        ::close(m_fd); // closing drops the lock
    }
}

std::optional<std::string> DataDirLock::acquire(const std::string& dir) {
    const std::string path = dir + "/zembrak.lock";
    // O_CLOEXEC keeps a program started by the game from inheriting the descriptor, which would
    // hold the lock after the game has ended.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot lock the data directory " + dir + ": " + path + ": " + std::strerror(errno);
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // copy to exit.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return "the game is already running with the data directory " + dir +
                   "; close that copy first, or start this one with another --data-dir";
        }
        return "cannot lock the data directory " + dir + ": " + path + ": " + std::strerror(error);
    }
    // The earlier lock is given up only once the new one is held, so a failed acquire leaves the
    // object holding what it had.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    return std::nullopt;
}

namespace {

bool holdsGameData(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / "levels.json", ec);
}

// Empty when the link cannot be read; callers then skip the candidates that depend on the
// program's place.
std::filesystem::path programPath() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe;
}

// Whether path lies inside dir (both absolute, dir normalised).
bool isInside(const std::filesystem::path& path, const std::filesystem::path& dir) {
    // Purely textual: /b/app/zembrak against /b gives app/zembrak, inside; /c/zembrak gives
    // ../c/zembrak, outside. A relative dir against an absolute path gives an empty result, which
    // also counts as outside.
    const auto rel = path.lexically_relative(dir);
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

std::vector<std::string> designerDataCandidates() {
    std::vector<std::string> candidates;
    // An explicit choice is the only one: a wrong ZEMBRAK_DATA is reported, never quietly bypassed.
    if (const char* env = std::getenv("ZEMBRAK_DATA"); env && *env) {
        candidates.emplace_back(env);
        return candidates;
    }
    const std::filesystem::path exe = programPath();
    if (!exe.empty()) {
        // An installed game, wherever its prefix was moved to: <prefix>/bin/zembrak finds
        // <prefix>/share/zembrak-hunter by the same relative path that the install used.
        const std::filesystem::path bin = ZK_INSTALL_BIN_RELATIVE;
        std::filesystem::path prefix = exe.parent_path();
        // Climbs one level for each component of the bin path: /opt/zh/bin/zembrak starts at
        // /opt/zh/bin and, with "bin", ends at /opt/zh. A two-part bin path would climb twice.
        for (auto it = bin.begin(); it != bin.end(); ++it) {
            prefix = prefix.parent_path();
        }
        candidates.push_back((prefix / ZK_INSTALL_DATA_RELATIVE).lexically_normal().string());
        candidates.push_back((exe.parent_path() / "data").string());
        // A program still in its build tree plays the data of its source tree.
        if (isInside(exe, std::filesystem::path(ZK_BUILD_DIR).lexically_normal())) {
            // Placed ahead of the configured install folder so that a development build does not
            // pick up an installed copy's data.
            candidates.emplace_back(ZK_SOURCE_DATA_DIR);
        }
    }
    candidates.emplace_back(ZK_INSTALL_DATA_DIR);
    candidates.emplace_back(ZK_SOURCE_DATA_DIR);
    return candidates;
}

std::string shippedNavMeshDir(const std::string& gameData) {
    // Returned without checking that the folder exists.
    if (const char* env = std::getenv("ZEMBRAK_NAVMESHES"); env && *env) {
        return env;
    }
    std::error_code ec;
    const std::filesystem::path beside = std::filesystem::path(gameData) / "navmeshes";
    if (std::filesystem::is_directory(beside, ec)) {
        return beside.string();
    }
    const std::filesystem::path exe = programPath();
    // The build tree's bake is offered only to a program running from that tree, so an installed
    // copy does not depend on it.
    if (!exe.empty() && isInside(exe, std::filesystem::path(ZK_BUILD_DIR).lexically_normal()) &&
        std::filesystem::is_directory(ZK_BUILD_NAVMESH_DIR, ec)) {
        return ZK_BUILD_NAVMESH_DIR;
    }
    return {};
}

std::string designerDataDir() {
    // Never empty, as either the environment's folder or the two fixed folders are in it, so
    // front() below is valid.
    const std::vector<std::string> candidates = designerDataCandidates();
    for (const std::string& dir : candidates) {
        if (holdsGameData(dir)) {
            return dir;
        }
    }
    // Nothing holds the data; the first candidate is where the error will point.
    return candidates.front();
}

} // namespace game

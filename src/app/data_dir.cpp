#include "app/data_dir.h"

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

namespace game {

std::string defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/zembrak-hunter";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/zembrak-hunter";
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
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot lock the data directory " + dir + ": " + path + ": " + std::strerror(errno);
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            return "the game is already running with the data directory " + dir +
                   "; close that copy first, or start this one with another --data-dir";
        }
        return "cannot lock the data directory " + dir + ": " + path + ": " + std::strerror(error);
    }
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    m_fd = fd;
    return std::nullopt;
}

std::string designerDataDir() {
    if (const char* env = std::getenv("ZEMBRAK_DATA"); env && *env) {
        return env;
    }
    // An installed game keeps data/ beside the program; a build tree uses the source tree's.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto beside = exe.parent_path() / "data";
        if (std::filesystem::is_directory(beside)) {
            return beside.string();
        }
    }
    return ZK_SOURCE_DATA_DIR;
}

} // namespace game

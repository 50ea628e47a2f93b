#include "app/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

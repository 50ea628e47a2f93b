// Reading a whole file from outside the program (designer data, settings, caches, saved state, the
// font), for the loaders that parse it: the one file layer of the game. The bytes come through SDL's
// RWops, so a phone build can serve the same reads from its app package (on Android a relative path
// that is not on the file system is looked up among the package's assets).
//
// Only a regular file is read (a directory, a FIFO or a device named by mistake or malice is refused
// before it is opened for reading, so a read can never block or run without end), and only up to a size
// limit that fits its kind. Every refusal comes with a reason that the caller puts after the file's
// name.
#pragma once

#include "engine/log/log.h"

#include <cstddef>
#include <optional>
#include <string>

namespace eng {

// Size limits by kind of file, in bytes.
inline constexpr std::size_t kMaxDataFileBytes = 4u << 20;     // designer data, settings, caches
inline constexpr std::size_t kMaxBinaryAssetBytes = 64u << 20; // fonts and other shipped assets

// The file's bytes, or nothing when it is not a regular file, is larger than maxBytes or cannot be
// read; then why (if given) holds the reason, such as "is not a regular file", "is larger than the
// 4194304 bytes allowed" or "cannot be read (No such file or directory)".
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes = kMaxDataFileBytes,
                                        std::string* why = nullptr);

// Reads a data file and parses it with parse(text, path, error), which returns an optional-like result.
// A file that cannot be read ("<path> cannot be read (...)", "<path> is not a regular file", ...) or
// does not parse leaves its message in error, logs it, and gives an empty result.
template <class Parse>
auto loadDataFile(const std::string& path, std::string& error, Parse&& parse) {
    using Result = decltype(parse(std::string(), path, error));
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        error = path + ": " + why;
        log::error(error);
        return Result{};
    }
    Result parsed = parse(*text, path, error);
    if (!parsed) {
        log::error(error);
    }
    return parsed;
}

} // namespace eng

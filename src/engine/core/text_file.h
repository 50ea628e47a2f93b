// Reading a whole text file, for the loaders of designer data and settings.
#pragma once

#include "engine/log/log.h"

#include <optional>
#include <string>

namespace eng {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::string& path);

// Reads a data file and parses it with parse(text, path, error), which returns an optional-like result.
// A file that cannot be read ("<path>: cannot be read") or does not parse leaves its message in error,
// logs it, and gives an empty result.
template <class Parse>
auto loadDataFile(const std::string& path, std::string& error, Parse&& parse) {
    using Result = decltype(parse(std::string(), path, error));
    const std::optional<std::string> text = readTextFile(path);
    if (!text) {
        error = path + ": cannot be read";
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

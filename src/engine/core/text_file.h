// Reading a whole text file, for the loaders of designer data and settings.
#pragma once

#include <optional>
#include <string>

namespace eng {

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::string> readTextFile(const std::string& path);

} // namespace eng

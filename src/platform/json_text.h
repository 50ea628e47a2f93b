// Small text helpers shared by the parsers of the platform's settings files: a value quoted as JSON
// for error messages, and nlohmann-json's exception text without its "[json.exception...] " prefix.
// Header-only.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace eng {

// s as a JSON string literal (quotes and escapes; invalid UTF-8 replaced), for messages naming a value.
inline std::string jsonQuoted(std::string_view s) {
    return nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An exception's what() without the library's "[json.exception.parse_error.101] " id.
inline std::string withoutExceptionId(const char* what) {
    std::string text = what;
    const std::size_t close = text.find("] ");
    return close == std::string::npos ? text : text.substr(close + 2);
}

} // namespace eng

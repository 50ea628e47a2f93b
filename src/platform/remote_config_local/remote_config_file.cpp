/*
 * Turns JSON text into checked boolean and integer tables and writes such tables back as JSON.
 * Loading reads the file's text and hands it to parseRemoteConfig, which parses it and lets read
 * check and copy it entry by entry. The first problem ends the check, and its message travels back
 * as a return value, prefixed with the file name; only the JSON library's own exceptions are
 * caught and turned into the same kind of result.
 */
#include "platform/remote_config_local/remote_config_file.h"

#include "engine/core/text_file.h"
#include "platform/json_text.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace eng {
namespace {

using nlohmann::json;

// A configuration switches a few dozen placements; these bounds only keep a damaged or hostile file from
// growing the tables without end.
constexpr std::size_t kMaxKeys = 1024;
constexpr std::size_t kMaxKeyLength = 64;

// The problem with the document, or nothing when it is a valid configuration (then stored in out).
std::optional<std::string> read(const json& root, RemoteConfigValues& out) {
    if (!root.is_object()) {
        return "the top level must be an object";
    }
    for (const auto& [section, entries] : root.items()) {
        const bool booleans = section == "booleans";
        if (!booleans && section != "integers") {
            return "unknown section " + jsonQuoted(section) + " (expected \"booleans\" or \"integers\")";
        }
        if (!entries.is_object()) {
            return jsonQuoted(section) + " must be an object";
        }
        if (entries.size() > kMaxKeys) {
            return jsonQuoted(section) + " must hold at most " + std::to_string(kMaxKeys) + " keys";
        }
        for (const auto& [key, v] : entries.items()) {
            if (key.empty()) {
                return "a key must not be empty";
            }
            if (key.size() > kMaxKeyLength) {
                return "key " + jsonQuoted(key.substr(0, 16) + "...") + " must be at most " +
                       std::to_string(kMaxKeyLength) + " bytes long, not " + std::to_string(key.size());
            }
            if (booleans) {
                if (!v.is_boolean()) {
                    return "key " + jsonQuoted(key) + " must be a boolean";
                }
                out.booleans[key] = v.get<bool>();
                continue;
            }
            if (!v.is_number_integer()) {
                return "key " + jsonQuoted(key) + " must be an integer";
            }
            // The parser stores non-negative integers as unsigned and negative ones as signed, so
            // each is compared in its own type. Read as signed, 18446744073709551615 would become
            // -1 and pass the range check. A number with a fraction or exponent, such as 2.0, is a
            // float and was already refused above.
            const bool fits = v.is_number_unsigned()
                                  ? v.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                  : v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                        v.get<std::int64_t>() <= std::numeric_limits<int>::max();
            if (!fits) {
                return "key " + jsonQuoted(key) + " must be an integer from -2147483648 to 2147483647";
            }
            out.integers[key] = static_cast<int>(v.get<std::int64_t>());
        }
    }
    // Runs after both sections are read, so the result does not depend on their order in the file.
    for (const auto& [key, value] : out.integers) {
        if (out.booleans.contains(key)) {
            return "key " + jsonQuoted(key) + " is both a boolean and an integer";
        }
    }
    return std::nullopt;
}

} // namespace

RemoteConfigParse parseRemoteConfig(std::string_view text, std::string_view fileName) {
    const std::string prefix = std::string(fileName) + ": ";
    try {
        const json root = json::parse(text);
        RemoteConfigValues values;
        // On a problem, values may already hold the entries read before it; it is dropped here, so
        // callers get a whole configuration or none.
        if (std::optional<std::string> problem = read(root, values)) {
            return {std::nullopt, prefix + *problem};
        }
        return {std::move(values), {}};
    } catch (const json::exception& e) {
        return {std::nullopt, prefix + "not valid JSON: " + withoutExceptionId(e.what())};
    }
}

RemoteConfigParse loadRemoteConfigFile(const std::string& path) {
    std::string why;
    const std::optional<std::string> text = readTextFile(path, kMaxDataFileBytes, &why);
    if (!text) {
        return {std::nullopt, path + ": " + why};
    }
    return parseRemoteConfig(*text, path);
}

std::string formatRemoteConfig(const RemoteConfigValues& values) {
    json root = json::object();
    // Both sections are created up front, so an empty table is still written as {}.
    root["booleans"] = json::object();
    root["integers"] = json::object();
    for (const auto& [key, value] : values.booleans) {
        root["booleans"][key] = value;
    }
    for (const auto& [key, value] : values.integers) {
        root["integers"][key] = value;
    }
    // With the replace handler, bytes in a key that are not valid UTF-8 become U+FFFD; the default
    // handler would throw.
    return root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace eng

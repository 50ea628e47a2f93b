// Remote configuration file: the JSON form in which the local remote-configuration service keeps a
// configuration (data/remote_config.json as served, and the cache in the data directory).
//
//   {
//     "booleans": {"Int_Pause": true, "Banner_MainMenu": false},
//     "integers": {"AnimalModeVideos": 2}
//   }
//
// Both sections are optional; every value of "booleans" must be true or false and every value of
// "integers" a whole number within 32 bits. A key may appear in one section only; keys are 1 to 64 bytes
// long and a section holds at most 1024 of them. Anything else is
// rejected as a whole, with a message that names the file and the problem, e.g.
//   data/remote_config.json: key "Int_Win" must be a boolean
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct RemoteConfigValues {
    std::map<std::string, bool, std::less<>> booleans;
    std::map<std::string, int, std::less<>> integers;

    friend bool operator==(const RemoteConfigValues&, const RemoteConfigValues&) = default;
};

struct RemoteConfigParse {
    std::optional<RemoteConfigValues> values; // set on success
    std::string error;                        // set on failure: "<fileName>: <problem>"
};

// Parses the text of a configuration file; fileName is used only in messages. Never throws.
RemoteConfigParse parseRemoteConfig(std::string_view text, std::string_view fileName);
// Reads and parses the file at path (named as given in messages).
RemoteConfigParse loadRemoteConfigFile(const std::string& path);
// The file form of a configuration; parseRemoteConfig reads it back unchanged.
std::string formatRemoteConfig(const RemoteConfigValues& values);

} // namespace eng

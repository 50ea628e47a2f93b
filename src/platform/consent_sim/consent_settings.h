// Consent settings: how the simulated consent service behaves, and the answer it keeps on the device.
//
// The settings file (data/consent_sim.json by default) is a JSON object; every field is optional:
//
//   {
//     "geography": "not_EEA",      where the device is: "EEA" or "not_EEA" (default "not_EEA")
//     "latency": 0.4,              seconds (0..60) of real time an update or a form load takes
//     "deviceId": "zk-sim-...",    hashed identifier of this device (non-empty text); debug settings of a
//                                  request apply only when they name it as a test device
//     "testDeviceIds": ["..."],    the test devices the game names in its debug settings (non-empty texts)
//     "fail": {                    failure injection, for trying each error by hand: the step always
//       "update": "network",       fails with that error (internal, network, invalid_operation, timeout,
//       "load": "timeout",         already_used)
//       "show": "internal"
//     }
//   }
//
// The answer file (consent.json in the data directory) is {"consent": "agreed"} or
// {"consent": "declined"}. Unknown fields are errors in both, so a misspelt setting is reported rather
// than silently ignored. Messages name the file and the entry, e.g.
//   data/consent_sim.json: "latency" must be a number of seconds from 0 to 60
#pragma once

#include "platform/consent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct ConsentSimSettings {
    bool inEea = false;
    double latencySeconds = 0.4;
    std::string deviceId = "zk-sim-device";
    std::vector<std::string> testDeviceIds;
    std::optional<ConsentErrorCode> failUpdate;
    std::optional<ConsentErrorCode> failLoad;
    std::optional<ConsentErrorCode> failShow;
};

struct ConsentSettingsResult {
    std::optional<ConsentSimSettings> settings; // set on success
    std::string error;                          // set on failure: "<fileName>: <problem>"
};

// Parses the text of a settings file; fileName is used only in messages. Never throws.
ConsentSettingsResult parseConsentSettings(std::string_view text, std::string_view fileName);
// Reads and parses the file at path (named as given in messages).
ConsentSettingsResult loadConsentSettings(const std::string& path);

// The player's answer to the consent form.
enum class ConsentAnswer { Agreed, Declined };

struct ConsentAnswerResult {
    std::optional<ConsentAnswer> answer; // set when the file holds a valid answer
    bool missing = false;                // the file does not exist (not an error: no answer yet)
    std::string error;                   // set when it exists but is damaged: "<fileName>: <problem>"
};

ConsentAnswerResult parseConsentAnswer(std::string_view text, std::string_view fileName);
ConsentAnswerResult loadConsentAnswer(const std::string& path);
std::string formatConsentAnswer(ConsentAnswer answer);
// Writes the answer through a temporary file, so a crash leaves the old file or the new one. A file
// that is there but damaged is first moved aside to path + ".bad" (and that is logged). False, with the
// problem logged, when it cannot be written.
bool saveConsentAnswer(const std::string& path, ConsentAnswer answer);

} // namespace eng

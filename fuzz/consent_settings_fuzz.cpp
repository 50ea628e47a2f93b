// Fuzzes the consent simulation's two parsers: any text must parse or be refused with a message that
// names the file, what parses must hold only values the simulation can use, and an answer that parses
// must be written back to the same answer.
#include "platform/consent_sim/consent_settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::ConsentSettingsResult settings = eng::parseConsentSettings(text, "fuzz.json");
    if (!settings.settings) {
        if (settings.error.rfind("fuzz.json: ", 0) != 0) {
            __builtin_trap();
        }
    } else {
        const eng::ConsentSimSettings& s = *settings.settings;
        bool sound = s.latencySeconds >= 0.0 && s.latencySeconds <= 60.0 && !s.deviceId.empty();
        for (const std::string& id : s.testDeviceIds) {
            sound = sound && !id.empty();
        }
        if (!sound) {
            __builtin_trap();
        }
    }

    const eng::ConsentAnswerResult answer = eng::parseConsentAnswer(text, "answer.json");
    if (answer.answer) {
        const eng::ConsentAnswerResult again =
            eng::parseConsentAnswer(eng::formatConsentAnswer(*answer.answer), "answer.json");
        if (again.answer != answer.answer) {
            __builtin_trap();
        }
    } else if (answer.missing || answer.error.rfind("answer.json: ", 0) != 0) {
        __builtin_trap();
    }
    return 0;
}

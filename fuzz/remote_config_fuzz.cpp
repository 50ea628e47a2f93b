// Fuzzes the remote configuration file parser: any text must parse or be refused with a message that
// names the file, and what parses must read back unchanged from its written form.
#include "platform/remote_config_local/remote_config_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const eng::RemoteConfigParse parsed = eng::parseRemoteConfig(text, "fuzz.json");
    if (!parsed.values) {
        if (parsed.error.rfind("fuzz.json: ", 0) != 0) {
            __builtin_trap(); // a refusal must name the file and say why
        }
        return 0;
    }
    const eng::RemoteConfigParse again =
        eng::parseRemoteConfig(eng::formatRemoteConfig(*parsed.values), "cache.json");
    if (!again.values || !(*again.values == *parsed.values)) {
        __builtin_trap(); // the cache must read back as written
    }
    return 0;
}

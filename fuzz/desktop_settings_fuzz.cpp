// Fuzzes the desktop settings parser: any text must parse or be refused with a message that names the
// file, and what parses must hold only values in range that write out and read back the same.
#include "menu/desktop_settings.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::DesktopSettingsParse parsed = game::parseDesktopSettings(text, "fuzz.json");
    if (!parsed.settings) {
        if (parsed.error.rfind("fuzz.json: ", 0) != 0) {
            __builtin_trap();
        }
        return 0;
    }
    const game::DesktopSettings& s = *parsed.settings;
    const bool inRange = s.windowWidth >= 320 && s.windowHeight >= 240 && s.masterVolume >= 0.0f &&
                         s.masterVolume <= 1.0f && s.musicVolume >= 0.0f && s.musicVolume <= 1.0f &&
                         s.effectsVolume >= 0.0f && s.effectsVolume <= 1.0f && s.mouseSensitivity > 0.0f &&
                         s.scopeSensitivity > 0.0f && s.gamepadSensitivity > 0.0f;
    if (!inRange) {
        __builtin_trap();
    }
    const game::DesktopSettingsParse again =
        game::parseDesktopSettings(game::formatDesktopSettings(s), "fuzz.json");
    if (!again.settings || !(*again.settings == s)) {
        __builtin_trap(); // what was read writes out and reads back unchanged
    }
    return 0;
}

// Fuzzes the menu's data parsers (the guns' models and skins, the characters): any text either parses
// into records the menu can use or is refused with a message naming the file.
#include "content/menu/menu_data.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (const auto guns = game::parseMenuGuns(text, "data/guns.json", error)) {
        for (const game::MenuGunData& gun : *guns) {
            if (gun.skins.size() != static_cast<std::size_t>(game::kSkinsPerGun) || gun.range < 0.0f ||
                gun.range > 100.0f || gun.damage < 0.0f || gun.damage > 100.0f || gun.reload < 0.0f ||
                gun.reload > 100.0f || gun.magazine < 0.0f || gun.magazine > 100.0f) {
                __builtin_trap(); // the menu indexes four skins and draws bars of 0..100
            }
        }
    } else if (error.rfind("data/guns.json", 0) != 0) {
        __builtin_trap(); // a refusal must name the file
    }
    error.clear();
    if (const auto characters = game::parseCharacters(text, "data/characters.json", error)) {
        if (characters->size() != static_cast<std::size_t>(game::kCharacterCount)) {
            __builtin_trap();
        }
    } else if (error.rfind("data/characters.json", 0) != 0) {
        __builtin_trap();
    }
    return 0;
}

// Fuzzes the level catalogue parser: any text parses or is refused with a message naming the file.
#include "content/mission/level_data.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = game::parseLevels(text, "data/levels.json", {"Raptor", "Deer"}, error);
    if (!parsed && error.rfind("data/levels.json", 0) != 0) {
        __builtin_trap(); // a refusal must name the file
    }
    return 0;
}

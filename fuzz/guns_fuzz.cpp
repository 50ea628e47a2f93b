// Fuzzes the gun data parser: any text either parses or is refused with a message naming the file.
#include "platform/shooter_kit.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto parsed = eng::parseGuns(text, "data/guns.json", error);
    if (!parsed && error.rfind("data/guns.json", 0) != 0) {
        __builtin_trap(); // a refusal must name the file
    }
    return 0;
}

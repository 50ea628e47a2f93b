// Fuzzes the command-line parser: any argument list must parse or be refused with a message.
#include "app/command_line.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // NUL bytes split the input into arguments, as argv would.
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(static_cast<char>(data[i]));
        }
    }
    const game::ParseResult r = game::parseCommandLine(args);
    if (!r.options && r.error.empty()) {
        __builtin_trap(); // a refusal must say why
    }
    return 0;
}

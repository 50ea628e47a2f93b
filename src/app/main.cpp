// zembrak: the game program. Parses the command line and runs the game.
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/version.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const game::ParseResult parsed = game::parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "zembrak: %s\n\n%s", parsed.error.c_str(), game::usageText().c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(game::usageText().c_str(), stdout);
        return 0;
    }
    if (parsed.options->version) {
        std::printf("zembrak: %s\n", game::versionText().c_str());
        return 0;
    }
    return game::runGame(*parsed.options);
}

// zembrak: the game program. Parses the command line and runs the game.
#include "app/command_line.h"
#include "app/game_app.h"
#include "app/version.h"

#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One malloc arena for every thread. glibc gives each thread that allocates at the same time as
    // another an arena of its own, and an arena keeps the pages of what was freed in it: the workers
    // that paint the menu's pictures and prepare a mission's world would each hold their high-water
    // mark for the rest of the run (17 MB more at the peak of a windowed run from the menu into a
    // mission). The threads allocate little at once, so sharing one arena costs no measurable time.
    mallopt(M_ARENA_MAX, 1);
#endif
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

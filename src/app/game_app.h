// GameApp: the program's life — data directory, log, saved progress, the engine and its systems,
// the scenes, the frame loop, and the summary line of a headless run.
#pragma once

#include "app/command_line.h"

namespace game {

// Runs the game with parsed options and returns the process exit status (0 fine, 1 could not run,
// 2 bad command line such as an unknown scene).
int runGame(const CommandLine& options);

} // namespace game

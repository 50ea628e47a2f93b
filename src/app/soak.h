// Soak: many missions in one process (--soak N), to show that nothing piles up from one mission to the
// next. The missions go round the four modes (dinosaur, animal, safari, drone), each mode through its
// levels in turn; each mission loads its scene as the game does and runs until it has an outcome or
// for kSoakMissionSeconds of simulated time (the built-in player plays it with --autoplay). The resident
// memory (now and its peak) and the open files are measured after the first round of the four modes —
// once every scene's run-wide caches are filled — and after the last mission, with a progress line
// every tenth of the run.
//
// The summary line ends the run: "zembrak: soak missions=N rss_mb=A->B peak_mb=C->D open_files=E->F
// seconds=S". More open files at the end than after the first round is a leak, and fails the run
// (status 1); memory is reported, not judged. Linux only for the figures (/proc/self); elsewhere they
// read 0. Main thread only.
#pragma once

#include <cstdint>

namespace eng {
class Engine;
}

namespace game {

class EngineSetup;

inline constexpr double kSoakMissionSeconds = 8.0;

// What the process holds now.
struct ProcessFigures {
    double residentMb = 0.0;     // VmRSS
    double peakResidentMb = 0.0; // VmHWM
    int openFiles = 0;           // entries of /proc/self/fd
};
ProcessFigures processFigures();

// Plays the missions and prints the summary; returns the exit status.
int runSoak(eng::Engine& engine, EngineSetup& setup, int missions);

} // namespace game

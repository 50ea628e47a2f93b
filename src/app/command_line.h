// Command line of the zembrak program: the options, their parsing and the usage text.
//
// Parsing never exits or prints; it returns the options or an error message that names the option
// and what is wrong with its value, and the program prints that with the usage and exits with 2.
#pragma once

#include "app/fixed_view.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

struct CommandLine {
    bool help = false;
    bool headless = false;      // no window, no audio device; renders offscreen only for --screenshot
    bool autoplay = false;      // the built-in player plays through the same input a person uses
    bool notifications = false; // print the reminder schedule of the data directory and exit
    bool version = false;       // print the version and exit
    bool verbose = false;       // information lines of the log on the terminal too
    bool campaign = false;      // with autoplay: every level of every mode, from the first screen
    std::optional<std::string> scene;
    std::optional<int> level;
    std::optional<std::int64_t> frames;
    std::optional<double> seconds;
    std::optional<double> fixedDt;
    std::optional<std::string> dataDir;
    std::optional<std::string> remoteConfig;
    std::optional<std::string> ads;
    std::optional<std::string> screenshot;
    std::optional<std::string> recordAudio; // WAV of the mixed sound; the run is then heard by no one
    std::optional<std::string> frameStats;  // CSV of every frame's wall time, scene and draw calls
    std::optional<std::uint64_t> seed;
    std::optional<int> soak;       // missions to play in one process, reporting memory and open files
    std::vector<std::string> taps; // controls to tap in turn once shown (--tap A,B,...)
    std::optional<ViewSpec> view;  // the main camera held at one place (--view)
};

struct ParseResult {
    std::optional<CommandLine> options; // set on success
    std::string error;                  // set on failure, e.g. "--frames: \"abc\" is not a whole number"
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

} // namespace game

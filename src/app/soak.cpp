/*
 * Plays missions back to back in one engine and compares the memory and open files of the process
 * over the run. runSoak derives mode and level from the mission's index, requests the scene and
 * hands EngineSetup's loop a stop test; processFigures takes the measurements from /proc. The
 * figures taken before the start are replaced after the first full round, so a run shorter than a
 * round is compared with the state before its first mission.
 */
#include "app/soak.h"

#include "app/engine_setup.h"
#include "app/scenes.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/modes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace game {
namespace {

constexpr int kLevelsOnFoot = 10; // the dinosaur and animal lists (the safari plays the animal one)

// An unknown mode, or one whose levelWrap is not positive, falls back to kLevelsOnFoot.
int levelsOf(Mode mode) {
    const ModeInfo* info = modeInfo(mode);
    return info && info->levelWrap > 0 ? info->levelWrap : kLevelsOnFoot;
}

// "VmRSS:     123456 kB" -> megabytes.
double statusMegabytes(const std::string& status, const char* key) {
    const std::size_t at = status.find(key);
    if (at == std::string::npos) {
        return 0.0;
    }
    // strtod skips the blanks after the key and stops at " kB", so 123456 kB gives about 120.6.
    return std::strtod(status.c_str() + at + std::char_traits<char>::length(key), nullptr) / 1024.0;
}

void printFigures(const char* when, int missions, const ProcessFigures& f) {
    char figures[96];
    std::snprintf(figures, sizeof figures, "rss %.1f MB, peak %.1f MB, open files %d", f.residentMb,
                  f.peakResidentMb, f.openFiles);
    const std::string line = eng::cat("soak: ", when, " ", missions, " missions: ", figures);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    eng::log::info(line);
}

} // namespace

ProcessFigures processFigures() {
    ProcessFigures f;
    std::ifstream in("/proc/self/status");
    // Read to the end of the stream, since files under /proc report a size of 0. If the file
    // cannot be opened the text is empty and both memory figures read 0.
    const std::string status((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    f.residentMb = statusMegabytes(status, "VmRSS:");
    f.peakResidentMb = statusMegabytes(status, "VmHWM:");
    std::error_code error;
    // The error_code forms end the loop instead of throwing where the directory does not exist.
    // The count includes the handles this function itself holds open, the same ones at each
    // measurement, so differences are unaffected.
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        ++f.openFiles;
    }
    return f;
}

int runSoak(eng::Engine& engine, EngineSetup& setup, int missions) {
    const int round = static_cast<int>(kModesInMenuOrder.size());
    // At least 1, or the remainder taken below would divide by zero for fewer than ten missions.
    const int progressEvery = std::max(1, missions / 10);
    ProcessFigures first = processFigures();
    printFigures("before", 0, first);
    std::int64_t frames = 0;
    for (int i = 0; i < missions; ++i) {
        const Mode mode = kModesInMenuOrder[static_cast<std::size_t>(i % round)];
        const std::string scene(modeName(mode));
        // With four modes, index 9 plays mode 9 % 4 = 1 at level 9 / 4 = 2, wrapped to the levels
        // that mode has.
        selectLevel(scene, (i / round) % levelsOf(mode));
        engine.scenes().loadScene(scene);
        const double until = engine.clock().realtimeSinceStartup() + kSoakMissionSeconds;
        bool loaded = false;
        setup.runLoop(
            [&] {
                // The load happens at the next frame; until then the report is the last mission's.
                const std::string outcome = reportRun().outcome;
                // Uses loaded as the previous check left it, so an outcome counts only from the
                // check after the one that first saw the new scene active.
                const bool over = loaded && outcome != "playing" && outcome != "none";
                loaded = loaded || engine.world().activeScene().name() == scene;
                return over || engine.clock().realtimeSinceStartup() >= until;
            },
            frames);
        if (engine.device().quitRequested()) {
            std::fprintf(stderr, "zembrak: --soak: the run was ended after %d missions\n", i + 1);
            return 1;
        }
        if (i + 1 == round) {
            first = processFigures();
            printFigures("after the first round of", i + 1, first);
        } else if ((i + 1) % progressEvery == 0 && i + 1 < missions) {
            // The last mission gets no progress line, because "after all" prints its figures.
            printFigures("after", i + 1, processFigures());
        }
    }
    const ProcessFigures last = processFigures();
    printFigures("after all", missions, last);
    std::printf(
        "zembrak: soak missions=%d rss_mb=%.1f->%.1f peak_mb=%.1f->%.1f open_files=%d->%d frames=%lld "
        "seconds=%.2f\n",
        missions, first.residentMb, last.residentMb, first.peakResidentMb, last.peakResidentMb,
        first.openFiles, last.openFiles, static_cast<long long>(frames),
        engine.clock().realtimeSinceStartup());
    std::fflush(stdout);
    if (last.openFiles > first.openFiles) {
        std::fprintf(stderr, "zembrak: --soak: %d files more are open than after the first round\n",
                     last.openFiles - first.openFiles);
        return 1;
    }
    return 0;
}

} // namespace game

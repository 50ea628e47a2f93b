// What a run needs before its engine starts: where it keeps its files, the files it was given checked,
// its log file opened, and the player's saved progress. Each step reports a failure as a message that
// names the option or file; the caller decides whether the run goes on. Main thread, before the engine.
#pragma once

#include "app/command_line.h"
#include "engine/prefs/sqlite_prefs.h"

#include <optional>
#include <string>

namespace game {

// Where the run keeps its files: saved progress, log and analytics; caches; the designer data it reads.
struct RunPlaces {
    std::string dataDir;
    std::string cacheDir;
    std::string gameData;
};

// The places for the options: --data-dir holds the caches too, apart from the player's; else the XDG
// directories.
RunPlaces runPlaces(const CommandLine& options);

// A run refused before it starts: the message for the terminal and the exit status.
struct StartFailure {
    std::string message;
    int status;
};

// Makes the data directory and checks the settings files named on the command line (--remote-config,
// --ads: one that cannot be read or does not parse is refused, status 2, naming the option) and the
// designer data (status 1). Nothing when all is well.
std::optional<StartFailure> checkRunFiles(const CommandLine& options, const RunPlaces& places);

// The run's log file (its header: version, date and places; the UI font it found), its cache
// directory for the remote configuration and the navmeshes, and the shipped navmeshes.
void openRunFiles(const RunPlaces& places);

// Saved progress, installed as the store of eng::Prefs: a damaged file is moved aside by the store
// itself; a sound one that cannot be written is loaded read-only; if no file can be had at all the
// game still runs, on progress that lasts for this run only (logged). The result owns the store.
eng::SqlitePrefs::OpenResult openSavedProgress(const std::string& dataDir);

// The player hears once, on screen, when this run's progress will not be kept, now or when a later
// write fails. Needs the engine; the handler is to be cleared before the engine goes.
void tellAboutSavedProgress(eng::SqlitePrefs::OpenResult& prefs);

// --notifications: the schedule the last run left, on the terminal. Returns the exit status.
int printNotificationSchedule(const CommandLine& options, const std::string& dataDir);

} // namespace game

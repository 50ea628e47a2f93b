/*
 * Carries a run from its parsed options to open files. The directories are settled first, and the
 * resulting places feed each later step. The checks come next and report the first problem as a
 * message with an exit status, before the log or the saved progress is opened. Opening the log,
 * caches and store follows, and trouble there is logged while the run goes on. Notices about saved
 * progress wait for a separate call, made once the engine exists.
 */
#include "app/run_start.h"

#include "app/data_dir.h"
#include "app/game_data_check.h"
#include "app/version.h"
#include "engine/core/asset_files.h"
#include "engine/core/text_file.h"
#include "engine/log/log.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/prefs/prefs.h"
#include "game/progress_notice.h"
#include "monetization/monetization_install.h"
#include "platform/ads_sim/ads_settings.h"
#include "platform/remote_config_local/remote_config_file.h"

#include <cstdio>
#include <ctime>

namespace game {
namespace {

// The first lines of a run in the log file: what ran, when, and where its files are.
void writeLogHeader(const std::string& dataDir, const std::string& gameData) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[32];
    // The text takes 25 characters, as in "2024-01-02 03:04:05 +0100", so it fits the buffer with
    // its terminator.
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %z", &local);
    eng::log::fileNote(eng::cat("=== ", versionText(), ", started ", date));
    eng::log::fileNote(eng::cat("    data directory: ", dataDir));
    eng::log::fileNote(eng::cat("    config directory: ", defaultConfigDir()));
    eng::log::fileNote(eng::cat("    game data: ", gameData));
}

// A settings file named on the command line is the caller's choice: one that cannot be read or does not
// parse is refused, naming the option, rather than played on without it. parse is the service's own
// parse of the file and returns its error, or an empty text.
using ParseError = std::string (*)(const std::string& text, const std::string& path);

// The file is parsed for its error alone and the parsed settings are dropped; nothing returned
// means the file is usable.
std::optional<std::string> checkOptionFile(const char* option, const std::string& path, ParseError parse) {
    std::string why;
    const std::optional<std::string> text = eng::readTextFile(path, eng::kMaxDataFileBytes, &why);
    if (!text) {
        return eng::cat(option, ": ", path, " ", why);
    }
    const std::string error = parse(*text, path);
    return error.empty() ? std::nullopt : std::optional(eng::cat(option, ": ", error));
}

} // namespace

RunPlaces runPlaces(const CommandLine& options) {
    RunPlaces places;
    places.dataDir = options.dataDir ? *options.dataDir : defaultDataDir();
    // A run given its own data directory keeps its caches there too, apart from the player's.
    places.cacheDir = options.dataDir ? *options.dataDir : defaultCacheDir();
    places.gameData = designerDataDir();
    return places;
}

// The status tells whose input failed: 1 for the data directory or the game data, 2 for a settings
// file named on the command line.
std::optional<StartFailure> checkRunFiles(const CommandLine& options, const RunPlaces& places) {
    if (auto error = ensureDirectory(places.dataDir)) {
        return StartFailure{options.dataDir ? "--data-dir: " + *error : *error, 1};
    }
    // The paths are references into options, so nothing is copied. The lambdas capture nothing,
    // which lets them convert to the plain function pointer and reduce two different parse results
    // to one error text.
    const struct {
        const char* option;
        const std::optional<std::string>& path;
        ParseError parse;
    } files[] = {
        {"--remote-config", options.remoteConfig,
         [](const std::string& text, const std::string& path) {
             return eng::parseRemoteConfig(text, path).error;
         }},
        {"--ads", options.ads,
         [](const std::string& text, const std::string& path) {
             return eng::parseAdsSettings(text, path).error;
         }},
    };
    for (const auto& file : files) {
        // An option that was not given is skipped, so the default settings file is not checked
        // here.
        if (file.path) {
            if (auto error = checkOptionFile(file.option, *file.path, file.parse)) {
                return StartFailure{*error, 2};
            }
        }
    }
    if (auto error = checkGameData(places.gameData)) {
        return StartFailure{*error, 1};
    }
    return std::nullopt;
}

void openRunFiles(const RunPlaces& places) {
    // The log is opened before anything else because the header, font and navmesh notes below go
    // into it.
    eng::log::openFile(places.dataDir + "/zembrak.log");
    writeLogHeader(places.dataDir, places.gameData);
    eng::setFontFile(uiFontFile(places.gameData));
    eng::log::fileNote(eng::cat("    font: ", eng::fontFile()));
    // Unlike the data directory, a cache directory that cannot be made does not stop the run; the
    // navmesh cache directory is then left unset.
    if (auto error = ensureDirectory(places.cacheDir)) {
        eng::log::error(
            eng::cat(*error, "; the remote configuration and the maps' navmeshes are not cached"));
    } else {
        eng::setNavMeshCacheDirectory(places.cacheDir);
    }
    const std::string shipped = shippedNavMeshDir(places.gameData);
    eng::setShippedNavMeshDirectory(shipped);
    eng::log::fileNote(eng::cat("    navmeshes: ", shipped.empty() ? "(none shipped)" : shipped));
}

eng::SqlitePrefs::OpenResult openSavedProgress(const std::string& dataDir) {
    eng::SqlitePrefs::OpenResult prefs = eng::SqlitePrefs::open(dataDir + "/prefs.sqlite");
    if (prefs.store) {
        // Prefs gets a bare pointer while the returned result keeps ownership, so the caller must
        // hold the result until it has detached the store, as endRun does with setStore(nullptr).
        eng::Prefs::setStore(prefs.store.get());
    } else {
        eng::log::error(eng::cat("saved progress: ", prefs.error, "; this run's progress will not be kept"));
    }
    return prefs;
}

// Called after the engine is built, because the notices need it; what the opening found waits in
// prefs until then. The handler covers save trouble later in the run, and endRun clears it once
// the engine is gone.
void tellAboutSavedProgress(eng::SqlitePrefs::OpenResult& prefs) {
    if (!prefs.notice.empty()) {
        ProgressNotice::show(prefs.notice);
    }
    if (prefs.store) {
        prefs.store->setSaveTroubleHandler([](const std::string& notice) { ProgressNotice::show(notice); });
    }
}

// runGame returns with this before it checks the game data or takes the directory lock, so neither
// can stop the listing.
int printNotificationSchedule(const CommandLine& options, const std::string& dataDir) {
    if (auto error = ensureDirectory(dataDir)) {
        std::fprintf(stderr, "zembrak: %s%s\n", options.dataDir ? "--data-dir: " : "", error->c_str());
        return 1;
    }
    std::fputs(describeNotificationSchedule(dataDir).c_str(), stdout);
    return 0;
}

} // namespace game

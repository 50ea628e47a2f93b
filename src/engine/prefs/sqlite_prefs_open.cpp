/*
 * Opens the save file and decides what becomes of it when that fails. A read-write attempt comes
 * first; if the surroundings prevent it and the file already existed, it is read without writing,
 * first normally and then as immutable. A damaged file that already existed is renamed aside with
 * its companions and a fresh one is opened in its place. Every other failure ends with an error
 * for the log, a notice for the player and no store set.
 */
#include "engine/prefs/sqlite_prefs.h"

#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs_file_internal.h"
#include "engine/prefs/sqlite_prefs_internal.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace eng {

using prefs_detail::Access;
using prefs_detail::Attempt;
using prefs_detail::Failure;
using prefs_detail::openPrefsFile;

namespace {

namespace fs = std::filesystem;

// These must match the companions asidePathFor checks, or a rename could land on an existing file.
constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

// A status that cannot be read counts as existing, so open() treats such a path as one that may
// hold progress.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Renames the file and its companions aside. Returns the new name, or an empty one with error set.
std::string moveAside(const std::string& path, std::string& error) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string aside = prefs_detail::asidePathFor(path, local);
    if (aside.empty()) {
        error = "no free name to move it to";
        return {};
    }
    std::error_code ec;
    // The main file goes first: if it cannot be renamed, nothing has been touched.
    fs::rename(path, aside, ec);
    if (ec) {
        error = cat("cannot rename it to ", aside, ": ", ec.message());
        return {};
    }
    // A WAL left beside a fresh file would be replayed into it, so a companion that will not move stops
    // the fresh start too.
    for (const char* suffix : kSideSuffixes) {
        const std::string side = path + suffix;
        if (!exists(side)) {
            continue;
        }
        // By now the main file has its new name, and earlier companions may have too. Nothing is
        // moved back; the error text records where the file went.
        fs::rename(side, aside + suffix, ec);
        if (ec) {
            error = cat("moved it to ", aside, " but cannot rename ", side, ": ", ec.message());
            return {};
        }
    }
    return aside;
}

constexpr const char* kRunOnly = "; progress will last only for this run";

} // namespace

namespace prefs_detail {

std::string noticeFor(const std::string& problem) {
    return cat("Your progress cannot be saved right now (", problem,
               "). Play on: this session's progress lasts until you quit.");
}

} // namespace prefs_detail

SqlitePrefs::OpenResult SqlitePrefs::open(const std::string& path, const OpenOptions& options) {
    OpenResult result;
    // Must be asked before the first attempt, since a read-write open can create the file.
    const bool existed = exists(path);
    Attempt attempt = openPrefsFile(path, options.vfs, Access::ReadWrite);

    if (attempt.failure == Failure::Environmental && existed) {
        // The player's progress is in there: read it even though nothing can be written.
        const std::string problem = attempt.problem;
        // Each retry overwrites attempt, so the reason for the failed write was copied first; that
        // reason, not the retry's, is what gets reported.
        attempt = openPrefsFile(path, options.vfs, Access::ReadOnly);
        if (attempt.failure == Failure::Environmental) {
            attempt = openPrefsFile(path, options.vfs, Access::ReadOnlyImmutable);
        }
        if (attempt.failure == Failure::None) {
            for (const std::string& note : attempt.notes) {
                log::error(cat("prefs: ", path, ": ", note));
            }
            log::error(cat("prefs: cannot write ", path, " (", problem, "); loaded its ",
                           attempt.entries.size(), " entries read-only", kRunOnly));
            result.notice = prefs_detail::noticeFor(problem);
            // release() hands the database over to the store. The null statement goes with a
            // read-only open, which prepares no upsert.
            result.store.reset(
                new SqlitePrefs(path, attempt.db.release(), nullptr, std::move(attempt.entries)));
            return result;
        }
        // Neither read worked. Even if a retry called the file damaged, the first verdict is
        // restored, so a file that could not be opened for writing because of its surroundings is
        // never moved aside.
        attempt.failure = Failure::Environmental;
        attempt.problem = problem;
    }
    if (attempt.failure != Failure::None) {
        // A path that did not exist before has nothing worth keeping, so even a Damaged verdict on
        // it is only reported, with no move.
        if (!existed || attempt.failure == Failure::Environmental) {
            result.error = cat("prefs: cannot ", existed ? "open " : "create ", path, " (", attempt.problem,
                               ")", kRunOnly);
            result.notice = prefs_detail::noticeFor(attempt.problem);
            log::error(result.error);
            return result;
        }
        // The database handle is dropped before its file is renamed.
        attempt.db.reset();
        std::string moveError;
        result.movedAsidePath = moveAside(path, moveError);
        if (result.movedAsidePath.empty()) {
            result.error = cat("prefs: ", path, " is damaged (", attempt.problem,
                               ") and was not moved aside (", moveError, ")", kRunOnly);
            // The player gets a plain phrase here, while the technical problem goes into the error
            // and the log.
            result.notice = prefs_detail::noticeFor("the save file is damaged");
            log::error(result.error);
            return result;
        }
        log::error(cat("prefs: ", path, " is damaged (", attempt.problem, "); moved aside to ",
                       result.movedAsidePath, "; starting with fresh saved progress"));
        // The path and its companion names have been vacated, so this attempt creates a new file.
        // It is the last one: a second failure is reported and not recovered from again.
        // movedAsidePath stays set either way, so the caller can still tell where the old file is.
        attempt = openPrefsFile(path, options.vfs, Access::ReadWrite);
        if (attempt.failure != Failure::None) {
            result.error = cat("prefs: cannot create ", path, " (", attempt.problem, ")", kRunOnly);
            result.notice = prefs_detail::noticeFor(attempt.problem);
            log::error(result.error);
            return result;
        }
    }

    // Reached by a first attempt that worked and by a fresh start alike; the notes are those of
    // the attempt in use.
    for (const std::string& note : attempt.notes) {
        log::error(cat("prefs: ", path, ": ", note));
    }
    log::info(cat("prefs: opened ", path, " (", attempt.entries.size(), " entries)"));
    // Ownership of both the database and the prepared upsert passes to the store.
    result.store.reset(
        new SqlitePrefs(path, attempt.db.release(), attempt.upsert.release(), std::move(attempt.entries)));
    return result;
}

SqlitePrefs::SqlitePrefs(std::string path, sqlite3* db, sqlite3_stmt* upsert, PrefsEntries entries)
    : m_path(std::move(path)), m_db(db), m_upsert(upsert), m_entries(std::move(entries)) {}

} // namespace eng

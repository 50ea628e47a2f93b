// Opening one saved-progress file, the file-level work behind SqlitePrefs::open: openPrefsFile opens a
// file in one of three ways (creating it when absent and writable), checks it, configures it and loads
// its entries, and says whether a refusal is the file's own damage or comes from its surroundings;
// SqlitePrefs::open decides from that what to keep, read or move aside. Only engine/prefs includes
// this.
#pragma once

#include "engine/prefs/prefs_internal.h"

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace eng::prefs_detail {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

enum class Failure {
    None,
    // The file may be fine but cannot be used as it should right now (disk full, read-only file
    // system, no permission, locked, I/O error, out of memory): leave it exactly as it is.
    Environmental,
    // The file itself is unusable: move it aside.
    Damaged,
};

enum class Access {
    ReadWrite,
    // Reads a file that cannot be written; falls back to ignoring its WAL index when not even the
    // shared-memory file can be made (a read-only mount).
    ReadOnly,
    ReadOnlyImmutable,
};

// What one way of opening gave: on success (failure None) the open database, the prepared upsert (null
// for a read-only open), the entries and notes to log; else the problem, for the log.
struct Attempt {
    Failure failure = Failure::None;
    std::string problem;
    DbHandle db;
    Statement upsert;
    PrefsEntries entries;
    std::vector<std::string> notes;
};

// Opens path through the named SQLite VFS (empty: the default). Everything is checked and read before
// anything is written, and a file that turns out damaged is closed without the checkpoint that would
// fold its WAL into it, so it can be moved aside exactly as it was found.
Attempt openPrefsFile(const std::string& path, const std::string& vfs, Access access);

// The sentence the player is shown once when progress cannot be saved, for the problem as logged.
std::string noticeFor(const std::string& problem);

// SQLite's message for the last error on db ("out of memory" for a db that could not be made).
std::string errorText(sqlite3* db);

} // namespace eng::prefs_detail

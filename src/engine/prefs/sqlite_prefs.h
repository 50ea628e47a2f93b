// SqlitePrefs: saved progress kept in an SQLite file (prefs.sqlite in the data directory).
//
// Every write is one committed transaction in a WAL-journalled file with synchronous=FULL, so a process
// killed at any moment keeps every write that returned. Reads never touch the file: the entries are
// loaded into memory when the store opens and each write updates that copy first.
//
// File layout (schema version 1), readable with `sqlite3 prefs.sqlite 'select * from prefs'`:
//
//   CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);  -- ('schema', 1)
//   CREATE TABLE prefs(
//       key   TEXT PRIMARY KEY NOT NULL,
//       kind  TEXT NOT NULL CHECK (kind IN ('int', 'text')),
//       value NOT NULL);  -- an INTEGER for kind 'int', a TEXT for kind 'text'
//
// Hand-edited values are read leniently when the store opens: an integer outside the 32-bit range is
// clamped, a real is truncated, a decimal text in an 'int' row is taken as its number, a number in a
// 'text' row as its decimal text; each such change is logged once, naming the file and key, and a value
// that cannot be read as its kind (a blob, "abc" in an 'int' row) is logged and treated as absent.
// The file itself is not rewritten until the game writes that key.
//
// Recovery: a file that cannot be opened, is not a database, fails `PRAGMA integrity_check` or has
// another layout or schema version is renamed aside (never deleted) to
// `<path>.corrupt-YYYYMMDD-HHMMSS` (local time; `-2`, `-3`, ... appended if taken), together with its
// -wal, -shm and -journal files, an error line names the file, the problem and the new name, and a
// fresh file is created in its place. A file that merely cannot be used right now (locked by another
// process, disk full, read-only) is left as it is and open fails.
#pragma once

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_internal.h"

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefs final : public PrefsStore {
public:
    struct OpenResult {
        // The open store, or null when no usable file could be opened or created at the path.
        std::unique_ptr<SqlitePrefs> store;
        // When store is null: the reason, as already logged.
        std::string error;
        // Where a damaged file was moved before a fresh one was created; empty if nothing was moved.
        std::string movedAsidePath;
    };

    // Opens the store at path (a full file path; the directory must exist), creating the file if
    // absent and recovering from a damaged one as described above. Errors are logged and returned;
    // when store is null the caller plays on with a MemoryPrefs, so progress lasts only for the run.
    static OpenResult open(const std::string& path);

    // Closes the file after one last attempt to save entries whose writes failed (see unsavedCount).
    ~SqlitePrefs() override;

    const std::string& path() const { return m_path; }
    std::size_t entryCount() const { return m_entries.size(); }
    // Keys whose latest value is not in the file because its write failed (disk full, I/O error). Each
    // later successful write first retries these, so the count drops once the cause goes away.
    std::size_t unsavedCount() const { return m_unsaved.size(); }

protected:
    const PrefsValue* find(std::string_view key) const override { return m_entries.find(key); }
    void storeInt(std::string_view key, int value) override;
    void storeText(std::string_view key, std::string_view value) override;

private:
    friend struct SqlitePrefsTestAccess;

    SqlitePrefs(std::string path, sqlite3* db, sqlite3_stmt* upsert, PrefsEntries entries);

    // Persists the in-memory value of key just written, logging a failure and remembering the key.
    void commit(std::string_view key);
    // Writes the in-memory value of key as one transaction; on failure returns false and sets error.
    bool save(std::string_view key, std::string& error);
    void retryUnsaved();

    std::string m_path;
    sqlite3* m_db;
    sqlite3_stmt* m_upsert;
    PrefsEntries m_entries;
    std::set<std::string, std::less<>> m_unsaved;
};

} // namespace eng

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
// Recovery: a file that is not a database, fails `PRAGMA integrity_check` or has another layout or
// schema version is damaged: it is renamed aside (never deleted) to `<path>.corrupt-YYYYMMDD-HHMMSS`
// (local time; `-2`, `-3`, ... appended if taken), together with its -wal, -shm and -journal files, an
// error line names the file, the problem and the new name, and a fresh file is created in its place.
// A file that merely cannot be used as it should right now is not damaged and is never moved: when the
// surroundings refuse (disk full, read-only file system, no permission, locked, I/O error) the store
// opens the file read-only if it can, so the player's progress is loaded, and keeps every change for
// this run only; the open result then carries a notice for the player.
//
// Writes that belong together go through PrefsWriteGroup (prefs.h) and are one SQLite transaction.
#pragma once

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_internal.h"

#include <cstddef>
#include <functional>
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
        // A sentence to show the player once when progress will not be kept (the store is read-only,
        // or none could be opened); empty when all is well. Already logged.
        std::string notice;
    };

    struct OpenOptions {
        // The SQLite VFS to open the file through; empty for the default. Tests register one that
        // fails like a full disk or a read-only mount.
        std::string vfs;
    };

    // Opens the store at path (a full file path; the directory must exist), creating the file if
    // absent and recovering from a damaged one as described above. Errors are logged and returned;
    // when store is null the caller plays on with a MemoryPrefs, so progress lasts only for the run.
    static OpenResult open(const std::string& path, const OpenOptions& options);
    static OpenResult open(const std::string& path) { return open(path, OpenOptions{}); }

    // Closes the file after one last attempt to save entries whose writes failed (see unsavedCount).
    ~SqlitePrefs() override;

    const std::string& path() const { return m_path; }
    std::size_t entryCount() const { return m_entries.size(); }
    // Keys whose latest value is not in the file because its write failed (disk full, I/O error). Each
    // later successful write first retries these, so the count drops once the cause goes away.
    std::size_t unsavedCount() const { return m_unsaved.size(); }
    // True when the file was opened read-only because it could not be written: every change lasts
    // for this run only.
    bool readOnly() const { return m_upsert == nullptr; }
    // Called once, with a sentence for the player, the first time a change cannot be saved during
    // play (the disk filled up, say). Main thread; the handler must not write to this store.
    void setSaveTroubleHandler(std::function<void(const std::string&)> handler) {
        m_onSaveTrouble = std::move(handler);
    }

protected:
    const PrefsValue* find(std::string_view key) const override { return m_entries.find(key); }
    void storeInt(std::string_view key, int value) override;
    void storeText(std::string_view key, std::string_view value) override;
    void beginWriteGroup() override { ++m_groupDepth; }
    void endWriteGroup() override;

private:
    friend struct SqlitePrefsTestAccess;

    // upsert is null for a file opened read-only.
    SqlitePrefs(std::string path, sqlite3* db, sqlite3_stmt* upsert, PrefsEntries entries);

    using KeySet = std::set<std::string, std::less<>>;

    // Persists the in-memory value of key just written (at the end of its group, if one is open),
    // logging a failure and remembering the key.
    void commit(std::string_view key);
    // Saves the in-memory values of keys as one transaction, all or none, then retries earlier unsaved
    // keys; a failure is logged, reported once to the player and the keys are remembered as unsaved.
    void commitKeys(const KeySet& keys);
    // Writes the in-memory values of keys in one transaction; on failure rolls back, returns false and
    // sets error.
    bool saveTogether(const KeySet& keys, std::string& error);
    // Binds and runs the upsert of one key inside the open transaction.
    bool saveOne(std::string_view key);
    void retryUnsaved();
    void reportSaveTrouble(const std::string& error);

    std::string m_path;
    sqlite3* m_db;
    sqlite3_stmt* m_upsert;
    PrefsEntries m_entries;
    KeySet m_unsaved;
    int m_groupDepth = 0;
    KeySet m_grouped; // keys written inside the open group, saved when it ends
    std::function<void(const std::string&)> m_onSaveTrouble;
    bool m_saveTroubleReported = false;
};

} // namespace eng

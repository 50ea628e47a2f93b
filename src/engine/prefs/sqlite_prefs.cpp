#include "engine/prefs/sqlite_prefs.h"

#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs_internal.h"

#include <sqlite3.h>

#include <cassert>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace eng {
namespace {

namespace fs = std::filesystem;
using prefs_detail::StoredValue;

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kCreateSchema = R"(
BEGIN;
CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL);
INSERT INTO meta(name, value) VALUES('schema', 1);
CREATE TABLE prefs(
    key   TEXT PRIMARY KEY NOT NULL,
    kind  TEXT NOT NULL CHECK (kind IN ('int', 'text')),
    value NOT NULL);
COMMIT;
)";

constexpr const char* kUpsert = "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

constexpr const char* kSideSuffixes[] = {"-wal", "-shm", "-journal"};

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

struct Attempt {
    Failure failure = Failure::None;
    std::string problem;
    DbHandle db;
    Statement upsert;
    PrefsEntries entries;
    std::vector<std::string> notes;
};

// Only what SQLite read in the file itself says it is damaged; every other refusal comes from the
// surroundings and must never cost the player a save that is in fact sound.
Failure classify(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return Failure::Damaged;
        default:
            return Failure::Environmental;
    }
}

std::string errorText(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

Attempt failed(Failure failure, std::string problem) {
    Attempt attempt;
    attempt.failure = failure;
    attempt.problem = std::move(problem);
    return attempt;
}

Attempt failedWith(sqlite3* db, int code) {
    return failed(classify(code), errorText(db));
}

Statement prepare(sqlite3* db, const char* sql, int& code) {
    sqlite3_stmt* raw = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    return Statement(raw);
}

// Runs a statement that returns at most one row of interest; text of its first column, or nothing.
bool firstText(sqlite3* db, const char* sql, std::string& text, int& code) {
    Statement statement = prepare(db, sql, code);
    if (code != SQLITE_OK) {
        return false;
    }
    code = sqlite3_step(statement.get());
    if (code == SQLITE_ROW) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        text.assign(bytes ? bytes : "");
        code = SQLITE_OK;
        return true;
    }
    if (code == SQLITE_DONE) {
        code = SQLITE_OK;
    }
    return false;
}

// The integrity report names the database on a line of its own; keep the lines that say what is wrong.
std::string integrityProblem(const std::string& report) {
    std::string problem;
    std::size_t start = 0;
    while (start <= report.size()) {
        std::size_t end = report.find('\n', start);
        if (end == std::string::npos) {
            end = report.size();
        }
        const std::string_view line(report.data() + start, end - start);
        if (!line.empty() && line.rfind("***", 0) != 0) {
            problem += cat(problem.empty() ? "" : "; ", line);
        }
        start = end + 1;
    }
    return problem.empty() ? report : problem;
}

// Checks that a non-empty database is one of ours; an empty string means it is.
std::string layoutProblem(sqlite3* db) {
    int code = SQLITE_OK;
    Statement version = prepare(db, "SELECT value FROM meta WHERE name = 'schema'", code);
    if (code != SQLITE_OK) {
        return cat("unexpected layout: ", errorText(db));
    }
    if (sqlite3_step(version.get()) != SQLITE_ROW) {
        return "unexpected layout: no schema version";
    }
    if (sqlite3_column_type(version.get(), 0) != SQLITE_INTEGER ||
        sqlite3_column_int64(version.get(), 0) != kSchemaVersion) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(version.get(), 0));
        return cat("schema version ", text ? text : "(none)", ", expected ", kSchemaVersion);
    }
    return {};
}

StoredValue storedValue(sqlite3_stmt* row, int column) {
    StoredValue stored;
    switch (sqlite3_column_type(row, column)) {
        case SQLITE_INTEGER:
            stored.type = StoredValue::Type::Integer;
            stored.integer = sqlite3_column_int64(row, column);
            break;
        case SQLITE_FLOAT:
            stored.type = StoredValue::Type::Real;
            stored.real = sqlite3_column_double(row, column);
            break;
        case SQLITE_TEXT: {
            stored.type = StoredValue::Type::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
            stored.bytes = std::string_view(text ? text : "",
                                            static_cast<std::size_t>(sqlite3_column_bytes(row, column)));
            break;
        }
        case SQLITE_BLOB:
            stored.type = StoredValue::Type::Blob;
            break;
        default:
            break;
    }
    return stored;
}

// Reads every row into attempt.entries; returns the failing SQLite code, or SQLITE_OK.
int loadEntries(sqlite3* db, Attempt& attempt) {
    int code = SQLITE_OK;
    Statement rows = prepare(db, "SELECT key, kind, value FROM prefs", code);
    if (code != SQLITE_OK) {
        return code;
    }
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
        if (!keyText) {
            attempt.notes.push_back("a row without a key is ignored");
            continue;
        }
        const std::string_view key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 0)));
        const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 1));
        const std::string_view kind(kindText ? kindText : "",
                                    static_cast<std::size_t>(sqlite3_column_bytes(rows.get(), 1)));
        prefs_detail::DecodedValue decoded =
            prefs_detail::decodeStoredValue(kind, storedValue(rows.get(), 2));
        if (!decoded.note.empty()) {
            attempt.notes.push_back(cat("entry \"", key, "\" ", decoded.note));
        }
        if (!decoded.value) {
            continue;
        }
        if (const int* number = std::get_if<int>(&*decoded.value)) {
            attempt.entries.setInt(key, *number);
        } else {
            attempt.entries.setText(key, std::get<std::string>(*decoded.value));
        }
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

enum class Access {
    ReadWrite,
    // Reads a file that cannot be written; falls back to ignoring its WAL index when not even the
    // shared-memory file can be made (a read-only mount).
    ReadOnly,
    ReadOnlyImmutable,
};

// A file: URI for path, with the characters that mean something in a URI escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[static_cast<unsigned char>(c) >> 4];
            uri += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return cat(uri, "?", query);
}

// Opens (creating if absent, when writable), checks, configures and loads the file. Nothing is changed
// in a file that turns out damaged: it is closed without the checkpoint that would fold its WAL into it.
Attempt openFile(const std::string& path, const std::string& vfs, Access access) {
    sqlite3* raw = nullptr;
    const char* vfsName = vfs.empty() ? nullptr : vfs.c_str();
    int code = SQLITE_OK;
    switch (access) {
        case Access::ReadWrite:
            code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfsName);
            break;
        case Access::ReadOnly:
            code = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, vfsName);
            break;
        case Access::ReadOnlyImmutable:
            code = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfsName);
            break;
    }
    DbHandle db(raw);
    if (code != SQLITE_OK) {
        return failedWith(db.get(), code);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file is the player's to edit; triggers or views added to it must not run our functions.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    std::string integrity;
    if (!firstText(db.get(), "PRAGMA integrity_check(1)", integrity, code)) {
        return code == SQLITE_OK ? failed(Failure::Damaged, "integrity check gave no result")
                                 : failedWith(db.get(), code);
    }
    if (integrity != "ok") {
        return failed(Failure::Damaged, cat("integrity check failed: ", integrityProblem(integrity)));
    }

    // Everything is checked and read before anything is written, so a file that is not ours is moved
    // aside exactly as it was found.
    std::string objects;
    if (!firstText(db.get(), "SELECT count(*) FROM sqlite_master", objects, code)) {
        return failedWith(db.get(), code);
    }
    const bool fresh = objects == "0";
    Attempt attempt;
    if (!fresh) {
        if (std::string problem = layoutProblem(db.get()); !problem.empty()) {
            return failed(Failure::Damaged, std::move(problem));
        }
        // Preparing the write checks the columns and that the key is unique.
        attempt.upsert = prepare(db.get(), kUpsert, code);
        if (code != SQLITE_OK) {
            return failed(classify(code) == Failure::Damaged || (code & 0xff) == SQLITE_ERROR
                              ? Failure::Damaged
                              : Failure::Environmental,
                          cat("unexpected layout: ", errorText(db.get())));
        }
        if ((code = loadEntries(db.get(), attempt)) != SQLITE_OK) {
            return failedWith(db.get(), code);
        }
    }

    if (access != Access::ReadWrite) {
        attempt.upsert.reset();
        attempt.db = std::move(db);
        return attempt;
    }
    std::string journal;
    if (!firstText(db.get(), "PRAGMA journal_mode = WAL", journal, code)) {
        return failedWith(db.get(), code);
    }
    if (journal != "wal") {
        attempt.notes.push_back(
            cat("cannot use a write-ahead log (journal mode ", journal, "); writes stay durable but slower"));
    }
    if ((code = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK) {
        return failedWith(db.get(), code);
    }
    if (fresh) {
        if ((code = sqlite3_exec(db.get(), kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            Attempt failure = failedWith(db.get(), code);
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
        attempt.upsert = prepare(db.get(), kUpsert, code);
        if (code != SQLITE_OK) {
            return failedWith(db.get(), code);
        }
    }
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return failed(Failure::Environmental, "the file is read-only");
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.db = std::move(db);
    return attempt;
}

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
        fs::rename(side, aside + suffix, ec);
        if (ec) {
            error = cat("moved it to ", aside, " but cannot rename ", side, ": ", ec.message());
            return {};
        }
    }
    return aside;
}

constexpr const char* kRunOnly = "; progress will last only for this run";

std::string noticeFor(const std::string& problem) {
    return cat("Your progress cannot be saved right now (", problem,
               "). Play on: this session's progress lasts until you quit.");
}

} // namespace

SqlitePrefs::OpenResult SqlitePrefs::open(const std::string& path, const OpenOptions& options) {
    OpenResult result;
    const bool existed = exists(path);
    Attempt attempt = openFile(path, options.vfs, Access::ReadWrite);

    if (attempt.failure == Failure::Environmental && existed) {
        // The player's progress is in there: read it even though nothing can be written.
        const std::string problem = attempt.problem;
        attempt = openFile(path, options.vfs, Access::ReadOnly);
        if (attempt.failure == Failure::Environmental) {
            attempt = openFile(path, options.vfs, Access::ReadOnlyImmutable);
        }
        if (attempt.failure == Failure::None) {
            for (const std::string& note : attempt.notes) {
                log::error(cat("prefs: ", path, ": ", note));
            }
            log::error(cat("prefs: cannot write ", path, " (", problem, "); loaded its ",
                           attempt.entries.size(), " entries read-only", kRunOnly));
            result.notice = noticeFor(problem);
            result.store.reset(
                new SqlitePrefs(path, attempt.db.release(), nullptr, std::move(attempt.entries)));
            return result;
        }
        attempt.failure = Failure::Environmental;
        attempt.problem = problem;
    }
    if (attempt.failure != Failure::None) {
        if (!existed || attempt.failure == Failure::Environmental) {
            result.error = cat("prefs: cannot ", existed ? "open " : "create ", path, " (", attempt.problem,
                               ")", kRunOnly);
            result.notice = noticeFor(attempt.problem);
            log::error(result.error);
            return result;
        }
        attempt.db.reset();
        std::string moveError;
        result.movedAsidePath = moveAside(path, moveError);
        if (result.movedAsidePath.empty()) {
            result.error = cat("prefs: ", path, " is damaged (", attempt.problem,
                               ") and was not moved aside (", moveError, ")", kRunOnly);
            result.notice = noticeFor("the save file is damaged");
            log::error(result.error);
            return result;
        }
        log::error(cat("prefs: ", path, " is damaged (", attempt.problem, "); moved aside to ",
                       result.movedAsidePath, "; starting with fresh saved progress"));
        attempt = openFile(path, options.vfs, Access::ReadWrite);
        if (attempt.failure != Failure::None) {
            result.error = cat("prefs: cannot create ", path, " (", attempt.problem, ")", kRunOnly);
            result.notice = noticeFor(attempt.problem);
            log::error(result.error);
            return result;
        }
    }

    for (const std::string& note : attempt.notes) {
        log::error(cat("prefs: ", path, ": ", note));
    }
    log::info(cat("prefs: opened ", path, " (", attempt.entries.size(), " entries)"));
    result.store.reset(
        new SqlitePrefs(path, attempt.db.release(), attempt.upsert.release(), std::move(attempt.entries)));
    return result;
}

SqlitePrefs::SqlitePrefs(std::string path, sqlite3* db, sqlite3_stmt* upsert, PrefsEntries entries)
    : m_path(std::move(path)), m_db(db), m_upsert(upsert), m_entries(std::move(entries)) {}

SqlitePrefs::~SqlitePrefs() {
    if (!readOnly()) {
        retryUnsaved();
    }
    if (!m_unsaved.empty()) {
        std::string keys;
        for (const std::string& key : m_unsaved) {
            keys += cat(keys.empty() ? "" : ", ", '"', key, '"');
        }
        log::error(cat("prefs: ", m_unsaved.size(), " entries could not be saved to ", m_path, ": ", keys));
    }
    sqlite3_finalize(m_upsert);
    sqlite3_close_v2(m_db);
}

void SqlitePrefs::storeInt(std::string_view key, int value) {
    m_entries.setInt(key, value);
    commit(key);
}

void SqlitePrefs::storeText(std::string_view key, std::string_view value) {
    m_entries.setText(key, value);
    commit(key);
}

void SqlitePrefs::endWriteGroup() {
    assert(m_groupDepth > 0 && "endWriteGroup without beginWriteGroup");
    if (--m_groupDepth > 0 || m_grouped.empty()) {
        return;
    }
    KeySet keys;
    keys.swap(m_grouped);
    commitKeys(keys);
}

void SqlitePrefs::commit(std::string_view key) {
    if (m_groupDepth > 0) {
        m_grouped.emplace(key);
        return;
    }
    KeySet keys;
    keys.emplace(key);
    commitKeys(keys);
}

void SqlitePrefs::commitKeys(const KeySet& keys) {
    if (readOnly()) {
        // The player was told when the store opened; the values live in memory for this run.
        m_unsaved.insert(keys.begin(), keys.end());
        return;
    }
    std::string error;
    if (!saveTogether(keys, error)) {
        std::string names;
        for (const std::string& key : keys) {
            names += cat(names.empty() ? "" : ", ", '"', key, '"');
        }
        log::error(cat("prefs: cannot save ", names, " to ", m_path, " (", error, "); ",
                       keys.size() == 1 ? "the value is" : "the values are",
                       " kept for this run and saved with a later write"));
        m_unsaved.insert(keys.begin(), keys.end());
        reportSaveTrouble(error);
        return;
    }
    for (const std::string& key : keys) {
        if (const auto it = m_unsaved.find(key); it != m_unsaved.end()) {
            m_unsaved.erase(it);
        }
    }
    retryUnsaved();
}

bool SqlitePrefs::saveTogether(const KeySet& keys, std::string& error) {
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = errorText(m_db);
        return false;
    }
    for (const std::string& key : keys) {
        if (!saveOne(key)) {
            error = errorText(m_db);
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = errorText(m_db);
        // A failed COMMIT may leave the transaction open; nothing of it is in the file.
        if (!sqlite3_get_autocommit(m_db)) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        return false;
    }
    return true;
}

bool SqlitePrefs::saveOne(std::string_view key) {
    const PrefsValue* value = m_entries.find(key);
    assert(value && "only keys held in memory are saved");
    // The statement runs before this returns, so the caller's buffers can be bound without copying.
    int code = sqlite3_bind_text64(m_upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (const int* number = std::get_if<int>(value)) {
        if (code == SQLITE_OK) {
            code = sqlite3_bind_text(m_upsert, 2, "int", 3, SQLITE_STATIC);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_bind_int(m_upsert, 3, *number);
        }
    } else {
        const std::string& text = std::get<std::string>(*value);
        if (code == SQLITE_OK) {
            code = sqlite3_bind_text(m_upsert, 2, "text", 4, SQLITE_STATIC);
        }
        if (code == SQLITE_OK) {
            code = sqlite3_bind_text64(m_upsert, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(m_upsert);
    }
    sqlite3_reset(m_upsert);
    sqlite3_clear_bindings(m_upsert);
    return code == SQLITE_DONE;
}

void SqlitePrefs::retryUnsaved() {
    if (m_unsaved.empty()) {
        return;
    }
    // Already reported when the writes failed; all of them go in together or wait for the next try.
    std::string error;
    if (saveTogether(m_unsaved, error)) {
        m_unsaved.clear();
    }
}

void SqlitePrefs::reportSaveTrouble(const std::string& error) {
    if (m_saveTroubleReported || !m_onSaveTrouble) {
        return;
    }
    m_saveTroubleReported = true;
    m_onSaveTrouble(noticeFor(error));
}

} // namespace eng

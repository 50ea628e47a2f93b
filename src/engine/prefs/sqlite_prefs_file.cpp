/*
 * Opens a prefs file and turns it into an Attempt, which carries either the connection, upsert,
 * entries and notes, or a failure sorted as damaged or environmental. openPrefsFile runs the steps
 * in a fixed order: open, integrity check, layout check, load, and only then the journal setting
 * and schema creation that may write. The helpers hand SQLite result codes back to it, and
 * errorText takes the message from the connection, so it has to run before another SQLite call
 * replaces that message.
 */
#include "engine/prefs/sqlite_prefs_file_internal.h"

#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs_internal.h"

#include <utility>

namespace eng::prefs_detail {
namespace {

// Must equal the number inserted by kCreateSchema, or layoutProblem would reject files created
// here.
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

// saveOne binds key, kind and value as parameters 1 to 3. The conflict branch updates kind
// together with value, so a text can replace an integer under the same key.
constexpr const char* kUpsert = "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Only what SQLite read in the file itself says it is damaged; every other refusal comes from the
// surroundings and must never cost the player a save that is in fact sound.
Failure classify(int code) {
    // Extended codes keep the primary code in the low byte: SQLITE_IOERR_READ is 266, which masks
    // to 10, SQLITE_IOERR, and so counts as environmental.
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return Failure::Damaged;
        default:
            return Failure::Environmental;
    }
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
    // Finding no row is not an error: the caller gets false with SQLITE_OK, whereas a failure
    // gives false with its own code.
    if (code == SQLITE_DONE) {
        code = SQLITE_OK;
    }
    return false;
}

// The integrity report names the database on a line of its own; keep the lines that say what is wrong.
std::string integrityProblem(const std::string& report) {
    std::string problem;
    std::size_t start = 0;
    // The <= allows one last pass at the end of the text. For "a\n" the passes see "a" and then an
    // empty line, which is skipped; start becomes 3, past the size of 2, and the loop ends.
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
    // If no line survives the filter, the whole report is returned, so the log still shows what
    // SQLite said.
    return problem.empty() ? report : problem;
}

// Checks that a non-empty database is one of ours; an empty string means it is.
std::string layoutProblem(sqlite3* db) {
    int code = SQLITE_OK;
    // Preparing this query already fails if the meta table or one of the named columns is missing.
    Statement version = prepare(db, "SELECT value FROM meta WHERE name = 'schema'", code);
    if (code != SQLITE_OK) {
        return cat("unexpected layout: ", errorText(db));
    }
    if (sqlite3_step(version.get()) != SQLITE_ROW) {
        return "unexpected layout: no schema version";
    }
    // The type is tested first because sqlite3_column_int64 would turn a text '1' into 1 and let
    // it pass. An integer 2 gives "schema version 2, expected 1".
    if (sqlite3_column_type(version.get(), 0) != SQLITE_INTEGER ||
        sqlite3_column_int64(version.get(), 0) != kSchemaVersion) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(version.get(), 0));
        return cat("schema version ", text ? text : "(none)", ", expected ", kSchemaVersion);
    }
    return {};
}

StoredValue storedValue(sqlite3_stmt* row, int column) {
    StoredValue stored;
    // The type has to be read before a value is fetched, since fetching may convert the column and
    // leave its reported type undefined.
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
            // The view points into memory SQLite owns and holds only until the next step, so
            // loadEntries decodes it within the same pass. Taking the length from
            // sqlite3_column_bytes keeps text after an embedded NUL.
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
        // Note and value are handled separately: an adjusted value is both noted and loaded, while
        // an unreadable one is noted and then skipped below.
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
    // The loop also stops on errors; SQLITE_DONE alone means every row was read.
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// A file: URI for path, with the characters that mean something in a URI escaped.
std::string fileUri(const std::string& path, const char* query) {
    std::string uri = "file:";
    for (const char c : path) {
        // With the query "immutable=1", the path "a%b?.db" becomes "file:a%25b%3F.db?immutable=1".
        // Left unescaped, the "?" would end the path early.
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

} // namespace

std::string errorText(sqlite3* db) {
    // sqlite3_open_v2 leaves a null handle only when it cannot allocate one, hence the fixed text.
    return db ? sqlite3_errmsg(db) : "out of memory";
}

Attempt openPrefsFile(const std::string& path, const std::string& vfs, Access access) {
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
            // The immutable parameter is understood only in a URI, so SQLITE_OPEN_URI is needed.
            // It makes SQLite skip locking and change detection, which helps where lock files
            // cannot be created.
            code = sqlite3_open_v2(fileUri(path, "immutable=1").c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfsName);
            break;
    }
    // A failed open usually still yields a handle, and failedWith needs it to read the message.
    DbHandle db(raw);
    if (code != SQLITE_OK) {
        return failedWith(db.get(), code);
    }
    sqlite3_extended_result_codes(db.get(), 1);
    sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
    // Until the file is accepted, closing the connection must not checkpoint the -wal file into
    // the database. The setting is undone at the end of a successful read-write open.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file is the player's to edit; triggers or views added to it must not run our functions.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    std::string integrity;
    // The argument 1 stops the check at the first problem; a sound database gives the single row
    // "ok".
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
    // No schema objects means an empty database, such as one SQLITE_OPEN_CREATE has just made. It
    // skips the layout check and gets its tables further down.
    const bool fresh = objects == "0";
    Attempt attempt;
    if (!fresh) {
        if (std::string problem = layoutProblem(db.get()); !problem.empty()) {
            return failed(Failure::Damaged, std::move(problem));
        }
        // Preparing the write checks the columns and that the key is unique.
        attempt.upsert = prepare(db.get(), kUpsert, code);
        if (code != SQLITE_OK) {
            // A missing column or a key without a unique constraint is reported as SQLITE_ERROR,
            // which classify alone would call environmental.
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
        // The statement served only to check the layout; a null upsert is what marks a SqlitePrefs
        // as read-only.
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
    // SQLite does not store this setting in the file, so each connection that writes has to set
    // it.
    if ((code = sqlite3_exec(db.get(), "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK) {
        return failedWith(db.get(), code);
    }
    if (fresh) {
        if ((code = sqlite3_exec(db.get(), kCreateSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            // The failure is captured before ROLLBACK can replace the message. The rollback is
            // needed because sqlite3_exec stops at the failing statement, which may leave the
            // script's BEGIN open.
            Attempt failure = failedWith(db.get(), code);
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return failure;
        }
        // For a fresh file the upsert can be prepared only now that its table exists.
        attempt.upsert = prepare(db.get(), kUpsert, code);
        if (code != SQLITE_OK) {
            return failedWith(db.get(), code);
        }
    }
    // SQLite may open a write-protected file read-only even when asked for read-write, so the
    // successful open proves nothing about writing.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
        return failed(Failure::Environmental, "the file is read-only");
    }
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    attempt.db = std::move(db);
    return attempt;
}

} // namespace eng::prefs_detail

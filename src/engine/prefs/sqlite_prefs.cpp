/*
 * Writes reach memory first and the SQLite file second, so a failed save leaves the new value
 * readable for this run. The store methods update m_entries and call commit, which saves the key
 * at once or parks it in m_grouped until the outermost group ends. Only key names travel along the
 * save path; saveOne looks up the value when it writes, so a late retry saves the latest one. Keys
 * that could not be saved wait in m_unsaved for the next successful save or the destructor.
 */
#include "engine/prefs/sqlite_prefs.h"

#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs_file_internal.h"

#include <sqlite3.h>

#include <cassert>
#include <utility>

namespace eng {

using prefs_detail::errorText;

SqlitePrefs::~SqlitePrefs() {
    // A read-only store has no upsert statement to retry with, so its changed keys go straight to
    // the log line below.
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
    // The statement goes before its connection: sqlite3_close_v2 keeps a connection alive while
    // statements remain on it. Finalizing the null statement of a read-only store does nothing.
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
    // With two nested groups, the inner end takes the depth from 2 to 1 and returns; the outer end
    // takes it to 0 and saves. A group without writes starts no transaction.
    if (--m_groupDepth > 0 || m_grouped.empty()) {
        return;
    }
    KeySet keys;
    // Emptying m_grouped before the save lets the next group start without these keys, even if
    // this save fails.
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
    // The save above wrote the latest values, so older failures of the same keys are settled and
    // need no second write.
    for (const std::string& key : keys) {
        if (const auto it = m_unsaved.find(key); it != m_unsaved.end()) {
            m_unsaved.erase(it);
        }
    }
    retryUnsaved();
}

bool SqlitePrefs::saveTogether(const KeySet& keys, std::string& error) {
    // IMMEDIATE takes the write lock at the start, so a conflict with another writer shows here,
    // before a row has been written.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = errorText(m_db);
        return false;
    }
    for (const std::string& key : keys) {
        if (!saveOne(key)) {
            // The message is copied before ROLLBACK, which would replace it on the connection.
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
    // The result of the step is already in code. Resetting readies the statement for the next key,
    // and clearing drops the pointers bound with SQLITE_STATIC, whose buffers a later write may
    // change.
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
    // Without a handler the flag stays unset, so one installed later still hears of the next
    // failure.
    if (m_saveTroubleReported || !m_onSaveTrouble) {
        return;
    }
    m_saveTroubleReported = true;
    m_onSaveTrouble(prefs_detail::noticeFor(error));
}

} // namespace eng

/*
 * Tests the SQLite store through its file: what it writes, how it reads rows edited by hand, and
 * what it does when the file is damaged or can't be written. Most tests open a store in a scratch
 * directory, close it by ending a block or calling reset, then look at the file through a separate
 * raw connection or a second store. Write failures come from a page limit set on the store's own
 * connection or from the faulty VFS. Log lines are captured and compared, so the wording of the
 * messages is part of what is tested.
 */
#include "engine/prefs/sqlite_prefs.h"

#include "engine/log/log.h"
#include "engine/prefs/sqlite_prefs_internal.h"
#include "faulty_vfs.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Lets the tests reach the connection, to make the file refuse writes as a full disk would.
struct SqlitePrefsTestAccess {
    // SQLite never sets this limit below the pages already in the file, so "1" freezes the file at
    // its present size: small changes that fit existing pages can still succeed, while a 64 KiB
    // text cannot. The limit belongs to the connection and is not stored, so a reopened store is
    // free of it.
    static void limitPages(SqlitePrefs& prefs, const char* limit) {
        const std::string sql = std::string("PRAGMA max_page_count = ") + limit;
        ASSERT_EQ(sqlite3_exec(prefs.m_db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
};

} // namespace eng

namespace {

namespace fs = std::filesystem;
using eng::log::Level;
using prefs_test::RawDb;
using prefs_test::ScratchDir;
using Rows = std::vector<std::vector<std::string>>;

// EXPECT is used because ASSERT can't return a value; after a failed open the caller gets a null
// pointer. It also demands that nothing was moved aside, so each caller checks that its file was
// accepted as sound.
std::unique_ptr<eng::SqlitePrefs> openStore(const std::string& path) {
    eng::SqlitePrefs::OpenResult opened = eng::SqlitePrefs::open(path);
    EXPECT_TRUE(opened.store) << opened.error;
    EXPECT_EQ(opened.movedAsidePath, "");
    // A member of a local is not moved implicitly, and a unique_ptr can't be copied.
    return std::move(opened.store);
}

TEST(SqlitePrefs, FileHoldsOneReadableRowPerEntry) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    {
        auto store = openStore(path);
        store->setInt("Coins", 500);
        store->setString("Env", "Snow");
        store->setInt("Coins", 600);
        store->setInt("Mode", 1);
        store->setString("Mode", "Dino");
    }
    RawDb db(path);
    // Five writes must leave three rows. Coins keeps only 600, and Mode changes both its kind and
    // its storage type when a text replaces the integer.
    EXPECT_EQ(db.rows("SELECT key, kind, value, typeof(value) FROM prefs ORDER BY key"),
              (Rows{{"Coins", "int", "600", "integer"},
                    {"Env", "text", "Snow", "text"},
                    {"Mode", "text", "Dino", "text"}}));
    EXPECT_EQ(db.rows("SELECT name, value FROM meta"), (Rows{{"schema", "1"}}));
    // WAL mode is recorded in the database file, so this second connection sees what the store
    // chose.
    EXPECT_EQ(db.rows("PRAGMA journal_mode"), (Rows{{"wal"}}));
}

// valueSql is pasted into the statement as an SQL literal, so its quoting picks the storage type:
// 42 is an integer, '42' a text and x'41' a blob. An expected nullopt means the row is treated as
// absent.
struct HandEdit {
    const char* kind;
    const char* valueSql;
    std::optional<eng::PrefsValue> expected;
    bool logged;
};

TEST(SqlitePrefs, HandEditedValuesAreReadLeniently) {
    // Numbers beyond int are clamped, 5000000000 to 2147483647, while the exact limits load
    // without a log line. Numeric text is converted, a fraction is cut (12.75 gives 12), and blobs
    // and text such as '12abc' are dropped.
    const std::vector<HandEdit> edits = {
        {"int", "5000000000", INT_MAX, true},
        {"int", "-5000000000", INT_MIN, true},
        {"int", "2147483647", INT_MAX, false},
        {"int", "-2147483648", INT_MIN, false},
        {"int", "'42'", 42, true},
        {"int", "'-99999999999999999999'", INT_MIN, true},
        {"int", "'12abc'", std::nullopt, true},
        {"int", "12.75", 12, true},
        {"int", "-1e300", INT_MIN, true},
        {"int", "x'01ff'", std::nullopt, true},
        {"text", "5", std::string("5"), true},
        {"text", "x'41'", std::nullopt, true},
        {"text", "'Snow'", std::string("Snow"), false},
    };
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // Opening and closing a store creates the tables that the raw inserts below need.
    openStore(path).reset();
    {
        RawDb db(path);
        for (std::size_t i = 0; i < edits.size(); ++i) {
            // There is no column list, so this relies on prefs having exactly key, kind and value,
            // in that order.
            db.exec("INSERT INTO prefs VALUES('edit" + std::to_string(i) + "', '" + edits[i].kind + "', " +
                    edits[i].valueSql + ")");
        }
    }

    // Starts before the open so that lines logged while loading are counted as well as those
    // logged by later reads.
    eng::log::LogCapture log;
    auto store = openStore(path);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const HandEdit& edit = edits[i];
        const std::string key = "edit" + std::to_string(i);
        SCOPED_TRACE(std::string(edit.kind) + " " + edit.valueSql);
        EXPECT_EQ(store->hasKey(key), edit.expected.has_value());
        if (const int* number = edit.expected ? std::get_if<int>(&*edit.expected) : nullptr) {
            // The fallback -1 is not among the expected numbers, so a missing or mistyped entry
            // can't pass.
            EXPECT_EQ(store->getInt(key, -1), *number);
        }
        if (const auto* text = edit.expected ? std::get_if<std::string>(&*edit.expected) : nullptr) {
            EXPECT_EQ(store->getString(key, "-"), *text);
        }
        int lines = 0;
        for (const auto& line : log.lines()) {
            // The key is matched with its quotes, or "edit1" would also count the lines of
            // "edit10". The path must appear in the same line.
            lines += line.level == Level::Error && line.text.find("\"" + key + "\"") != std::string::npos &&
                     line.text.find(path) != std::string::npos;
        }
        EXPECT_EQ(lines, edit.logged ? 1 : 0);
    }
}

// make builds the bad file, problem is text the log must contain, and withCompanions says that
// -wal and -shm files were written too and must move along with the database.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* problem;
    bool withCompanions;
};

TEST(SqlitePrefs, DamagedFileIsMovedAsideAndReplaced) {
    const std::vector<Damage> damages = {
        {"garbage",
         [](const std::string& path) { prefs_test::writeFile(path, prefs_test::garbage(4096, 1)); },
         "(file is not a database)", false},
        {"garbage with WAL and SHM",
         [](const std::string& path) {
             prefs_test::writeFile(path, prefs_test::garbage(3000, 2));
             prefs_test::writeFile(path + "-wal", prefs_test::garbage(500, 3));
             prefs_test::writeFile(path + "-shm", prefs_test::garbage(500, 4));
         },
         "(file is not a database)", true},
        {"another program's database",
         [](const std::string& path) { RawDb(path).exec("CREATE TABLE scores(name TEXT, points INTEGER)"); },
         "(unexpected layout: no such table: meta)", false},
        {"our schema version with other columns",
         [](const std::string& path) {
             // The version row is the expected one, so only the columns of prefs can give this
             // file away.
             RawDb(path).exec("CREATE TABLE meta(name TEXT PRIMARY KEY, value);"
                              "INSERT INTO meta VALUES('schema', 1);"
                              "CREATE TABLE prefs(key TEXT, value);");
         },
         "(unexpected layout: table prefs has no column named kind)", false},
        {"newer schema",
         [](const std::string& path) {
             // A sound store in all but its version number; it is closed before the raw connection
             // changes that row.
             openStore(path).reset();
             RawDb(path).exec("UPDATE meta SET value = 2 WHERE name = 'schema'");
         },
         "(schema version 2, expected 1)", false},
        {"broken pages",
         [](const std::string& path) {
             {
                 // 200 texts of 300 characters are about 60,000 bytes, enough to spread over many
                 // pages. Closing the last connection makes SQLite copy the WAL into the main
                 // file, which is why the block ends before the file is read.
                 auto store = openStore(path);
                 for (int i = 0; i < 200; ++i) {
                     store->setString("Entry" + std::to_string(i), std::string(300, 'a'));
                 }
             }
             std::string bytes = prefs_test::readFile(path);
             ASSERT_GT(bytes.size(), 3 * 4096u);
             // The first 4096 bytes, which hold the SQLite header, stay intact. The file is still
             // recognised as a database, and the damage shows only when later parts are read.
             for (std::size_t i = 4096; i < bytes.size(); ++i) {
                 bytes[i] = static_cast<char>(0xff);
             }
             prefs_test::writeFile(path, bytes);
         },
         "is damaged (", false},
    };

    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        ScratchDir dir;
        const std::string path = dir.file("prefs.sqlite");
        damage.make(path);
        // Taken before the open, since afterwards the path holds the fresh replacement. The moved
        // file must match this byte for byte.
        const std::string original = prefs_test::readFile(path);
        const std::string originalWal = prefs_test::readFile(path + "-wal");

        eng::log::LogCapture log;
        eng::SqlitePrefs::OpenResult opened = eng::SqlitePrefs::open(path);
        ASSERT_TRUE(opened.store) << opened.error;
        const std::string& aside = opened.movedAsidePath;
        // rfind with position 0 matches only at the start, making this a prefix test. The rest of
        // the name varies from run to run.
        EXPECT_EQ(aside.rfind(path + ".corrupt-", 0), 0u) << aside;
        EXPECT_EQ(prefs_test::readFile(aside), original);
        EXPECT_TRUE(log.contains(Level::Error, "prefs: " + path + " is damaged ("));
        EXPECT_TRUE(log.contains(Level::Error, damage.problem));
        EXPECT_TRUE(
            log.contains(Level::Error, "; moved aside to " + aside + "; starting with fresh saved progress"));
        if (damage.withCompanions) {
            EXPECT_EQ(prefs_test::readFile(aside + "-wal"), originalWal);
            EXPECT_TRUE(fs::exists(aside + "-shm"));
        }

        EXPECT_EQ(opened.store->entryCount(), 0u);
        opened.store->setInt("Coins", 100);
        // Closed first, so the 100 read next has to come from the replacement file.
        opened.store.reset();
        EXPECT_EQ(openStore(path)->getInt("Coins"), 100);
        EXPECT_EQ(RawDb(path).integrity(), "ok");
    }
}

TEST(SqlitePrefs, AsideNameSkipsTakenNames) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026 and
    // give 20261223 in the name.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 23;
    when.tm_hour = 2;
    when.tm_min = 45;
    when.tm_sec = 1;
    const std::string base = path + ".corrupt-20261223-024501";

    EXPECT_EQ(eng::prefs_detail::asidePathFor(path, when), base);
    prefs_test::writeFile(base, "x");
    EXPECT_EQ(eng::prefs_detail::asidePathFor(path, when), base + "-2");
    // Only the -wal name exists here, not base-2 itself, yet that is enough to make the number
    // taken; otherwise moving the companions could collide with it.
    prefs_test::writeFile(base + "-2-wal", "x");
    EXPECT_EQ(eng::prefs_detail::asidePathFor(path, when), base + "-3");
}

TEST(SqlitePrefs, EmptyFileBecomesAFreshStore) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    prefs_test::writeFile(path, "");
    // The temporary store is destroyed at the end of the statement, so the file is closed before
    // the next line opens it. SQLite treats a zero-length file as an empty database, and openStore
    // checks that it was not moved aside.
    openStore(path)->setString("Env", "Desert");
    EXPECT_EQ(openStore(path)->getString("Env"), "Desert");
}

TEST(SqlitePrefs, MissingDirectoryIsReportedAsAValue) {
    ScratchDir dir;
    const std::string path = dir.file("no-such-dir/prefs.sqlite");
    eng::log::LogCapture log;
    eng::SqlitePrefs::OpenResult opened = eng::SqlitePrefs::open(path);
    EXPECT_FALSE(opened.store);
    // The failure comes back in the result with a null store, and the same text is logged. The
    // missing directory must not be created as a side effect.
    EXPECT_NE(opened.error.find("cannot create " + path), std::string::npos) << opened.error;
    EXPECT_TRUE(log.has(Level::Error, opened.error));
    EXPECT_FALSE(fs::exists(dir.file("no-such-dir")));
}

TEST(SqlitePrefs, FailedWriteKeepsTheValueAndSavesItWithALaterWrite) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // 65,536 bytes need far more pages than a store with a single small entry has, so the write
    // can't succeed under the page limit.
    const std::string big(64 * 1024, 'b');
    {
        auto store = openStore(path);
        store->setInt("Coins", 10);
        eng::SqlitePrefsTestAccess::limitPages(*store, "1");

        eng::log::LogCapture log;
        store->setString("LastIn", big);
        EXPECT_TRUE(log.contains(Level::Error, "prefs: cannot save \"LastIn\" to " + path + " ("));
        // Reads are served from memory, so a failed save is not visible to the caller; the entry
        // is only counted as unsaved.
        EXPECT_EQ(store->getString("LastIn"), big);
        EXPECT_EQ(store->unsavedCount(), 1u);

        eng::SqlitePrefsTestAccess::limitPages(*store, "100000");
        // Writing another key carries the pending LastIn along, and so the count falls to 0
        // without LastIn being set again.
        store->setInt("Coins", 20);
        EXPECT_EQ(store->unsavedCount(), 0u);
    }
    auto reopened = openStore(path);
    EXPECT_EQ(reopened->getString("LastIn"), big);
    EXPECT_EQ(reopened->getInt("Coins"), 20);
}

TEST(SqlitePrefs, WriteStillFailingAtCloseIsReported) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    {
        auto store = openStore(path);
        eng::SqlitePrefsTestAccess::limitPages(*store, "1");
        store->setString("Env", std::string(64 * 1024, 'e'));
        // Capturing starts after the failed write, so the message found below can only come from
        // closing the store, which still has Env pending.
        eng::log::LogCapture log;
        store.reset();
        EXPECT_TRUE(log.has(Level::Error, "prefs: 1 entries could not be saved to " + path + ": \"Env\""));
    }
    EXPECT_FALSE(openStore(path)->hasKey("Env"));
}

// Files beside the store that were moved aside as damaged.
std::vector<std::string> movedAsideFiles(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Directory order is unspecified; sort the names before comparing them with a list of more
    // than one.
    return names;
}

TEST(SqlitePrefs, UnwritableSurroundingsKeepTheFileAndLoadItsProgress) {
    using Mode = prefs_test::FaultyVfs::Mode;
    const std::pair<const char*, Mode> cases[] = {{"full disk", Mode::FullDisk},
                                                  {"read-only mount", Mode::ReadOnlyMount}};
    for (const auto& [name, mode] : cases) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        const std::string path = dir.file("prefs.sqlite");
        {
            auto store = openStore(path);
            store->setInt("Coins", 600);
            store->setString("Env", "Snow");
        }
        // Read after the healthy store has closed, so these bytes are the complete state that the
        // failing session must leave untouched.
        const std::string before = prefs_test::readFile(path);
        {
            // Must come before the open, because it also registers the VFS that the open asks for
            // by name. Being declared first in the block, it is destroyed last, so the store
            // closes while the fault is still active and its 700 can't reach the file.
            prefs_test::ScopedFault fault(mode);
            eng::log::LogCapture log;
            eng::SqlitePrefs::OpenResult opened =
                eng::SqlitePrefs::open(path, {.vfs = prefs_test::FaultyVfs::kName});
            ASSERT_TRUE(opened.store) << opened.error;
            EXPECT_TRUE(opened.store->readOnly());
            // Trouble with the surroundings must not be taken for damage: a sound file stays in
            // place and its entries are loaded.
            EXPECT_EQ(opened.movedAsidePath, "");
            EXPECT_NE(opened.notice, "");
            EXPECT_FALSE(log.contains(Level::Error, "is damaged"));
            EXPECT_TRUE(log.contains(Level::Error, "prefs: cannot write " + path + " ("));
            EXPECT_EQ(opened.store->getInt("Coins"), 600);
            EXPECT_EQ(opened.store->getString("Env"), "Snow");

            // Play goes on in memory.
            opened.store->setInt("Coins", 700);
            EXPECT_EQ(opened.store->getInt("Coins"), 700);
            EXPECT_EQ(opened.store->unsavedCount(), 1u);
        }
        EXPECT_EQ(prefs_test::readFile(path), before);
        EXPECT_EQ(movedAsideFiles(path), std::vector<std::string>{});
        // The 700 lived only in the session's memory, so a normal open finds the 600 saved
        // earlier.
        EXPECT_EQ(openStore(path)->getInt("Coins"), 600);
    }
}

TEST(SqlitePrefs, DiskFillingUpDuringPlayIsReportedOnceAndCaughtUpLater) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    // The store is opened here in normal mode, outside a ScopedFault, so the VFS has to be
    // registered by hand first.
    prefs_test::FaultyVfs::install();
    {
        eng::SqlitePrefs::OpenResult opened =
            eng::SqlitePrefs::open(path, {.vfs = prefs_test::FaultyVfs::kName});
        ASSERT_TRUE(opened.store) << opened.error;
        auto& store = *opened.store;
        std::vector<std::string> notices;
        store.setSaveTroubleHandler([&](const std::string& notice) { notices.push_back(notice); });
        {
            // The VFS looks at the mode on every write, so the disk can fill up and recover under
            // a store that stays open.
            prefs_test::ScopedFault full(prefs_test::FaultyVfs::Mode::FullDisk);
            store.setInt("Coins", 5);
            store.setString("Env", "Desert");
        }
        // Two writes failed but the handler ran once; both values wait in memory.
        EXPECT_EQ(notices.size(), 1u);
        EXPECT_EQ(store.unsavedCount(), 2u);
        EXPECT_EQ(store.getInt("Coins"), 5);

        // The first write after the space returns saves all three entries, and the recovery raises
        // no further notice.
        store.setInt("Dino_Level", 3);
        EXPECT_EQ(store.unsavedCount(), 0u);
        EXPECT_EQ(notices.size(), 1u);
    }
    auto reopened = openStore(path);
    EXPECT_EQ(reopened->getInt("Coins"), 5);
    EXPECT_EQ(reopened->getString("Env"), "Desert");
    EXPECT_EQ(reopened->getInt("Dino_Level"), 3);
}

TEST(SqlitePrefs, WritesOfAGroupAreSavedAllOrNone) {
    ScratchDir dir;
    const std::string path = dir.file("prefs.sqlite");
    openStore(path)->setInt("Coins", 1000);

    {
        // Nested groups save once, when the outermost ends.
        auto store = openStore(path);
        {
            eng::PrefsWriteGroup purchase(*store);
            store->setInt("Coins", 400);
            {
                eng::PrefsWriteGroup grant(*store);
                store->setInt("Gun2", 1);
            }
            // The inner group has ended, but a separate connection still sees the old 1000, so
            // nothing is committed yet. The store itself already answers with the new values.
            EXPECT_EQ(RawDb(path).rows("SELECT value FROM prefs WHERE key = 'Coins'"), (Rows{{"1000"}}));
            EXPECT_EQ(store->getInt("Gun2"), 1);
        }
        // The outer group ended at the brace above, which saved both entries together.
        EXPECT_EQ(RawDb(path).rows("SELECT key, value FROM prefs ORDER BY key"),
                  (Rows{{"Coins", "400"}, {"Gun2", "1"}}));
    }
    {
        // A purchase whose grant cannot be written leaves the file without its debit too.
        auto store = openStore(path);
        // The debit alone is small enough for the existing pages, but the 64 KiB grant is not.
        // Saved separately, Coins could reach the file without Gun3.
        eng::SqlitePrefsTestAccess::limitPages(*store, "1");
        eng::log::LogCapture log;
        {
            eng::PrefsWriteGroup purchase(*store);
            store->setInt("Coins", 0);
            store->setString("Gun3", std::string(64 * 1024, 'g'));
        }
        // The message names every entry of the failed group, and both stay pending while memory
        // keeps the new values.
        EXPECT_TRUE(log.contains(Level::Error, "prefs: cannot save \"Coins\", \"Gun3\" to " + path));
        EXPECT_EQ(store->unsavedCount(), 2u);
        EXPECT_EQ(store->getInt("Coins"), 0);
    }
    auto reopened = openStore(path);
    // 400 is what the first group saved; neither the failed group nor the close that followed
    // changed the file.
    EXPECT_EQ(reopened->getInt("Coins"), 400);
    EXPECT_FALSE(reopened->hasKey("Gun3"));
}

} // namespace

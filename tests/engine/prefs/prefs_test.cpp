/*
 * Checks that the in-memory store and the SQLite store answer alike, by sending one table of
 * writes to each and comparing what hasKey, getInt and getString return afterwards. The table runs
 * three times: in memory, against an open file, and against a file closed and reopened between the
 * writes and the reads. Two further tests cover the static Prefs front: calls go to whichever
 * store is installed, and a built-in store answers when none is. Those tests change process-wide
 * state, so each puts the earlier store back before it ends.
 */
#include "engine/prefs/prefs.h"

#include "engine/prefs/memory_prefs.h"
#include "engine/prefs/sqlite_prefs.h"
#include "prefs_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using eng::PrefsValue;

enum class StoreKind { Memory, File, FileReopened };

const char* nameOf(StoreKind kind) {
    switch (kind) {
        case StoreKind::Memory:
            return "Memory";
        case StoreKind::File:
            return "File";
        case StoreKind::FileReopened:
            return "FileReopened";
    }
    // Reached only by a value outside the enumerators; it gives every path a return value.
    return "Unknown";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StoreKind to be used for the parameter in failure messages.
void PrintTo(StoreKind kind, std::ostream* out) {
    *out << nameOf(kind);
}

// Runs the same behaviour against every store; FileReopened reads only after closing and reopening the
// file, so it checks what was persisted rather than the in-memory copy.
class PrefsBehaviour : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Memory) {
            m_memory = std::make_unique<eng::MemoryPrefs>();
        } else {
            openFile();
        }
    }

    eng::PrefsStore& store() {
        // The two branches have different types, so both are cast to the shared base for the
        // conditional to compile.
        return m_memory ? static_cast<eng::PrefsStore&>(*m_memory) : static_cast<eng::PrefsStore&>(*m_file);
    }

    void reopenIfAsked() {
        if (GetParam() == StoreKind::FileReopened) {
            // The old store must close before the file is opened again, or the new one would start
            // while the first still held it. References taken from store() earlier dangle after
            // this.
            m_file.reset();
            openFile();
        }
    }

private:
    void openFile() {
        eng::SqlitePrefs::OpenResult opened = eng::SqlitePrefs::open(m_dir.file("prefs.sqlite"));
        // ASSERT_* needs a function returning void, which is why the store goes into a member
        // instead of being returned.
        ASSERT_TRUE(opened.store) << opened.error;
        ASSERT_TRUE(opened.movedAsidePath.empty());
        m_file = std::move(opened.store);
    }

    // Declared first so that it is destroyed last, after the file store has closed.
    prefs_test::ScratchDir m_dir;
    std::unique_ptr<eng::MemoryPrefs> m_memory;
    std::unique_ptr<eng::SqlitePrefs> m_file;
};

// Writes are applied in order and a key may occur twice; the last write wins, as with Dino_Level
// set to 3 and then 4.
struct Case {
    const char* name;
    std::vector<std::pair<std::string, PrefsValue>> writes;
    // What each key holds afterwards; nullopt for absent.
    std::vector<std::pair<std::string, std::optional<PrefsValue>>> expect;
};

const std::string kLongText(100000, 'x');

// All cases share one store and are written before the first read, so a key may not be written by
// two cases, nor expected absent in one and written in another.
const std::vector<Case> kCases = {
    {"never written", {}, {{"Music", std::nullopt}}},
    {"integer", {{"Coins", 500}}, {{"Coins", 500}}},
    {"text", {{"Env", std::string("Snow")}}, {{"Env", std::string("Snow")}}},
    {"integer overwritten", {{"Dino_Level", 3}, {"Dino_Level", 4}}, {{"Dino_Level", 4}}},
    {"text replaces integer",
     {{"Mode", 1}, {"Mode", std::string("Drone")}},
     {{"Mode", std::string("Drone")}}},
    {"integer replaces text", {{"Weather", std::string("Rainy")}, {"Weather", 2}}, {{"Weather", 2}}},
    {"empty text is a value", {{"LastIn", std::string()}}, {{"LastIn", std::string()}}},
    {"digits stay a text",
     {{"Stamp", std::string("638400000000000000")}},
     {{"Stamp", std::string("638400000000000000")}}},
    {"empty key", {{"", 9}}, {{"", 9}}},
    {"integer limits",
     {{"Min", INT_MIN}, {"Max", INT_MAX}, {"Zero", 0}},
     {{"Min", INT_MIN}, {"Max", INT_MAX}, {"Zero", 0}}},
    {"keys differ by case",
     {{"coins", 1}, {"COINS", 2}},
     {{"coins", 1}, {"COINS", 2}, {"Coins_", std::nullopt}}},
    {"keys differ by suffix",
     {{"Purchased1", 1}, {"Purchased10", 0}},
     {{"Purchased1", 1}, {"Purchased10", 0}, {"Purchased", std::nullopt}}},
    {"SQL text in keys and values",
     {{"Robert'); DROP TABLE prefs;--", 7},
      {"it's \"quoted\"", std::string("a 'b' \"c\"; DELETE FROM prefs;")},
      {"%", 1},
      {"_", 2}},
     {{"Robert'); DROP TABLE prefs;--", 7},
      {"it's \"quoted\"", std::string("a 'b' \"c\"; DELETE FROM prefs;")},
      {"%", 1},
      {"_", 2},
      {"x", std::nullopt}}},
    {"UTF-8 and whitespace",
     {{"WatchVRGPRifle (Gun) \u2605", 2}, {"Name", std::string("Z\u00e4hler \U0001F996\n\t end  ")}},
     {{"WatchVRGPRifle (Gun) \u2605", 2}, {"Name", std::string("Z\u00e4hler \U0001F996\n\t end  ")}}},
    {"long text", {{"Long", kLongText}}, {{"Long", kLongText}}},
};

// Neither fallback occurs as a value in the table, so a returned default can't be mistaken for a
// stored entry.
constexpr int kOtherInt = 77;
const std::string kOtherText = "default";

TEST_P(PrefsBehaviour, ReadsBackWhatWasWritten) {
    for (const Case& c : kCases) {
        for (const auto& [key, value] : c.writes) {
            if (const int* number = std::get_if<int>(&value)) {
                store().setInt(key, *number);
            } else {
                store().setString(key, std::get<std::string>(value));
            }
        }
    }
    reopenIfAsked();

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        for (const auto& [key, expected] : c.expect) {
            SCOPED_TRACE("key \"" + key + "\"");
            // Both pointers are null for an absent key and at most one is set otherwise. Reading
            // an entry as the other type must give the fallback: for Mode holding "Drone", getInt
            // gives 0 or 77 and getString gives "Drone" both times.
            const int* number = expected ? std::get_if<int>(&*expected) : nullptr;
            const std::string* text = expected ? std::get_if<std::string>(&*expected) : nullptr;
            EXPECT_EQ(store().hasKey(key), expected.has_value());
            EXPECT_EQ(store().getInt(key), number ? *number : 0);
            EXPECT_EQ(store().getInt(key, kOtherInt), number ? *number : kOtherInt);
            EXPECT_EQ(store().getString(key), text ? *text : "");
            EXPECT_EQ(store().getString(key, kOtherText), text ? *text : kOtherText);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsBehaviour,
                         testing::Values(StoreKind::Memory, StoreKind::File, StoreKind::FileReopened),
                         [](const testing::TestParamInfo<StoreKind>& info) { return nameOf(info.param); });

TEST(Prefs, ForwardsToTheCurrentStoreAndRestoresThePreviousOne) {
    eng::MemoryPrefs outer;
    eng::MemoryPrefs inner;
    {
        eng::ScopedPrefsStore useOuter(outer);
        eng::Prefs::setInt("Coins", 5);
        eng::Prefs::setString("Mode", "Safari");
        {
            // The inner store hides the outer one completely: a key missing here is not looked up
            // there, and the 9 written here leaves the outer 5 alone.
            eng::ScopedPrefsStore useInner(inner);
            EXPECT_FALSE(eng::Prefs::hasKey("Coins"));
            eng::Prefs::setInt("Coins", 9);
        }
        EXPECT_EQ(eng::Prefs::getInt("Coins"), 5);
        EXPECT_EQ(eng::Prefs::getString("Mode", "Dino"), "Safari");
    }
    EXPECT_EQ(outer.getInt("Coins"), 5);
    EXPECT_EQ(inner.getInt("Coins"), 9);
    EXPECT_NE(&eng::Prefs::store(), &outer);
}

TEST(Prefs, BuiltInStoreServesWhenNoneIsInstalled) {
    // The built-in store lives as long as the process, so each run of this test takes a key of its own.
    static int run = 0;
    const std::string key = "Prefs.BuiltIn" + std::to_string(++run);
    eng::PrefsStore* previous = eng::Prefs::setStore(nullptr);
    EXPECT_EQ(eng::Prefs::getInt(key, 2), 2);
    eng::Prefs::setInt(key, 3);

    eng::MemoryPrefs installed;
    // The return value is the store installed before the call, null meaning that the built-in one
    // was serving.
    EXPECT_EQ(eng::Prefs::setStore(&installed), nullptr);
    EXPECT_FALSE(eng::Prefs::hasKey(key));

    // Uninstalling has to happen before the local store is destroyed; the 3 written earlier is
    // still in the built-in store.
    EXPECT_EQ(eng::Prefs::setStore(nullptr), &installed);
    EXPECT_EQ(eng::Prefs::getInt(key, 2), 3);
    eng::Prefs::setStore(previous);
}

} // namespace

// Prefs: saved progress as named entries, each holding either a 32-bit integer or a text.
//
// Game code reads an entry at the moment it needs it, with a default for an entry never written, and
// writes the new value at once; there is no flush call and entries are never deleted. A key holds one
// kind at a time: reading it as the other kind yields the caller's default, and writing it with the
// other kind replaces the old value. Keys and texts are arbitrary UTF-8 (no NUL needed or expected);
// the empty key is an ordinary key.
//
// PrefsStore is the interface; MemoryPrefs (memory_prefs.h) keeps entries for one run and serves tests,
// SqlitePrefs (sqlite_prefs.h) keeps them in a file. Prefs is the process-wide current store that game
// components reach without being handed one.
//
// Threading: main thread only. The game delivers every service callback that writes progress on the main
// thread, so no store takes a lock.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace eng {

// The value of one entry.
using PrefsValue = std::variant<int, std::string>;

class PrefsStore {
public:
    PrefsStore() = default;
    virtual ~PrefsStore() = default;
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // The integer held by key, or defaultValue if the key is absent or holds a text.
    int getInt(std::string_view key, int defaultValue = 0) const;
    // The text held by key, or defaultValue if the key is absent or holds an integer. A stored empty
    // text is returned as such, not replaced by the default.
    std::string getString(std::string_view key, std::string_view defaultValue = "") const;
    // True if the key holds a value of either kind.
    bool hasKey(std::string_view key) const;

    // Store a value, replacing whatever the key held. Never throws and never fails as seen by the
    // caller: a store that cannot persist the value logs why and still serves it for this run.
    void setInt(std::string_view key, int value);
    void setString(std::string_view key, std::string_view value);

protected:
    friend class PrefsWriteGroup;

    // The held value, or null if absent. The pointer is valid until the next write to this store.
    virtual const PrefsValue* find(std::string_view key) const = 0;
    virtual void storeInt(std::string_view key, int value) = 0;
    virtual void storeText(std::string_view key, std::string_view value) = 0;
    // Brackets writes that belong together (see PrefsWriteGroup). Calls nest; a store that persists
    // saves everything written between the outermost pair as one unit, all or nothing. Reads inside a
    // group already see the new values.
    virtual void beginWriteGroup() {}
    virtual void endWriteGroup() {}
};

// The current store of the process, for game components.
//
// Until setStore installs one, a built-in MemoryPrefs is current, so reads and writes made before the
// file store is open (or when it could not be opened) work and simply last for the run.
class Prefs {
public:
    Prefs() = delete;

    // Makes store current and returns the store installed before (nullptr for the built-in one). Not
    // owned: the caller keeps it alive until it is replaced; nullptr goes back to the built-in memory
    // store, whose entries are kept from before.
    static PrefsStore* setStore(PrefsStore* store);
    static PrefsStore& store();

    static int getInt(std::string_view key, int defaultValue = 0) {
        return store().getInt(key, defaultValue);
    }
    static std::string getString(std::string_view key, std::string_view defaultValue = "") {
        return store().getString(key, defaultValue);
    }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static void setString(std::string_view key, std::string_view value) { store().setString(key, value); }
};

// Writes that belong together, such as a purchase's debit and its grant, made to one store during the
// life of this object are saved as one unit: after a crash or a failed save the file holds all of them
// or none. Groups nest; the outermost one saves when it ends. The store must outlive the group, and the
// current store must not be replaced while a group on it is open.
class PrefsWriteGroup {
public:
    PrefsWriteGroup() : PrefsWriteGroup(Prefs::store()) {}
    explicit PrefsWriteGroup(PrefsStore& store) : m_store(store) { m_store.beginWriteGroup(); }
    ~PrefsWriteGroup() { m_store.endWriteGroup(); }
    PrefsWriteGroup(const PrefsWriteGroup&) = delete;
    PrefsWriteGroup& operator=(const PrefsWriteGroup&) = delete;

private:
    PrefsStore& m_store;
};

// Makes a store current for the lifetime of this object, then restores the one that was current before.
// Meant for tests and tools; scopes must nest.
class ScopedPrefsStore {
public:
    explicit ScopedPrefsStore(PrefsStore& store);
    ~ScopedPrefsStore();
    ScopedPrefsStore(const ScopedPrefsStore&) = delete;
    ScopedPrefsStore& operator=(const ScopedPrefsStore&) = delete;

private:
    PrefsStore* m_previous;
};

} // namespace eng

/*
 * Typed access is reduced here to a store's find, storeInt and storeText, and the process-wide
 * current store is chosen. Prefs::setStore swaps one shared pointer; while it is null,
 * Prefs::store falls back to a memory store built on first use.
 */
#include "engine/prefs/prefs.h"

#include "engine/prefs/memory_prefs.h"

namespace eng {

int PrefsStore::getInt(std::string_view key, int defaultValue) const {
    const PrefsValue* value = find(key);
    // An entry of the other kind gives null here, just like an absent key: a text "7" read as an
    // integer yields defaultValue, not 7.
    const int* number = value ? std::get_if<int>(value) : nullptr;
    return number ? *number : defaultValue;
}

std::string PrefsStore::getString(std::string_view key, std::string_view defaultValue) const {
    const PrefsValue* value = find(key);
    const std::string* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

bool PrefsStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

void PrefsStore::setInt(std::string_view key, int value) {
    storeInt(key, value);
}

void PrefsStore::setString(std::string_view key, std::string_view value) {
    storeText(key, value);
}

namespace {

PrefsStore*& installedStore() {
    static PrefsStore* store = nullptr;
    return store;
}

PrefsStore& builtInStore() {
    static MemoryPrefs store;
    return store;
}

} // namespace

PrefsStore* Prefs::setStore(PrefsStore* store) {
    PrefsStore* previous = installedStore();
    installedStore() = store;
    return previous;
}

PrefsStore& Prefs::store() {
    PrefsStore* store = installedStore();
    return store ? *store : builtInStore();
}

ScopedPrefsStore::ScopedPrefsStore(PrefsStore& store) : m_previous(Prefs::setStore(&store)) {}

ScopedPrefsStore::~ScopedPrefsStore() {
    // Reinstalls the saved pointer, null included, which makes the built-in store current again.
    Prefs::setStore(m_previous);
}

} // namespace eng

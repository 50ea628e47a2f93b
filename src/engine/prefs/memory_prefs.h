// MemoryPrefs: a store that keeps its entries in memory for the life of the object.
//
// Used by tests and headless runs that must not touch the player's saved progress, and as the fallback
// current store before (or instead of) a file store. Nothing is persisted.
#pragma once

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_internal.h"

#include <cstddef>

namespace eng {

class MemoryPrefs final : public PrefsStore {
public:
    std::size_t entryCount() const { return m_entries.size(); }

protected:
    const PrefsValue* find(std::string_view key) const override { return m_entries.find(key); }
    void storeInt(std::string_view key, int value) override { m_entries.setInt(key, value); }
    void storeText(std::string_view key, std::string_view value) override { m_entries.setText(key, value); }

private:
    PrefsEntries m_entries;
};

} // namespace eng

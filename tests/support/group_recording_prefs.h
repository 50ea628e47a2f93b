// A prefs store that notes which save unit each write belongs to, for tests that pin writes which
// must be saved together (all or nothing).
#pragma once

#include "engine/prefs/prefs.h"
#include "engine/prefs/prefs_internal.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {

// Each write is recorded with its unit: 0 for a write saved on its own, else the number (from 1) of
// the outermost write group that saves it.
class GroupRecordingPrefs final : public eng::PrefsStore {
public:
    std::vector<std::pair<std::string, int>> writes;

    // The unit of the first write of key, or -1 if key was not written.
    int unitOf(std::string_view key) const {
        for (const auto& [written, unit] : writes) {
            if (written == key) {
                return unit;
            }
        }
        return -1;
    }

protected:
    const eng::PrefsValue* find(std::string_view key) const override { return m_entries.find(key); }
    void storeInt(std::string_view key, int value) override {
        m_entries.setInt(key, value);
        writes.emplace_back(key, m_depth > 0 ? m_group : 0);
    }
    void storeText(std::string_view key, std::string_view value) override {
        m_entries.setText(key, value);
        writes.emplace_back(key, m_depth > 0 ? m_group : 0);
    }
    void beginWriteGroup() override {
        if (m_depth++ == 0) {
            ++m_group;
        }
    }
    void endWriteGroup() override { --m_depth; }

private:
    eng::PrefsEntries m_entries;
    int m_depth = 0;
    int m_group = 0;
};

} // namespace test_support

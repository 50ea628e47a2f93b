// Internals shared by the stores: the in-memory table of entries that serves every read.
#pragma once

#include "engine/prefs/prefs.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

// Entries keyed by name. Lookups by string_view do not allocate; writing an existing key of the same
// kind reuses its storage.
class PrefsEntries {
public:
    const PrefsValue* find(std::string_view key) const {
        const auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }

    void setInt(std::string_view key, int value) {
        const auto it = m_map.find(key);
        if (it == m_map.end()) {
            m_map.emplace(std::string(key), value);
        } else {
            it->second = value;
        }
    }

    void setText(std::string_view key, std::string_view value) {
        const auto it = m_map.find(key);
        if (it == m_map.end()) {
            m_map.emplace(std::string(key), std::string(value));
        } else if (auto* text = std::get_if<std::string>(&it->second)) {
            text->assign(value);
        } else {
            it->second = std::string(value);
        }
    }

    std::size_t size() const { return m_map.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };

    std::unordered_map<std::string, PrefsValue, Hash, std::equal_to<>> m_map;
};

} // namespace eng

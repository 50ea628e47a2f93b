// Service plumbing shared by the platform kinds (ads, remote configuration, analytics).
//
// CurrentService<T> is the process-wide slot through which game components reach the implementation of
// a platform interface T without being handed one; the program installs the local implementations, a
// test installs a fake with ScopedService. Slots do not own what they point to.
//
// MainThreadQueue holds the callbacks a service owes the game and runs them when its owner pumps it at
// the start of a frame, so every completion and event reaches game code on the main thread, never inside
// the call that caused it. Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class CurrentService {
public:
    static T* get() { return s_current; }
    // Installs service (or none) and returns the one installed before.
    static T* set(T* service) { return std::exchange(s_current, service); }

private:
    static inline T* s_current = nullptr;
};

// Installs a service for the lifetime of this object and then puts back the previous one. Scopes nest.
template <class T>
class ScopedService {
public:
    explicit ScopedService(T& service) : m_previous(CurrentService<T>::set(&service)) {}
    ~ScopedService() { CurrentService<T>::set(m_previous); }
    ScopedService(const ScopedService&) = delete;
    ScopedService& operator=(const ScopedService&) = delete;

private:
    T* m_previous;
};

// Callbacks due at a time on the owner's clock (seconds). deliver(now) runs the entries due at or before
// now, ordered by due time and then by posting order. Entries posted while deliver runs wait for the next
// deliver, so a callback is never run in the pass that posted it.
class MainThreadQueue {
public:
    void post(double dueTime, std::function<void()> fn) {
        m_entries.push_back({dueTime, m_nextOrder++, std::move(fn)});
    }

    void deliver(double now) {
        std::vector<Entry> due;
        auto split = std::stable_partition(m_entries.begin(), m_entries.end(),
                                           [now](const Entry& e) { return e.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(m_entries.end()));
        m_entries.erase(split, m_entries.end());
        std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        for (Entry& e : due) {
            e.fn();
        }
    }

    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

private:
    struct Entry {
        double due;
        std::uint64_t order;
        std::function<void()> fn;
    };
    std::vector<Entry> m_entries;
    std::uint64_t m_nextOrder = 0;
};

} // namespace eng

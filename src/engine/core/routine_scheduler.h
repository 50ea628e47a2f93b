// RoutineScheduler: keeps the running routines of components and resumes them when their wait is over.
//
// Routines resume at the routine stage of the frame (after updates and timed calls), in start order.
// A routine is dropped, its coroutine frames destroyed, when it ends, when it is stopped, or when its
// owner is gone or no longer active in the hierarchy. Main thread only.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <memory>
#include <vector>

namespace eng {

class Component;
class Clock;

class RoutineScheduler {
public:
    ~RoutineScheduler();

    // Runs the routine up to its first wait; returns 0 if it ended at once.
    RoutineHandle start(Component& owner, Routine routine, const Clock& clock);
    void stop(RoutineHandle handle);
    void stopAll(const Component& owner);
    // Resumes every routine whose wait is over; routines started meanwhile wait for the next frame.
    void resumeDue(const Clock& clock);
    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        RoutineHandle id;
        Ref<Component> owner;
        Routine::Handle root;
        std::unique_ptr<RoutineState> state;
        bool stopped = false;
    };
    static bool ready(const RoutineState& state, const Clock& clock);
    void destroyEntry(Entry& e);
    void compact();

    std::vector<Entry> m_entries;
    RoutineHandle m_nextId = 1;
    int m_resuming = 0;
};

} // namespace eng

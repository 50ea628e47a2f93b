/*
 * Keeps started routines in an ordered list and resumes those whose wait is over. A routine runs
 * up to its first wait when started; later passes go through the entries in start order. Stopping
 * just marks an entry, and compact destroys and erases the marked ones once m_resuming is zero,
 * since a resumed body may itself start or stop routines.
 */
#include "engine/core/routine_scheduler.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <algorithm>

namespace eng {

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : m_entries) {
        destroyEntry(e);
    }
}

void RoutineScheduler::destroyEntry(Entry& e) {
    if (e.root) {
        // Nested Routine objects live in the awaiting frames, so destroying the root frees the
        // whole chain.
        e.root.destroy();
        e.root = {};
    }
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine, const Clock& clock) {
    (void)clock;
    if (!routine.valid()) {
        return 0;
    }
    Entry e;
    e.id = m_nextId++;
    e.owner = Ref<Component>(&owner);
    e.root = routine.release();
    // Held on the heap because promises keep its address while entries move in the vector.
    e.state = std::make_unique<RoutineState>();
    e.root.promise().state = e.state.get();
    e.state->leaf = e.root;
    const RoutineHandle id = e.id;
    RoutineState* state = e.state.get();
    std::coroutine_handle<> first = e.root;
    m_entries.push_back(std::move(e));

    // Run to the first wait. The body may start or stop routines, so the entry is found again after.
    ++m_resuming;
    first.resume();
    --m_resuming;
    if (state->done) {
        // The body ended without waiting, so nothing is left to schedule and the caller gets 0.
        stop(id);
        return 0;
    }
    compact();
    return id;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (Entry& e : m_entries) {
        if (e.id == handle) {
            e.stopped = true;
        }
    }
    compact();
}

void RoutineScheduler::stopAll(const Component& owner) {
    const ObjectId id = owner.id();
    bool any = false;
    for (Entry& e : m_entries) {
        if (e.owner.id() == id) {
            e.stopped = true;
            any = true;
        }
    }
    if (any) {
        compact();
    }
}

bool RoutineScheduler::ready(const RoutineState& state, const Clock& clock) {
    // A wait begun in frame 100 is first ready in 101, even for zero seconds or a predicate
    // already true.
    if (clock.frameCount() <= state.frame) {
        return false;
    }
    switch (state.wait) {
        case RoutineWait::None:
        case RoutineWait::NextFrame:
            return true;
        case RoutineWait::ScaledSeconds:
            return clock.time() >= state.until;
        case RoutineWait::RealSeconds:
            return clock.realtimeSinceStartup() >= state.until;
        case RoutineWait::Until:
            return !state.predicate || state.predicate();
    }
    return true;
}

void RoutineScheduler::resumeDue(const Clock& clock) {
    // A counter, not a flag: a body resumed here may call start, which raises it again.
    ++m_resuming;
    // Routines started during this pass are appended and wait for the next frame.
    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_entries[i].stopped) {
            continue;
        }
        Component* owner = m_entries[i].owner.get();
        // Going inactive ends a routine for good; it is not paused.
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            m_entries[i].stopped = true;
            continue;
        }
        RoutineState& state = *m_entries[i].state;
        if (!ready(state, clock)) {
            continue;
        }
        // Cleared before resuming, because the body may record its next wait in this same state.
        state.wait = RoutineWait::None;
        state.predicate = nullptr;
        state.leaf.resume();
        // m_entries may have grown (and moved) during the resume; index again.
        if (m_entries[i].state->done) {
            m_entries[i].stopped = true;
        }
    }
    --m_resuming;
    compact();
}

void RoutineScheduler::compact() {
    // Frames are destroyed only when no routine is running, never from inside one.
    if (m_resuming > 0) {
        return;
    }
    for (Entry& e : m_entries) {
        if (e.stopped) {
            destroyEntry(e);
        }
    }
    std::erase_if(m_entries, [](const Entry& e) { return e.stopped; });
}

} // namespace eng

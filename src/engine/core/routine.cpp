/*
 * Moves control between nested routines and records what a suspended one waits for. Awaiting a
 * routine links the child to its parent and shares the root's RoutineState; its end hands control
 * back to the parent. The state's leaf follows the innermost routine, the one to resume, and a
 * wait writes its condition into the same state.
 */
#include "engine/core/routine.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <exception>

namespace eng {

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        // A nested routine ended: its awaiting routine becomes the one to resume, and resumes now.
        if (p.state) {
            p.state->leaf = p.parent;
        }
        return p.parent;
    }
    if (p.state) {
        p.state->done = true;
    }
    // No parent means the root ended: control returns to whoever called resume, and the frame
    // stays for its owner to destroy.
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw; an exception escaping a routine is a programmer error.
    log::error("routine ended by an exception");
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) {
            m_handle.destroy();
        }
        // The source is emptied, so just one Routine destroys the frame.
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) {
        m_handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    promise_type& child = m_handle.promise();
    child.parent = awaiting;
    child.state = awaiting.promise().state;
    if (child.state) {
        child.state->leaf = m_handle;
    }
    return m_handle;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineState* state = h.promise().state;
    if (!state) {
        return;
    }
    const Clock& clock = Engine::current().clock();
    state->wait = kind;
    state->leaf = h;
    state->frame = clock.frameCount();
    switch (kind) {
        case RoutineWait::ScaledSeconds:
            // A 2 second wait begun at time 10 ends at 12.
            state->until = clock.time() + seconds;
            break;
        case RoutineWait::RealSeconds:
            state->until = clock.realtimeSinceStartup() + seconds;
            break;
        case RoutineWait::Until:
            state->predicate = std::move(predicate);
            break;
        default:
            break;
    }
}

} // namespace eng

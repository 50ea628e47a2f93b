// Routines: C++20 coroutines that run across frames on the main thread.
//
// A routine is a member function of a component returning Routine, started with
// Component::startRoutine. Inside it:
//   co_await nextFrame();          resume at the routine stage of the next frame
//   co_await waitSeconds(s);       resume once s seconds of scaled time have passed (held at scale 0)
//   co_await waitRealSeconds(s);   resume once s seconds of real time have passed (ignores the scale)
//   co_await waitUntil(pred);      resume at the first routine stage where pred() is true
//   co_await otherRoutine();       run a nested routine to its end, then continue
// Routines resume after all updates and due timed calls of the frame, in start order. A routine's
// frame may refer to its component (`this`): the engine destroys the frame before the component goes.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

using RoutineHandle = std::uint64_t; // 0 = none

enum class RoutineWait { None, NextFrame, ScaledSeconds, RealSeconds, Until };

// Shared by a root routine and the routines it awaits; owned by the scheduler's entry.
struct RoutineState {
    RoutineWait wait = RoutineWait::None;
    double until = 0.0; // time at which a seconds-wait ends (scaled or real clock)
    std::function<bool()> predicate;
    std::int64_t frame = 0;       // frame in which the wait began; a wait always lasts past it
    std::coroutine_handle<> leaf; // innermost running routine: what to resume
    bool done = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(m_handle); }
    Handle release() { return std::exchange(m_handle, {}); }

    // Awaiting a routine runs it nested: the awaiting routine continues when it ends.
    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    Handle m_handle;
};

// Awaitable waits; each records its condition in the routine's shared state.
struct WaitAwaiter {
    explicit WaitAwaiter(RoutineWait k, double s = 0.0, std::function<bool()> p = {})
        : kind(k), seconds(s), predicate(std::move(p)) {}

    RoutineWait kind;
    double seconds;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter nextFrame() {
    return WaitAwaiter(RoutineWait::NextFrame);
}
inline WaitAwaiter waitSeconds(double seconds) {
    return WaitAwaiter(RoutineWait::ScaledSeconds, seconds);
}
inline WaitAwaiter waitRealSeconds(double seconds) {
    return WaitAwaiter(RoutineWait::RealSeconds, seconds);
}
inline WaitAwaiter waitUntil(std::function<bool()> predicate) {
    return WaitAwaiter(RoutineWait::Until, 0.0, std::move(predicate));
}

} // namespace eng

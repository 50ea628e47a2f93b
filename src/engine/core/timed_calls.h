// TimedCalls: one-shot operations of components that run after n seconds of scaled time.
//
// A call is kept with a Ref to its owner and its operation name. Due calls run at the timed-call stage
// of the frame, in due order (then in the order they were made). A call whose owner is gone is dropped
// without running: this is how destroying a component or replacing a scene cancels its calls. Calls
// fire even when the owner's object is inactive. Main thread only.
#pragma once

#include "engine/core/ref.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Component;

class TimedCalls {
public:
    void add(Component& owner, std::string_view name, double dueScaledTime,
             std::function<void(Component&)> operation);
    void cancel(const Component& owner);
    void cancel(const Component& owner, std::string_view name);
    bool has(const Component& owner, std::string_view name) const;
    // Runs every call due at or before now. Calls added while running wait for the next frame.
    void runDue(double scaledNow);
    // Drops every call whose owner is gone.
    void dropOrphans();
    std::size_t size() const { return m_calls.size(); }

private:
    struct Call {
        Ref<Component> owner;
        std::string name;
        double due;
        std::uint64_t order;
        std::function<void(Component&)> operation;
    };
    std::vector<Call> m_calls;
    std::vector<Call> m_running;
    std::uint64_t m_nextOrder = 0;
};

} // namespace eng

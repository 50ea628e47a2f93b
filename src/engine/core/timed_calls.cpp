/*
 * Queues named calls for components and runs them once scaled time reaches their due time.
 * runDue() moves the due calls from m_calls to m_running, sorts them and runs them there, while
 * new ones go to m_calls. Cancelling and has() look at both lists, so an operation can still call
 * off another that is due in the same pass.
 */
#include "engine/core/timed_calls.h"

#include "engine/core/component.h"

#include <algorithm>

namespace eng {

void TimedCalls::add(Component& owner, std::string_view name, double dueScaledTime,
                     std::function<void(Component&)> operation) {
    m_calls.push_back(
        {Ref<Component>(&owner), std::string(name), dueScaledTime, m_nextOrder++, std::move(operation)});
}

void TimedCalls::cancel(const Component& owner) {
    const ObjectId id = owner.id();
    std::erase_if(m_calls, [id](const Call& c) { return c.owner.id() == id; });
    // Calls in the running pass only lose their owner and are not erased, because runDue() is
    // walking this vector by index.
    for (Call& c : m_running) {
        if (c.owner.id() == id) {
            c.owner.reset();
        }
    }
}

void TimedCalls::cancel(const Component& owner, std::string_view name) {
    const ObjectId id = owner.id();
    std::erase_if(m_calls, [&](const Call& c) { return c.owner.id() == id && c.name == name; });
    for (Call& c : m_running) {
        if (c.owner.id() == id && c.name == name) {
            c.owner.reset();
        }
    }
}

bool TimedCalls::has(const Component& owner, std::string_view name) const {
    const ObjectId id = owner.id();
    auto match = [&](const Call& c) { return c.owner.id() == id && c.name == name; };
    return std::any_of(m_calls.begin(), m_calls.end(), match) ||
           std::any_of(m_running.begin(), m_running.end(), match);
}

void TimedCalls::runDue(double scaledNow) {
    // Take the due calls out first, so that calls made while running wait for a later frame.
    std::size_t kept = 0;
    // Waiting calls slide down in order: with dues 1, 3, 2 and a time of 2, the first and third
    // move out and the second takes slot 0. A call due exactly now counts as due.
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        if (m_calls[i].due <= scaledNow) {
            m_running.push_back(std::move(m_calls[i]));
        } else {
            if (kept != i) {
                m_calls[kept] = std::move(m_calls[i]);
            }
            ++kept;
        }
    }
    m_calls.resize(kept);
    if (m_running.empty()) {
        return;
    }
    // std::sort does not keep equal elements in order, so the running number makes calls with the
    // same due time run in the order they were added.
    std::sort(m_running.begin(), m_running.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        // The owner may have been cancelled or destroyed by an earlier call of this same pass.
        if (Component* owner = m_running[i].owner.get()) {
            // The pointer was taken above because the operation still needs it after the entry
            // lets go of its owner.
            m_running[i].owner.reset();
            m_running[i].operation(*owner);
        }
    }
    m_running.clear();
}

void TimedCalls::dropOrphans() {
    std::erase_if(m_calls, [](const Call& c) { return !c.owner; });
}

} // namespace eng

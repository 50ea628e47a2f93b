// Ref<T>: a weak, generation-checked handle to a scene object.
//
// Members, lambdas, timed calls and physics/navigation user data hold Refs, never raw pointers to scene
// objects. A Ref reads null once its target has been removed: at the end of the frame in which it was
// destroyed, when its scene was replaced, or at once after destroyImmediate. Dereferencing a null Ref
// is a programmer error (asserted); test with `if (ref)` or use get().
#pragma once

#include "engine/core/object.h"

#include <cassert>
#include <concepts>
#include <cstddef>
#include <functional>
#include <utility>

namespace eng {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_id(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    template <class U>
    requires std::derived_from<U, T> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The target, or null if it is gone.
    T* get() const {
        Object* o = Object::lookup(m_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* t = get();
        assert(t && "dereferenced a null Ref");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    ObjectId id() const { return m_id; }
    void reset() { m_id = {}; }

    // Two Refs are equal when they name the same object (both null counts as equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    ObjectId m_id;
};

// A callable that runs f(*target, args...) while target lives and does nothing once it is gone: the
// one way to hand a component's operation to something that may call back after the component is
// destroyed (an SDK completion, an ad's events, a button of another object). f is a member function of
// T (`whileAlive(this, &Ads::reload)`) or any callable taking T& first. The call's result, if any, is
// dropped. Holds a Ref, so it may be copied and outlive target freely.
template <class T, class F>
auto whileAlive(T* target, F f) {
    return [ref = Ref<T>(target), f = std::move(f)](auto&&... args) {
        if (T* alive = ref.get()) {
            std::invoke(f, *alive, std::forward<decltype(args)>(args)...);
        }
    };
}

} // namespace eng

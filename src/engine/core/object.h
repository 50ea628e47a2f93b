// Object: the base of everything that lives in a scene (game objects and components), and the
// process-wide registry that gives each live object an id of index + generation.
//
// An id stays valid while its object is alive; once the object is removed (at the end of the frame in
// which it was destroyed, or at once by destroyImmediate) the slot's generation moves on, so every
// Ref<T> that held the id reads null from then on. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace eng {

struct ObjectId {
    std::uint32_t index = 0; // 0 is never a live object
    std::uint32_t generation = 0;

    bool valid() const { return index != 0; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return m_id; }

    // True once destroy() was called on this object (or an owner); it is removed at the end of the frame.
    bool destroyPending() const { return m_destroyPending; }

    // The registry's view of an id: the live object, or null if it was removed or never existed.
    static Object* lookup(ObjectId id);
    // Number of live objects, for diagnostics and leak checks in tests.
    static std::size_t liveCount();
    // Objects (game objects and components) made since the program started. It changes whenever one is
    // made, so a search of the scene kept from before can tell when it must look again.
    static std::uint64_t madeCount();

protected:
    void markDestroyPending() { m_destroyPending = true; }

private:
    friend class World;
    ObjectId m_id;
    bool m_destroyPending = false;
};

} // namespace eng

/*
 * Hands out object ids from one table of reusable slots. The constructor takes a freed slot or
 * appends one; the destructor clears it and returns it to the free list. Lookup demands a matching
 * generation, so a reused slot does not answer to its former object's id.
 */
#include "engine/core/object.h"

#include <cassert>
#include <vector>

namespace eng {
namespace {

// Slot 0 is reserved so that a zero id never names an object.
struct Registry {
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
    std::uint64_t made = 0;
};

Registry& registry() {
    // Built on first use, so objects made during static initialization find it ready.
    static Registry r;
    return r;
}

} // namespace

Object::Object() {
    Registry& r = registry();
    std::uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    r.slots[index].object = this;
    m_id = {index, r.slots[index].generation};
    ++r.live;
    ++r.made;
}

Object::~Object() {
    Registry& r = registry();
    Registry::Slot& slot = r.slots[m_id.index];
    assert(slot.object == this);
    slot.object = nullptr;
    // Moving the generation on is what turns every outstanding Ref to this object null.
    ++slot.generation;
    // Skips 0 on wrap-around, the generation of a default ObjectId.
    if (slot.generation == 0) {
        slot.generation = 1;
    }
    r.freeList.push_back(m_id.index);
    --r.live;
}

Object* Object::lookup(ObjectId id) {
    if (!id.valid()) {
        return nullptr;
    }
    const Registry& r = registry();
    if (id.index >= r.slots.size()) {
        return nullptr;
    }
    const Registry::Slot& slot = r.slots[id.index];
    // Id {5, 1} reads null once slot 5 reaches generation 2, whoever holds it.
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::size_t Object::liveCount() {
    return registry().live;
}

std::uint64_t Object::madeCount() {
    return registry().made;
}

} // namespace eng

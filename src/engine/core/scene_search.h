// Scene searches kept between frames: a component that looks for another one in every frame while it
// has none (the touch controls a weapon reads, say) walks the whole scene each time for the same empty
// answer. findWhileMissing keeps the handle it found and looks again only when the answer can have
// changed: objects were made since the last look, or what it found is gone. The memo is light enough
// for a component's header; a .cpp that calls findWhileMissing includes engine/core/game_object.h.
// Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <cstdint>

namespace eng {

template <class T>
T* findObjectOfType(bool includeInactive); // engine/core/game_object.h

// What a search of the scene saw last: the objects made by then and whether it found anything. One memo
// per handle; a fresh memo always asks for a search.
class SceneSearchMemo {
public:
    // True when a search may now answer differently from the last one.
    bool due() const { return m_found || m_madeAtSearch != Object::madeCount(); }
    void searched(bool found) {
        m_madeAtSearch = Object::madeCount();
        m_found = found;
    }

private:
    std::uint64_t m_madeAtSearch = ~std::uint64_t{0};
    bool m_found = false;
};

// The target of `handle`; while it is empty, the scene's first T (inactive objects included, as
// findObjectOfType<T>(true) answers) is looked for when the memo says the search is due.
template <class T>
T* findWhileMissing(Ref<T>& handle, SceneSearchMemo& memo) {
    if (T* held = handle.get()) {
        return held;
    }
    if (memo.due()) {
        handle = findObjectOfType<T>(true);
        memo.searched(handle.get() != nullptr);
    }
    return handle.get();
}

} // namespace eng

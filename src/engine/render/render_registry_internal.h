// The lists of enabled render components (renderers, cameras, lights, particle effects, 3D texts) that
// the renderer walks each frame instead of searching the scene. Components join in onEnable and leave
// in onDisable, so a list holds exactly the active-and-enabled ones, in the order they were enabled.
#pragma once

#include "engine/core/ref.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace eng {

template <class T>
class RenderRegistry {
public:
    static std::vector<Ref<T>>& list() {
        static std::vector<Ref<T>> items;
        return items;
    }
    static void add(T* item) { list().emplace_back(item); }
    static void remove(T* item) {
        auto& items = list();
        const ObjectId id = static_cast<const Object*>(item)->id();
        auto it = std::find_if(items.begin(), items.end(), [&](const Ref<T>& r) { return r.id() == id; });
        if (it != items.end()) {
            items.erase(it);
        }
    }
};

class Mesh;

// The meshes waiting for MeshRenderer::uploadAhead's upload; the GL renderer takes them at the start
// of each frame. Queued only while meshUploadsWanted() (a GL renderer exists), so that a program
// without one keeps nothing.
std::vector<std::weak_ptr<Mesh>>& pendingMeshUploads();
bool& meshUploadsWanted();

} // namespace eng

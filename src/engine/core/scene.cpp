/*
 * Keeps the game objects of one scene in a vector of owning pointers, while each object remembers
 * its own slot. Adding appends and releasing empties a slot without moving the others, so both can
 * happen during a forEachObject() walk. compact() later closes the gaps and renumbers the slots;
 * run inside a walk, it would shift objects below the walker's index and they would be missed.
 */
#include "engine/core/scene.h"

#include "engine/core/game_object.h"

#include <cassert>

namespace eng {

Scene::Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}

Scene::~Scene() {
    // The world empties a scene before dropping it; objects left here would skip their hooks.
    assert(rootObjects().empty() && "scene destroyed with live objects");
}

// The size is read again on each pass, so objects that fn creates are visited in the same walk.
void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // Index loop: fn may create objects (appended) or destroy them (slots become null).
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (GameObject* go = m_objects[i].get()) {
            fn(*go);
        }
    }
}

GameObject* Scene::findObject(const std::function<bool(const GameObject&)>& test) const {
    for (const auto& object : m_objects) {
        if (object && test(*object)) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : m_objects) {
        if (o && !o->transform().parent()) {
            roots.push_back(o.get());
        }
    }
    return roots;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->m_scene = this;
    object->m_sceneSlot = m_objects.size();
    m_objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    assert(object.m_scene == this && m_objects[object.m_sceneSlot].get() == &object);
    std::unique_ptr<GameObject> owned = std::move(m_objects[object.m_sceneSlot]);
    ++m_holes;
    object.m_scene = nullptr;
    return owned;
}

void Scene::compact() {
    if (m_holes == 0) {
        return;
    }
    std::size_t out = 0;
    // Moves survivors down in order: slots [A, null, C] become [A, C], and C's stored slot goes
    // from 2 to 1.
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i]) {
            m_objects[i]->m_sceneSlot = out;
            if (out != i) {
                m_objects[out] = std::move(m_objects[i]);
            }
            ++out;
        }
    }
    m_objects.resize(out);
    m_holes = 0;
}

} // namespace eng

// GameObject: a named object in a scene with a tag, a layer, an active flag, a Transform and an
// ordered list of components.
//
// Objects are created into the scene that is being built or is active (or into the parent's scene) and
// are owned by it. destroy() removes an object, its children and their components at the end of the
// frame; destroyImmediate() at once. Activation follows the hierarchy: an object is active in the
// hierarchy when it and all its ancestors are active-self. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace eng {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    // Creates an object in the scene under construction, else the active scene; with a parent, in the
    // parent's scene, as its last child (local placement at the origin).
    static GameObject* create(std::string name, Transform* parent = nullptr);

    ~GameObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    bool compareTag(std::string_view tag) const { return m_tag == tag; }
    // Layer in [0, 31].
    int layer() const { return m_layer; }
    void setLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void setLayerRecursively(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Runs awake (first time) and onEnable / onDisable on the affected components of the hierarchy.
    // Deactivation stops the routines of the components that go inactive.
    void setActive(bool active);

    Transform& transform() { return *m_transform; }
    const Transform& transform() const { return *m_transform; }
    Scene* scene() const { return m_scene; }

    // Adds a component. Outside scene construction on an active object, awake and onEnable run before
    // this returns; inside a scene builder or prefab, they run when construction ends.
    template <class T, class... Args>
    T* addComponent(Args&&... args);

    // First component of type T (or derived), in list order; Transform included.
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Depth-first over this object and its descendants, skipping inactive objects unless asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    // This object or the nearest ancestor that has a T.
    template <class T>
    T* getComponentInParent() const;

    int componentCount() const { return static_cast<int>(m_components.size()); }
    Component* componentAt(int index) const { return m_components[static_cast<std::size_t>(index)].get(); }

    // Stable text form "name (GameObject)".
    std::string toString() const;

    // The first active object with the name or tag, visiting the keep-alive objects and then the active
    // scene in creation order (the search stops there); null when none.
    static GameObject* find(std::string_view name);
    static GameObject* findWithTag(std::string_view tag);
    static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    friend class Scene;
    friend class Transform;
    explicit GameObject(std::string name);
    void attachComponent(std::unique_ptr<Component> c);
    void refreshActiveInHierarchy(bool parentActive);
    // After a re-parent: follow the new parent's scene and activation.
    void parentChanged();
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    // Hierarchy steps for the templates, which must not need the complete Transform.
    int childObjectCount() const;
    GameObject& childObject(int index) const;
    GameObject* parentObject() const;

    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    std::unique_ptr<Transform> m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_beingDestroyed = false;
    Scene* m_scene = nullptr;    // owning scene
    std::size_t m_sceneSlot = 0; // index in the owning scene's object list
};

// Deferred destruction: the object (with its children) or component is removed at the end of the
// frame in which the delay, in scaled seconds, has run out. Calling it on null does nothing.
void destroy(Object* target, float delaySeconds = 0.0f);
// Removes at once. Not to be called on an object whose hook is running further up the call stack.
void destroyImmediate(Object* target);
// Keeps a root object (and its children) alive across scene loads. A child is re-parented to root.
void dontDestroyOnLoad(GameObject* object);

// The first component of type T on the first object holding one, visiting the keep-alive objects and
// then the active scene in creation order (the search stops there); null when none. Inactive objects
// count only with includeInactive.
template <class T>
T* findObjectOfType(bool includeInactive = false);
// Every such component, in the same order.
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false);

// ---- implementation of the templates ----

template <class T, class... Args>
T* GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
    static_assert(!std::is_same_v<T, Transform>, "every object already has a Transform");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attachComponent(std::move(owned));
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
        return m_transform.get();
    } else {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !m_activeInHierarchy) {
        return;
    }
    if constexpr (std::is_same_v<T, Transform>) {
        out.push_back(m_transform.get());
    } else {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                out.push_back(t);
                if (firstOnly) {
                    return;
                }
            }
        }
    }
    const int n = childObjectCount();
    for (int i = 0; i < n; ++i) {
        if (firstOnly && !out.empty()) {
            return;
        }
        childObject(i).collectInChildren(out, includeInactive, firstOnly);
    }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
void GameObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    collectInChildren(out, includeInactive, false);
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const GameObject* go = this; go; go = go->parentObject()) {
        if (T* found = go->getComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return m_gameObject->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return m_gameObject->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
    return m_gameObject->getComponentInParent<T>();
}

} // namespace eng

#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace eng {

template <class T>
T* findObjectOfType(bool includeInactive) {
    T* found = nullptr;
    World::current().findObject([&](const GameObject& go) {
        if (includeInactive || go.activeInHierarchy()) {
            found = go.getComponent<T>();
        }
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    World::current().forEachObject([&](GameObject& go) {
        if (includeInactive || go.activeInHierarchy()) {
            for (T* c : go.getComponents<T>()) {
                out.push_back(c);
            }
        }
    });
    return out;
}

} // namespace eng

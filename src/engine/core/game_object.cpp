/*
 * Builds game objects, keeps their active state and scene in step with the hierarchy, and offers
 * lookup and destruction. The world owns the objects, while each object owns its transform and
 * components. Changes are made to the local state first and then reported to the current world,
 * which handles what follows from them. Lookups and destroy requests also go through that world,
 * so one must be alive.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"

#include <cassert>

namespace eng {

GameObject::GameObject(std::string name)
    : m_name(std::move(name)), m_transform(std::make_unique<Transform>()) {
    // The transform is kept outside m_components and skips attachComponent, so its owner and flags
    // are set by hand. Marking it awoken records that no awake call is due.
    m_transform->m_gameObject = this;
    m_transform->m_isTransform = true;
    m_transform->m_awoken = true;
}

GameObject::~GameObject() {
    // Components go in reverse order of addition, the transform last.
    while (!m_components.empty()) {
        // Popping from the back fixes the order, and the transform still exists while each
        // component's destructor runs.
        m_components.pop_back();
    }
    m_transform.reset();
}

GameObject* GameObject::create(std::string name, Transform* parent) {
    World& world = World::current();
    // A child starts in its parent's scene, so attaching it below needs no move between scenes.
    Scene& scene = parent ? *parent->gameObject().m_scene : world.targetScene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    // Taken before ownership passes to the world; the object itself stays at the same address.
    GameObject* go = owned.get();
    world.adoptObject(std::move(owned), scene);
    if (parent) {
        go->m_transform->setParent(parent, false);
    }
    return go;
}

void GameObject::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0..31");
    // Repeats the assert's test for builds with NDEBUG, where a bad layer is ignored.
    if (layer >= 0 && layer < 32) {
        m_layer = layer;
    }
}

void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (Transform* child : m_transform->children()) {
        child->gameObject().setLayerRecursively(layer);
    }
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    // An object is active only if its own flag and all its ancestors' flags are on. With an
    // inactive parent, a child whose own flag is true gets false here, and gets true again once
    // the parent returns. No hooks run in this pass.
    m_activeInHierarchy = parentActive && m_activeSelf;
    for (Transform* child : m_transform->children()) {
        child->gameObject().refreshActiveInHierarchy(m_activeInHierarchy);
    }
}

void GameObject::setActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    const Transform* parent = m_transform->parent();
    // Remembered so the world hears only of a real change: under an inactive parent, switching the
    // own flag leaves the result false and nothing is reported. The report comes after the whole
    // subtree is refreshed, so hooks see consistent flags.
    const bool before = m_activeInHierarchy;
    refreshActiveInHierarchy(parent ? parent->gameObject().m_activeInHierarchy : true);
    if (before != m_activeInHierarchy) {
        World::current().objectActivationChanged(*this);
    }
}

void GameObject::parentChanged() {
    const Transform* parent = m_transform->parent();
    World& world = World::current();
    // An object follows its new parent into that scene before its activation is worked out; one
    // that becomes a root stays in its current scene.
    if (parent && parent->gameObject().m_scene != m_scene) {
        world.moveToScene(*this, *parent->gameObject().m_scene);
    }
    const bool before = m_activeInHierarchy;
    refreshActiveInHierarchy(parent ? parent->gameObject().m_activeInHierarchy : true);
    if (before != m_activeInHierarchy) {
        world.objectActivationChanged(*this);
    }
}

void GameObject::attachComponent(std::unique_ptr<Component> c) {
    // The owner is set and the component stored before the world is told, so hooks it triggers can
    // use gameObject() and find the component. The reference is needed because c is empty after
    // the move.
    c->m_gameObject = this;
    Component& ref = *c;
    m_components.push_back(std::move(c));
    World::current().componentAttached(ref);
}

int GameObject::childObjectCount() const {
    return m_transform->childCount();
}
GameObject& GameObject::childObject(int index) const {
    return m_transform->child(index)->gameObject();
}
GameObject* GameObject::parentObject() const {
    Transform* parent = m_transform->parent();
    return parent ? &parent->gameObject() : nullptr;
}

std::string GameObject::toString() const {
    return m_name + " (GameObject)";
}

GameObject* GameObject::find(std::string_view name) {
    // Both name and tag lookups skip objects that are inactive in the hierarchy, even if their own
    // flag is on.
    return World::current().findObject(
        [&](const GameObject& go) { return go.m_activeInHierarchy && go.m_name == name; });
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    return World::current().findObject(
        [&](const GameObject& go) { return go.m_activeInHierarchy && go.m_tag == tag; });
}

std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    // The result is a snapshot of non-owning pointers, so it does not follow later tag changes or
    // destruction.
    std::vector<GameObject*> out;
    World::current().forEachObject([&](GameObject& go) {
        if (go.m_activeInHierarchy && go.m_tag == tag) {
            out.push_back(&go);
        }
    });
    return out;
}

void destroy(Object* target, float delaySeconds) {
    if (!target) {
        return;
    }
    const double now = Engine::current().clock().time();
    // At time 12 a delay of 1.5 is due at 13.5; zero or negative delays are due now and are picked
    // up by the flush that ends the frame.
    World::current().requestDestroy(*target, now + (delaySeconds > 0.0f ? delaySeconds : 0.0f));
}

void destroyImmediate(Object* target) {
    if (target) {
        // Skips the due-time queue, so the caller must not use the pointer afterwards.
        World::current().destroyNow(*target);
    }
}

void dontDestroyOnLoad(GameObject* object) {
    if (object) {
        World::current().keepAlive(*object);
    }
}

} // namespace eng

// World: the live objects of the engine and the lifecycle machinery that calls their hooks.
//
// It holds the active scene and the keep-alive scene, the ordered dispatch list of live components, the
// components waiting for start, the deferred-destroy queue and the construction scope that holds back
// awake/onEnable while a scene builder or prefab builds a hierarchy. The Engine drives its stages in
// the fixed frame order (see engine.h). Main thread only.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Component;
class GameObject;
class Object;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the current engine.
    static World& current();

    Scene& activeScene() { return *m_active; }
    Scene& keepAliveScene() { return *m_keepAlive; }
    // The scene that new root objects go into: the one under construction, else the active one.
    Scene& targetScene() { return m_constructing ? *m_constructing : *m_active; }

    // Replaces the active scene with an empty one of the given name, destroying every object that is
    // not keep-alive (onDisable and onDestroy run, their timed calls and routines are dropped).
    void replaceActiveScene(const std::string& name, int buildIndex);

    // Construction scope: while open, new components are not woken; closing it wakes every component
    // made meanwhile, in creation order. Scopes nest; the outermost close wakes.
    void beginConstruction(Scene* into = nullptr);
    void endConstruction();
    bool constructing() const { return m_constructionDepth > 0; }

    // Visits every object of the keep-alive scene, then of the active scene, in creation order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    // The first object, in the order forEachObject visits, that the test accepts, or null; the walk
    // stops at it. The test must not create or destroy objects.
    GameObject* findObject(const std::function<bool(const GameObject&)>& test) const;

    // Frame stages, called by the Engine.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void runLateUpdates();
    void flushDestroys(double scaledTime);
    void broadcastFocus(bool hasFocus);
    void broadcastPause(bool paused);

    // Destruction requests (see game_object.h for the public functions).
    void requestDestroy(Object& target, double atScaledTime);
    void destroyNow(Object& target);
    void keepAlive(GameObject& object);
    // Moves an object and its descendants into another scene (re-parenting across scenes).
    void moveToScene(GameObject& object, Scene& scene);
    // Destroys every object of both scenes (engine shutdown).
    void destroyAll();

    // Lifecycle bookkeeping used by GameObject and Component.
    void componentAttached(Component& c);
    void componentEnabledChanged(Component& c);
    void objectActivationChanged(GameObject& root);
    void adoptObject(std::unique_ptr<GameObject> object, Scene& scene);

    std::size_t liveComponentCount() const { return m_live.size() - m_liveHoles; }

private:
    void wake(Component& c);
    void notifyEnableState(Component& c);
    void destroyObjectTree(GameObject& object);
    void destroySceneObjects(Scene& scene);
    void destroyComponent(Component& c);
    void unlinkComponent(Component& c);
    void compactLive();
    template <class Fn>
    void dispatch(Fn&& hook);

    std::unique_ptr<Scene> m_active;
    std::unique_ptr<Scene> m_keepAlive;
    Scene* m_constructing = nullptr;
    int m_constructionDepth = 0;
    // The objects an activation change visits, one list per nesting level (a hook may change another
    // object's activation in turn), kept so that a steady frame's changes allocate nothing.
    std::deque<std::vector<GameObject*>> m_activationLists;
    std::size_t m_activationDepth = 0;
    std::vector<Ref<Component>> m_toWake;

    std::vector<Component*> m_live; // dispatch order; holes (null) are compacted at frame end
    std::size_t m_liveHoles = 0;
    std::vector<Ref<Component>> m_pendingStart;
    bool m_startsMayBeDue = false; // something was added, enabled or activated since the last runStarts

    struct DestroyRequest {
        ObjectId target;
        double atScaledTime;
    };
    std::vector<DestroyRequest> m_destroyQueue;
    int m_dispatchDepth = 0; // > 0 while hooks are being dispatched
};

} // namespace eng

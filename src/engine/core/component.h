// Component: a piece of behaviour on a game object, called by the engine through lifecycle hooks.
//
// Hooks, in the order the engine calls them:
//   awake        once, when the object is first active (after the whole hierarchy under construction
//                exists when the component was made by a scene builder or a prefab)
//   onEnable     each time the component becomes active-and-enabled
//   start        once, before the first update, at the start stage of the frame
//   fixedUpdate  every physics step (0.02 s of scaled time), before the physics world steps
//   update       every frame while active-and-enabled
//   lateUpdate   every frame after all updates, timed calls and routines
//   onDisable    each time it stops being active-and-enabled (also before onDestroy)
//   onDestroy    once, when it is removed (end of frame after destroy(), or a scene replacement)
// Contact hooks (onTriggerEnter, onCollisionEnter) come from the physics step, application hooks
// (onApplicationFocus, onApplicationPause) from the window or injected by tests.
//
// Components are owned by their game object. Anything that keeps a component beyond a call keeps a
// Ref<T>. Main thread only.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compareTag(std::string_view tag) const;

    // The enable flag of the component itself. Turning it on or off runs onEnable / onDisable when
    // the object is active in the hierarchy.
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy: the state in which hooks run.
    bool isActiveAndEnabled() const;

    // Same as the game object's lookups.
    template <class T>
    T* getComponent() const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;

    // The class name without namespaces, e.g. "GameManager".
    std::string typeName() const;
    // Stable text form "objectName (TypeName)", used e.g. as a saved-progress key suffix.
    std::string toString() const;

    // --- Timed calls: run an operation of this component once, after `seconds` of scaled time.
    // They fire even while the object is inactive, are held while the time scale is 0, and are
    // cancelled when the component is destroyed or its scene is replaced. `name` identifies the call
    // for cancelInvoke / isInvoking and diagnostics. Negative delays count as 0 (next due check).
    template <class T>
    void invoke(std::string_view name, float seconds, void (T::*operation)());
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    bool isInvoking(std::string_view name) const;

    // --- Routines: C++20 coroutines owned by this component (see routine.h). The routine runs at once
    // up to its first wait. Routines stop when the object is deactivated or destroyed, when the
    // component is destroyed, or when stopped here. Disabling only the component does not stop them.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onApplicationFocus(bool /*hasFocus*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}

private:
    friend class GameObject;
    friend class World;
    friend class PhysicsContactDispatch;
    void addTimedCall(std::string_view name, float seconds, std::function<void(Component&)> fn);

    GameObject* m_gameObject = nullptr; // owner; set before awake, valid for the component's life
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_enabledNotified = false; // onEnable ran and onDisable has not yet
    bool m_isTransform = false;
    std::uint32_t m_liveIndex = UINT32_MAX; // position in the world's dispatch list, or none
};

template <class T>
void Component::invoke(std::string_view name, float seconds, void (T::*operation)()) {
    static_assert(std::is_base_of_v<Component, T>);
    addTimedCall(name, seconds, [operation](Component& self) { (static_cast<T&>(self).*operation)(); });
}

// Lets engine systems (physics) deliver contact hooks without being friends of every component.
class PhysicsContactDispatch {
public:
    static void triggerEnter(Component& c, Collider& other) { c.onTriggerEnter(other); }
    static void collisionEnter(Component& c, const Collision& collision) { c.onCollisionEnter(collision); }
};

} // namespace eng

// The template bodies need GameObject; they are defined at the end of game_object.h.
#include "engine/core/game_object.h"

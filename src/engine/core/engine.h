// Engine: owns the world, the clock, timed calls, routines, scenes, the device and the engine systems
// (physics, navigation, input, rendering, audio), and runs one frame in the fixed order:
//
//   1 input                 systems' frameBegin (input polling, window events)
//   2 scene switch          a pending load is activated
//   3 start                 start for components that have not started and are active-and-enabled
//   4 fixed steps           while 0.02 s of scaled time is due: fixedUpdate, then systems' fixedStep
//                           (physics step and contact hooks)
//   5 update                update, then systems' afterUpdate (navigation agents)
//   6 timed calls, routines due timed calls, then due routines
//   7 late update           lateUpdate, then systems' afterLateUpdate (audio listener, cameras)
//   8 render                systems' render
//   9 deferred destroys     objects and components whose destroy time has come are removed
//
// One Engine exists at a time; it registers itself as current while alive. Main thread only.
#pragma once

#include "engine/core/device.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/timed_calls.h"
#include "engine/core/world.h"

#include <memory>
#include <typeindex>
#include <vector>

namespace eng {

class Scene;

// A part of the engine that takes part in the frame (physics, navigation, input, render, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void frameBegin() {}
    virtual void fixedStep(double /*dt*/) {}
    virtual void afterUpdate(double /*dt*/) {}
    virtual void afterLateUpdate() {}
    virtual void render() {}
    // Called before the objects of the outgoing scene are destroyed, and after a scene was built.
    virtual void sceneUnloading(Scene& /*scene*/) {}
    virtual void sceneLoaded(Scene& /*scene*/) {}
    // Called when an asynchronous load of the named scene starts, while the current scene plays on:
    // the time to make ahead what the scene will need.
    virtual void sceneLoadStarted(std::string_view /*name*/) {}
};

struct EngineOptions {
    // Feed this fixed real frame step instead of the wall clock (0 = use the wall clock).
    double fixedRealStep = 0.0;
    std::uint64_t seed = 1;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; asserted to exist.
    static Engine& current();
    static bool exists();

    World& world() { return *m_world; }
    Clock& clock() { return m_clock; }
    TimedCalls& timedCalls() { return m_timedCalls; }
    RoutineScheduler& routines() { return m_routines; }
    SceneManager& scenes() { return *m_scenes; }
    Device& device() { return m_device; }
    const EngineOptions& options() const { return m_options; }
    bool deterministic() const { return m_options.fixedRealStep > 0.0; }

    // Systems are owned by the engine and stay until it is destroyed. At most one of each type.
    template <class T>
    T& addSystem(std::unique_ptr<T> system);
    template <class T>
    T* system() const;

    // Runs one frame. realSeconds is the wall-clock duration of the last frame; in deterministic mode
    // it is ignored and the fixed step is used.
    void runFrame(double realSeconds = 0.0);
    // Runs n frames with the deterministic (or given) step; for tests and the headless program.
    void runFrames(int n, double realSeconds = 0.0);
    // Runs frames until `seconds` of real time have passed.
    void runFor(double realSeconds, double step = 1.0 / 60.0);

    // Destroys every object, then every system, in that order; the destructor does it too. Call it
    // first when something a system needs (the window of the renderer) goes before the engine.
    void shutdown();

    // Application focus and pause, from the window or injected.
    void setApplicationFocus(bool hasFocus);
    void setApplicationPaused(bool paused);

    // Called by the world on scene switches.
    void notifySceneUnloading(Scene& scene);
    void notifySceneLoaded(Scene& scene);
    void notifySceneLoadStarted(std::string_view name);

private:
    EngineOptions m_options;
    Clock m_clock;
    Device m_device;
    TimedCalls m_timedCalls;
    RoutineScheduler m_routines;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SceneManager> m_scenes;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> m_systems;
};

template <class T>
T& Engine::addSystem(std::unique_ptr<T> system) {
    static_assert(std::is_base_of_v<EngineSystem, T>);
    T& ref = *system;
    m_systems.emplace_back(std::type_index(typeid(T)), std::move(system));
    return ref;
}

template <class T>
T* Engine::system() const {
    for (const auto& [type, s] : m_systems) {
        if (type == std::type_index(typeid(T))) {
            return static_cast<T*>(s.get());
        }
    }
    return nullptr;
}

} // namespace eng

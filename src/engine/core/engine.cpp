/*
 * Drives the frame: the clock advances once, then systems and world take turns through fixed
 * stages, with timed calls and routines between update and late update. Systems are called in the
 * order they were added at each stage. The global pointer set in the constructor is how components
 * and objects reach the engine, so it has to outlive their teardown.
 */
#include "engine/core/engine.h"

#include <cassert>

namespace eng {
namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : m_options(options) {
    assert(!g_current && "one Engine at a time");
    // Registered before the world and scene manager are built, so their constructors can already
    // reach the engine.
    g_current = this;
    m_device.random().seed(options.seed);
    m_world = std::make_unique<World>();
    m_scenes = std::make_unique<SceneManager>();
    m_scenes->setDeterministic(deterministic());
}

Engine::~Engine() {
    shutdown();
    // Cleared only after shutdown, because hooks run during teardown may call current().
    g_current = nullptr;
}

void Engine::shutdown() {
    // Order matters: loads settle, then objects go (their hooks may still reach systems), then the
    // systems in reverse order of addition.
    if (!m_world) {
        // Already shut down, as when the destructor follows an explicit call.
        return;
    }
    m_scenes.reset();
    m_world->destroyAll();
    m_world.reset();
    while (!m_systems.empty()) {
        // Popped one by one because vector::clear does not promise a destruction order.
        m_systems.pop_back();
    }
}

Engine& Engine::current() {
    assert(g_current && "no Engine is alive");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::runFrame(double realSeconds) {
    m_clock.beginFrame(deterministic() ? m_options.fixedRealStep : realSeconds);

    for (auto& [type, s] : m_systems) {
        s->frameBegin();
    }
    m_scenes->switchIfPending();
    m_world->runStarts();

    // A frame may run no fixed step or several. The flag covers both the component hooks and the
    // systems' steps.
    while (m_clock.takeFixedStep()) {
        m_clock.setInFixedStep(true);
        m_world->runFixedUpdates();
        for (auto& [type, s] : m_systems) {
            s->fixedStep(m_clock.fixedDeltaTime());
        }
        m_clock.setInFixedStep(false);
    }

    m_world->runUpdates();
    for (auto& [type, s] : m_systems) {
        s->afterUpdate(m_clock.deltaTime());
    }

    // Timed calls go before routines, so a routine resumed this frame sees their effects.
    m_timedCalls.runDue(m_clock.time());
    m_routines.resumeDue(m_clock);

    m_world->runLateUpdates();
    for (auto& [type, s] : m_systems) {
        s->afterLateUpdate();
    }
    for (auto& [type, s] : m_systems) {
        s->render();
    }
    // Comes last, so an object destroyed with no delay during this frame's update is still there
    // for late update and render.
    m_world->flushDestroys(m_clock.time());
}

void Engine::runFrames(int n, double realSeconds) {
    for (int i = 0; i < n; ++i) {
        runFrame(realSeconds);
    }
}

void Engine::runFor(double realSeconds, double step) {
    const double dt = deterministic() ? m_options.fixedRealStep : step;
    // The small slack keeps rounding in the summed steps from adding one more frame.
    const double end = m_clock.realtimeSinceStartup() + realSeconds - 1e-9;
    while (m_clock.realtimeSinceStartup() < end) {
        runFrame(dt);
    }
}

void Engine::setApplicationFocus(bool hasFocus) {
    m_world->broadcastFocus(hasFocus);
}
void Engine::setApplicationPaused(bool paused) {
    m_world->broadcastPause(paused);
}

void Engine::notifySceneUnloading(Scene& scene) {
    for (auto& [type, s] : m_systems) {
        s->sceneUnloading(scene);
    }
}

void Engine::notifySceneLoadStarted(std::string_view name) {
    for (auto& [type, s] : m_systems) {
        s->sceneLoadStarted(name);
    }
}

void Engine::notifySceneLoaded(Scene& scene) {
    for (auto& [type, s] : m_systems) {
        s->sceneLoaded(scene);
    }
}

} // namespace eng

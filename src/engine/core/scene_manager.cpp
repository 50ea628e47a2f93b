/*
 * Holds the registered scenes and carries at most one pending load, synchronous or asynchronous,
 * to the point where it replaces the active scene. A request only records its target, and for an
 * asynchronous load with a preparer also starts a worker; switchIfPending() later finishes the
 * preparation and hands the result to activate(). A new request clears or replaces the pending
 * one, so the two pending members are never both set. Entries are only appended, which keeps build
 * indexes stable.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <exception>

namespace eng {

void LoadProgress::report(float fraction) {
    // Relaxed order is enough because only the number itself is shared; the prepared data reaches
    // the main thread through the future.
    m_value.store(std::clamp(fraction, 0.0f, 1.0f), std::memory_order_relaxed);
}

float AsyncLoad::progress() const {
    if (m_done) {
        return 1.0f;
    }
    if (m_ready) {
        return 0.9f;
    }
    // The preparer's own range is squeezed into the first nine tenths: a reported 0.5 reads as
    // 0.45.
    return 0.9f * m_progress->value();
}

SceneManager::~SceneManager() {
    // A preparer still running must finish before the data it may touch goes away.
    if (m_pendingAsync && m_pendingAsync->m_prepared.valid()) {
        // Callers may still hold the load, so letting go of the manager's reference would not by
        // itself wait for the worker.
        m_pendingAsync->m_prepared.wait();
    }
}

void SceneManager::registerScene(std::string name, SceneBuilder build, ScenePreparer prepare) {
    assert(!hasScene(name) && "scene names are unique");
    m_entries.push_back({std::move(name), std::move(build), std::move(prepare), {}});
}

void SceneManager::registerPlannedScene(std::string name, SceneBuilder build, ScenePlanner plan) {
    assert(!hasScene(name) && "scene names are unique");
    m_entries.push_back({std::move(name), std::move(build), {}, std::move(plan)});
}

const SceneManager::Entry* SceneManager::entryByName(std::string_view name) const {
    for (const Entry& e : m_entries) {
        if (e.name == name) {
            return &e;
        }
    }
    return nullptr;
}

bool SceneManager::hasScene(std::string_view name) const {
    return entryByName(name) != nullptr;
}

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    for (const Entry& e : m_entries) {
        names.push_back(e.name);
    }
    return names;
}

int SceneManager::buildIndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::optional<std::string> SceneManager::nameOfIndex(int buildIndex) const {
    // Also serves as the range check for the integer overloads: with three scenes, 0 to 2 pass,
    // while -1 and 3 give nullopt.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_entries.size())) {
        return std::nullopt;
    }
    return m_entries[static_cast<std::size_t>(buildIndex)].name;
}

bool SceneManager::loadScene(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log::error(cat("scene \"", name, "\" is not registered"));
        return false;
    }
    return loadScene(index);
}

bool SceneManager::loadScene(int buildIndex) {
    if (!nameOfIndex(buildIndex)) {
        log::error(cat("no scene has build index ", buildIndex));
        return false;
    }
    m_pendingSync = buildIndex;
    // If this was the last reference to a load whose worker is still running, the reset blocks
    // until that worker ends, as the destructor of a future from std::async does.
    m_pendingAsync.reset();
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name) {
    const int index = buildIndexOf(name);
    if (index < 0) {
        log::error(cat("scene \"", name, "\" is not registered"));
        return nullptr;
    }
    return startAsync(index);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex) {
    if (!nameOfIndex(buildIndex)) {
        log::error(cat("no scene has build index ", buildIndex));
        return nullptr;
    }
    return startAsync(buildIndex);
}

std::shared_ptr<AsyncLoad> SceneManager::startAsync(int buildIndex) {
    auto load = std::make_shared<AsyncLoad>();
    const Entry& entry = m_entries[static_cast<std::size_t>(buildIndex)];
    load->m_sceneName = entry.name;
    load->m_buildIndex = buildIndex;
    // For a planned scene this call runs the planner, here on the calling thread, before the
    // worker exists.
    if (ScenePreparer preparer = entry.preparer()) {
        // The worker gets its own copies: nothing it touches belongs to the main thread.
        load->m_prepared =
            std::async(std::launch::async, [prepare = std::move(preparer), progress = load->m_progress]() {
                return prepare(*progress);
            });
    } else {
        // With nothing to prepare, the load is ready at once and its builder will receive an empty
        // std::any.
        load->m_ready = true;
    }
    m_pendingSync.reset();
    m_pendingAsync = load;
    // The load is already pending at this point, so whoever is notified sees loadPending() return
    // true.
    if (Engine::exists()) {
        Engine::current().notifySceneLoadStarted(entry.name);
    }
    return load;
}

bool SceneManager::switchIfPending() {
    if (m_pendingSync) {
        const int index = *m_pendingSync;
        // Cleared before preparing and building, so that a load requested from inside either one
        // stays pending for a later switch.
        m_pendingSync.reset();
        const Entry& entry = m_entries[static_cast<std::size_t>(index)];
        std::any prepared;
        // A synchronous load calls its planner here, at the switch and not at the request, and the
        // preparer then holds up this thread. Its progress object is local, so nobody can read the
        // reports.
        if (const ScenePreparer prepare = entry.preparer()) {
            LoadProgress progress;
            prepared = prepare(progress);
        }
        activate(index, prepared);
        return true;
    }
    if (!m_pendingAsync) {
        return false;
    }
    AsyncLoad& load = *m_pendingAsync;
    if (!load.m_ready && load.m_prepared.valid()) {
        // A zero wait only polls, so a normal frame never stalls on the worker. In deterministic
        // mode the poll is skipped and get() below blocks until the result is there.
        const bool finished =
            m_deterministic || load.m_prepared.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        if (finished) {
            try {
                load.m_result = load.m_prepared.get();
            } catch (const std::exception& e) {
                log::error(cat("scene \"", load.m_sceneName, "\" failed to prepare: ", e.what()));
            }
            // Set after a failure too: the exception is logged, the result stays empty, and the
            // scene is still activated, so a builder must cope with an empty value. get() has also
            // used up the future, which must not be read twice.
            load.m_ready = true;
        }
    }
    if (!load.m_ready || !load.allowSceneActivation) {
        return false;
    }
    // The local reference keeps the load alive once the member is cleared, and clearing it first
    // lets the builder request another load without that request being wiped.
    std::shared_ptr<AsyncLoad> keep = m_pendingAsync;
    m_pendingAsync.reset();
    activate(keep->m_buildIndex, keep->m_result);
    // Set last, so the load still reports 0.9 while its builder runs.
    keep->m_done = true;
    return true;
}

void SceneManager::activate(int buildIndex, std::any& prepared) {
    Engine& engine = Engine::current();
    World& world = engine.world();
    const Entry& entry = m_entries[static_cast<std::size_t>(buildIndex)];
    // Listeners hear of the unloading while the old scene is still the active one. The loaded
    // notice waits until the construction scope has closed.
    engine.notifySceneUnloading(world.activeScene());
    world.replaceActiveScene(entry.name, buildIndex);
    Scene& scene = world.activeScene();
    world.beginConstruction(&scene);
    // The builder runs from inside m_entries, so it must not register scenes: growing the vector
    // would move the function being executed.
    entry.build(scene, prepared);
    world.endConstruction();
    engine.notifySceneLoaded(scene);
}

} // namespace eng

// SceneManager: the registry of scenes by name and build index, and scene loading.
//
// A scene is registered with a builder that creates its objects on the main thread, and optionally a
// preparer that does heavy work (terrain, navmesh data) beforehand; an asynchronous load runs the
// preparer on a worker thread. Loads take effect at the scene-switch stage of a frame: the old scene's
// objects are destroyed (keep-alive ones survive), then the builder runs inside a construction scope,
// then every engine system hears sceneLoaded. Only the latest requested load counts; an earlier one
// still in flight is abandoned (its operation reports isDone() false for ever). Main thread only,
// except the preparer.
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Scene;

// Lets a preparer report how far it has got, in [0, 1]. Safe to call from the worker thread.
class LoadProgress {
public:
    void report(float fraction);
    float value() const { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<float> m_value{0.0f};
};

using ScenePreparer = std::function<std::any(LoadProgress&)>;
// Called on the main thread when a load is requested; returns the preparer for this load, so that a
// scene can read main-thread state (saved choices) before its worker starts.
using ScenePlanner = std::function<ScenePreparer()>;
// `prepared` holds the preparer's result (empty when the scene has no preparer).
using SceneBuilder = std::function<void(Scene& scene, std::any& prepared)>;

// The state of an asynchronous load, shared by the manager and whoever asked for it.
class AsyncLoad {
public:
    // 0..0.9 while preparing, 0.9 once ready and waiting for activation, 1 once the scene is active.
    float progress() const;
    bool isDone() const { return m_done; }
    // While false the loaded scene is not activated; the load stays at 0.9 and never counts as done.
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return m_sceneName; }

private:
    friend class SceneManager;
    std::string m_sceneName;
    int m_buildIndex = -1;
    std::shared_ptr<LoadProgress> m_progress = std::make_shared<LoadProgress>();
    std::future<std::any> m_prepared;
    bool m_ready = false;
    bool m_done = false;
    std::any m_result;
};

class SceneManager {
public:
    ~SceneManager();

    // Registers a scene; its build index is the registration order (0, 1, ...). Names are unique.
    void registerScene(std::string name, SceneBuilder build, ScenePreparer prepare = {});
    // The same with a planner in place of a fixed preparer.
    void registerPlannedScene(std::string name, SceneBuilder build, ScenePlanner plan);
    bool hasScene(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    // Build index of a name, or -1.
    int buildIndexOf(std::string_view name) const;
    std::optional<std::string> nameOfIndex(int buildIndex) const;

    // Requests a load at the next scene-switch stage (synchronous: prepare and build then).
    // Unknown names and indexes are logged as errors and ignored; returns false for them.
    bool loadScene(std::string_view name);
    bool loadScene(int buildIndex);
    // Starts preparing on a worker thread now; activation happens at the first scene-switch stage at
    // which preparation is over and allowSceneActivation is true. Returns null for unknown scenes.
    std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex);

    // In deterministic runs the worker is joined at the first scene-switch stage after the request, so
    // that the frame of activation does not depend on thread timing.
    void setDeterministic(bool deterministic) { m_deterministic = deterministic; }

    // The scene-switch stage: activates a pending load if it can. Returns true if a scene was loaded.
    bool switchIfPending();
    bool loadPending() const { return m_pendingSync.has_value() || static_cast<bool>(m_pendingAsync); }

private:
    struct Entry {
        std::string name;
        SceneBuilder build;
        ScenePreparer prepare;
        ScenePlanner plan;
        ScenePreparer preparer() const { return plan ? plan() : prepare; }
    };
    const Entry* entryByName(std::string_view name) const;
    std::shared_ptr<AsyncLoad> startAsync(int buildIndex);
    void activate(int buildIndex, std::any& prepared);

    std::vector<Entry> m_entries;
    std::optional<int> m_pendingSync;
    std::shared_ptr<AsyncLoad> m_pendingAsync;
    bool m_deterministic = false;
};

} // namespace eng

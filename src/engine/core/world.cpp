/*
 * Takes components from attachment through waking, start and per-frame hooks to destruction. A new
 * component enters the live list and the start queue at once, but is woken only when its object is
 * active and no construction scope is open. Frame hooks reach only started, enabled components.
 * Destruction runs the hooks first, leaves a null in the live list, then frees the object; the
 * nulls are squeezed out later, outside any dispatch. Hooks may re-enter almost every step here,
 * so flags are set before a hook is called and lists that may grow are walked by index.
 */
#include "engine/core/world.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

#include <algorithm>
#include <cassert>

namespace eng {
namespace {

// Post-order list of an object's subtree: children before their parent, so removal never leaves a
// transform pointing at a freed parent.
void collectPostOrder(GameObject& go, std::vector<GameObject*>& out) {
    for (Transform* child : go.transform().children()) {
        collectPostOrder(child->gameObject(), out);
    }
    out.push_back(&go);
}

// Parents come before their children, so activation hooks run from the top of the tree down.
void collectPreOrder(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform().children()) {
        collectPreOrder(child->gameObject(), out);
    }
}

} // namespace

World::World()
    : m_active(std::make_unique<Scene>("Untitled", -1)),
      m_keepAlive(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {}

// Unlinking a component goes through Engine::current() to reach its timed calls and routines, so
// those must still be reachable if the world holds components at this point.
World::~World() {
    destroyAll();
}

World& World::current() {
    return Engine::current().world();
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    m_keepAlive->forEachObject(fn);
    m_active->forEachObject(fn);
}

GameObject* World::findObject(const std::function<bool(const GameObject&)>& test) const {
    if (GameObject* found = m_keepAlive->findObject(test)) {
        return found;
    }
    return m_active->findObject(test);
}

// ---- construction and waking ----

void World::beginConstruction(Scene* into) {
    // Only the outermost scope picks the target scene; the argument of a nested call is ignored.
    if (m_constructionDepth == 0) {
        m_constructing = into ? into : m_active.get();
    }
    ++m_constructionDepth;
}

void World::endConstruction() {
    assert(m_constructionDepth > 0);
    if (--m_constructionDepth > 0) {
        return;
    }
    m_constructing = nullptr;
    // Index loop: an awake may add components, which (no longer constructing) wake at once.
    for (std::size_t i = 0; i < m_toWake.size(); ++i) {
        // The Ref yields null for a component destroyed since it was made. One on an inactive
        // object is passed over and wakes when objectActivationChanged finds it active.
        Component* c = m_toWake[i].get();
        if (c && c->m_gameObject->activeInHierarchy()) {
            wake(*c);
        }
    }
    m_toWake.clear();
}

void World::adoptObject(std::unique_ptr<GameObject> object, Scene& scene) {
    scene.adopt(std::move(object));
}

void World::componentAttached(Component& c) {
    // Remembering its slot lets unlinkComponent clear the entry without searching the list.
    c.m_liveIndex = static_cast<std::uint32_t>(m_live.size());
    m_live.push_back(&c);
    m_pendingStart.emplace_back(&c);
    m_startsMayBeDue = true;
    if (m_constructionDepth > 0) {
        m_toWake.emplace_back(&c);
    } else if (c.m_gameObject->activeInHierarchy()) {
        wake(c);
    }
}

// The flag is set before the hook so that a change of activation made inside awake cannot run
// awake again. onEnable is considered only afterwards, so a component that disables itself in
// awake does not get it.
void World::wake(Component& c) {
    if (!c.m_awoken) {
        c.m_awoken = true;
        c.awake();
    }
    notifyEnableState(c);
}

// Compares the wanted state with the one last announced and calls a hook only when they differ, so
// repeated calls are harmless and onEnable and onDisable alternate. The flag changes before the
// hook so that a nested call sees the new state.
void World::notifyEnableState(Component& c) {
    const bool shouldBeEnabled = c.m_awoken && !c.destroyPending() && c.isActiveAndEnabled();
    if (shouldBeEnabled && !c.m_enabledNotified) {
        c.m_enabledNotified = true;
        c.onEnable();
    } else if (!shouldBeEnabled && c.m_enabledNotified) {
        c.m_enabledNotified = false;
        c.onDisable();
    }
}

void World::componentEnabledChanged(Component& c) {
    m_startsMayBeDue = true;
    if (!c.m_awoken) {
        return; // onEnable runs with awake when the object first becomes active
    }
    notifyEnableState(c);
}

void World::objectActivationChanged(GameObject& root) {
    m_startsMayBeDue = true;
    // A nested call may append a list while an outer call is still walking its own. A deque keeps
    // references to its elements valid when it grows at the end; a vector would not.
    if (m_activationDepth == m_activationLists.size()) {
        m_activationLists.emplace_back();
    }
    std::vector<GameObject*>& tree = m_activationLists[m_activationDepth];
    tree.clear();
    collectPreOrder(root, tree);
    struct Nesting {
        std::size_t& depth;
        explicit Nesting(std::size_t& d) : depth(d) { ++depth; }
        ~Nesting() { --depth; }
    } nesting(m_activationDepth);
    for (GameObject* go : tree) {
        // Index loop: hooks may add components to the object being visited.
        for (std::size_t i = 0; i < go->m_components.size(); ++i) {
            Component& c = *go->m_components[i];
            // Asked again for each component, because an earlier hook may have switched the object
            // back.
            if (go->activeInHierarchy()) {
                if (!c.m_awoken) {
                    // Components made inside the open scope are already in m_toWake and wake when
                    // it closes.
                    if (m_constructionDepth == 0) {
                        wake(c);
                    }
                } else {
                    notifyEnableState(c);
                }
            } else {
                notifyEnableState(c);
                // Routines end with deactivation, after onDisable, so one started in that hook is
                // stopped too. Timed calls are left to run.
                Engine::current().routines().stopAll(c);
            }
        }
    }
}

// ---- frame stages ----

void World::runStarts() {
    // A waiting component can only become startable when something is added, enabled or activated:
    // without such a change since the last pass there is nothing to look at (a scene keeps many
    // inactive components waiting, and walking them every frame costs a steady frame its time).
    if (!m_startsMayBeDue) {
        return;
    }
    // Cleared before the loop, so a change made by a start hook sets it again and the next call
    // looks once more.
    m_startsMayBeDue = false;
    // Index loop: a start may add components; those are started in this same stage if they can be.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_pendingStart.size(); ++i) {
        Component* c = m_pendingStart[i].get();
        if (!c || c->m_started || c->destroyPending()) {
            continue;
        }
        if (c->m_awoken && c->isActiveAndEnabled()) {
            c->m_started = true;
            c->start();
            continue;
        }
        // Packs the components that still cannot start to the front, in order. kept never passes
        // i, so only slots already read are overwritten: if A starts, B is inactive and C starts,
        // the queue ends as just B.
        m_pendingStart[kept++] = m_pendingStart[i];
    }
    m_pendingStart.resize(kept);
}

// A raised depth makes compactLive wait, so slots do not shift under the loop. The state is
// checked just before each hook, so a component disabled or destroyed by an earlier one is skipped
// in the same pass.
template <class Fn>
void World::dispatch(Fn&& hook) {
    ++m_dispatchDepth;
    // Components added during the pass have not started and are skipped; removed ones leave nulls.
    const std::size_t n = m_live.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = m_live[i];
        if (c && c->m_started && !c->destroyPending() && c->isActiveAndEnabled()) {
            hook(*c);
        }
    }
    --m_dispatchDepth;
}

void World::runFixedUpdates() {
    dispatch([](Component& c) { c.fixedUpdate(); });
}
void World::runUpdates() {
    dispatch([](Component& c) { c.update(); });
}
void World::runLateUpdates() {
    dispatch([](Component& c) { c.lateUpdate(); });
}

void World::broadcastFocus(bool hasFocus) {
    // Asks for m_awoken rather than m_started, so a component can hear of this before its start.
    // The size is read again at each step, so components added and woken by a hook are reached
    // too.
    for (std::size_t i = 0; i < m_live.size(); ++i) {
        Component* c = m_live[i];
        if (c && c->m_awoken && !c->destroyPending() && c->isActiveAndEnabled()) {
            c->onApplicationFocus(hasFocus);
        }
    }
}

void World::broadcastPause(bool paused) {
    // Follows the same rules as broadcastFocus.
    for (std::size_t i = 0; i < m_live.size(); ++i) {
        Component* c = m_live[i];
        if (c && c->m_awoken && !c->destroyPending() && c->isActiveAndEnabled()) {
            c->onApplicationPause(paused);
        }
    }
}

// ---- destruction ----

void World::requestDestroy(Object& target, double atScaledTime) {
    if (auto* c = dynamic_cast<Component*>(&target); c && c->m_isTransform) {
        assert(false && "a Transform is destroyed with its object");
        return;
    }
    // Keeps an id rather than a pointer, because the target may be destroyed some other way before
    // its time comes; flushDestroys skips ids that no longer resolve.
    m_destroyQueue.push_back({target.id(), atScaledTime});
}

void World::flushDestroys(double scaledTime) {
    // Index loop: onDestroy hooks may queue more destroys, which are handled in this same pass.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_destroyQueue.size(); ++i) {
        // Copied, not referenced, because a hook that queues another destroy can reallocate the
        // queue. A request due at 5 when the time is 3 moves forward and stays for a later pass.
        const DestroyRequest request = m_destroyQueue[i];
        Object* target = Object::lookup(request.target);
        if (!target) {
            continue;
        }
        if (request.atScaledTime <= scaledTime) {
            destroyNow(*target);
        } else {
            m_destroyQueue[kept++] = request;
        }
    }
    m_destroyQueue.resize(kept);
    compactLive();
    m_active->compact();
    m_keepAlive->compact();
    Engine::current().timedCalls().dropOrphans();
}

void World::destroyNow(Object& target) {
    if (auto* go = dynamic_cast<GameObject*>(&target)) {
        destroyObjectTree(*go);
    } else if (auto* c = dynamic_cast<Component*>(&target)) {
        if (c->m_isTransform) {
            assert(false && "a Transform is destroyed with its object");
            return;
        }
        if (c->destroyPending()) {
            return; // already on its way out
        }
        GameObject& owner = *c->m_gameObject;
        destroyComponent(*c);
        // Searched only after the hooks have run, since they may have changed the list and made an
        // earlier iterator invalid.
        auto& list = owner.m_components;
        auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
        if (it != list.end()) {
            list.erase(it);
        }
    }
}

// Marking comes first so that the other stages already treat the component as gone. The hooks
// mirror what it has received: onDisable only after onEnable, onDestroy only after awake, so one
// that never woke gets neither.
void World::destroyComponent(Component& c) {
    c.markDestroyPending();
    if (c.m_enabledNotified) {
        c.m_enabledNotified = false;
        c.onDisable();
    }
    if (c.m_awoken) {
        c.onDestroy();
    }
    unlinkComponent(c);
}

// The slot is set to null rather than erased, which keeps every other component's m_liveIndex
// right and a running dispatch in step. Resetting the index afterwards makes a second call leave
// the list alone.
void World::unlinkComponent(Component& c) {
    Engine& engine = Engine::current();
    engine.timedCalls().cancel(c);
    engine.routines().stopAll(c);
    if (c.m_liveIndex != UINT32_MAX && c.m_liveIndex < m_live.size() && m_live[c.m_liveIndex] == &c) {
        m_live[c.m_liveIndex] = nullptr;
        ++m_liveHoles;
    }
    c.m_liveIndex = UINT32_MAX;
}

void World::destroyObjectTree(GameObject& object) {
    if (object.m_beingDestroyed) {
        return;
    }
    std::vector<GameObject*> tree;
    collectPostOrder(object, tree);
    // The whole tree is marked before any hook runs, so a hook that asks to destroy one of these
    // objects again returns at the check above.
    for (GameObject* go : tree) {
        go->m_beingDestroyed = true;
        go->markDestroyPending();
    }
    // Hooks first, for the whole tree, while every object still exists.
    for (GameObject* go : tree) {
        for (std::size_t i = 0; i < go->m_components.size(); ++i) {
            destroyComponent(*go->m_components[i]);
        }
    }
    // Then the objects themselves, children before parents.
    for (GameObject* go : tree) {
        // The children go first because a transform's destructor reaches into its parent's child
        // list. For A with children B and C, and D under B, the order is D, B, C, A.
        Scene* scene = go->m_scene;
        std::unique_ptr<GameObject> owned = scene->release(*go);
        owned.reset();
    }
}

void World::destroySceneObjects(Scene& scene) {
    for (GameObject* root : scene.rootObjects()) {
        destroyObjectTree(*root);
    }
    scene.compact();
}

// The active scene goes first, so keep-alive objects still exist while its hooks run. Delayed
// destroy requests still in the queue are discarded.
void World::destroyAll() {
    destroySceneObjects(*m_active);
    destroySceneObjects(*m_keepAlive);
    compactLive();
    m_pendingStart.clear();
    m_toWake.clear();
    m_destroyQueue.clear();
}

// The old scene stays in place until its objects have been released from it. Entries left in the
// start and destroy queues are not cleared here; they stop resolving and are dropped on the next
// pass.
void World::replaceActiveScene(const std::string& name, int buildIndex) {
    destroySceneObjects(*m_active);
    compactLive();
    m_active = std::make_unique<Scene>(name, buildIndex);
    Engine::current().timedCalls().dropOrphans();
}

// Keeps dispatch order and renumbers the survivors: A, null, C becomes A, C, and C's index goes
// from 2 to 1. During a dispatch the holes stay for a later call.
void World::compactLive() {
    if (m_liveHoles == 0 || m_dispatchDepth > 0) {
        return;
    }
    std::size_t out = 0;
    for (std::size_t i = 0; i < m_live.size(); ++i) {
        if (Component* c = m_live[i]) {
            c->m_liveIndex = static_cast<std::uint32_t>(out);
            m_live[out++] = c;
        }
    }
    m_live.resize(out);
    m_liveHoles = 0;
}

void World::keepAlive(GameObject& object) {
    // Made a root first, in its current world placement; left under its old parent, it would be
    // destroyed along with that parent's tree.
    if (object.transform().parent()) {
        object.transform().setParent(nullptr, true);
    }
    moveToScene(object, *m_keepAlive);
}

void World::moveToScene(GameObject& object, Scene& scene) {
    std::vector<GameObject*> tree;
    collectPreOrder(object, tree);
    for (GameObject* go : tree) {
        if (go->m_scene != &scene) {
            // Ownership passes straight from one scene to the other, so the object is never freed
            // and pointers to it stay valid.
            scene.adopt(go->m_scene->release(*go));
        }
    }
}

} // namespace eng

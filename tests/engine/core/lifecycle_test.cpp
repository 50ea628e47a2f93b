// Object lifetime, hooks and the frame order the game relies on.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using eng::GameObject;

// A global because addComponent builds a Probe without arguments, so the list cannot be handed in.
// It is null outside a running case, and hooks then record nothing.
std::vector<std::string>* g_events = nullptr;

// Records every hook it receives as "name:hook".
class Probe : public eng::Component {
public:
    std::string label = "probe";
    int updates = 0;
    // A member function with an argument, which the whileAlive case needs to bind.
    void setLabel(const char* text) { label = text; }

protected:
    void record(const char* hook) {
        if (g_events) {
            g_events->push_back(label + ":" + hook);
        }
    }
    void awake() override { record("awake"); }
    void onEnable() override { record("enable"); }
    void start() override { record("start"); }
    void fixedUpdate() override { record("fixed"); }
    void update() override {
        ++updates;
        record("update");
    }
    void lateUpdate() override { record("late"); }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }
};

class Lifecycle : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    // The hook order case expects exactly one fixed update per frame, which this 0.02 s frame
    // gives.
    Lifecycle() : BareEngine(0.02) {}
    void SetUp() override { g_events = &events; }
    // The fixture's `events` is destroyed before its engine base, and objects still alive then may
    // get their last hooks. Clearing the pointer first keeps those from writing into a dead
    // vector.
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(Lifecycle, OneFrameRunsHooksInTheFixedOrder) {
    GameObject* go = GameObject::create("a");
    go->addComponent<Probe>();
    // awake and enable run inside addComponent, while start waits for the first frame.
    EXPECT_EQ(events, (std::vector<std::string>{"probe:awake", "probe:enable"}));
    events.clear();
    engine.runFrame();
    EXPECT_EQ(events, (std::vector<std::string>{"probe:start", "probe:fixed", "probe:update", "probe:late"}));
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartWaitsForEnable) {
    GameObject* go = GameObject::create("a");
    Probe* p = go->addComponent<Probe>();
    // The probe was awake and enabled for a moment, so the count below looks for start alone and
    // not for an empty list.
    p->setEnabled(false);
    engine.runFrames(3);
    EXPECT_EQ(p->updates, 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "probe:start"), 0);
    p->setEnabled(true);
    engine.runFrame();
    EXPECT_EQ(p->updates, 1);
    // start came before that first update
    auto start = std::find(events.begin(), events.end(), "probe:start");
    auto update = std::find(events.begin(), events.end(), "probe:update");
    // find returns end() for a missing event, so a start that never came fails here as well.
    EXPECT_LT(start, update);
}

TEST_F(Lifecycle, RefReadsNullOnceTheFrameEndsAndChildrenGoWithTheirParent) {
    GameObject* parent = GameObject::create("parent");
    GameObject* child = GameObject::create("child", &parent->transform());
    Probe* childProbe = child->addComponent<Probe>();
    // The raw pointers dangle once the frame has ended, so everything after it is asked through
    // these Refs.
    eng::Ref<GameObject> parentRef(parent);
    eng::Ref<GameObject> childRef(child);
    eng::Ref<Probe> probeRef(childProbe);

    eng::destroy(parent);
    EXPECT_TRUE(parentRef) << "destroy is deferred to the end of the frame";
    engine.runFrame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // Only the child carries a Probe, so this event shows that the parent's destroy reached the
    // child's components.
    EXPECT_NE(std::find(events.begin(), events.end(), "probe:destroy"), events.end());
}

// A callback bound with whileAlive reaches its component until the component is gone, then does nothing;
// it takes member functions and callables alike, with the arguments of the call.
TEST_F(Lifecycle, WhileAliveCallsStopWhenTheTargetIsGone) {
    Probe* probe = GameObject::create("a")->addComponent<Probe>();
    int sum = 0;
    // The target arrives as the first argument by reference, ahead of those of the call, so the
    // callable need not capture a pointer that could go stale.
    std::function<void(int)> add = eng::whileAlive(probe, [&sum](Probe& p, int n) {
        sum += n;
        p.label = "called";
    });
    std::function<void(const char*)> record = eng::whileAlive(probe, &Probe::setLabel);
    add(2);
    EXPECT_EQ(probe->label, "called");
    record("renamed");
    EXPECT_EQ(probe->label, "renamed");

    eng::destroy(&probe->gameObject());
    engine.runFrame();
    // Had this call gone through, the sum would be 7. The one after it would write the label of a
    // freed component.
    add(5);
    record("late");
    EXPECT_EQ(sum, 2) << "the call after the destroy did nothing";
}

TEST_F(Lifecycle, DelayedDestroyCountsScaledTime) {
    eng::Ref<GameObject> ref(GameObject::create("a"));
    eng::destroy(ref.get(), 1.0f);
    // The destroy is due after 1 s of scaled time. 0.9 s pass here, the 2 s at scale zero add
    // nothing, and the last 0.2 s bring it to 1.1 s.
    engine.runFor(0.9);
    EXPECT_TRUE(ref);
    engine.clock().setTimeScale(0.0);
    engine.runFor(2.0);
    EXPECT_TRUE(ref) << "a paused game holds the delayed destroy";
    engine.clock().setTimeScale(1.0);
    engine.runFor(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, DeactivationRunsDisableOnTheWholeHierarchyAndFirstActivationWakes) {
    GameObject* root = GameObject::create("root");
    // The root is switched off before the child exists, so the probe is added under an inactive
    // parent and its awake has to wait.
    root->setActive(false);
    GameObject* child = GameObject::create("child", &root->transform());
    Probe* p = child->addComponent<Probe>();
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(events.empty()) << "nothing wakes under an inactive parent";
    root->setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"probe:awake", "probe:enable"}));
    events.clear();
    root->setActive(false);
    EXPECT_EQ(events, (std::vector<std::string>{"probe:disable"}));
    engine.runFrame();
    // The probe was active only between two calls with no frame in between, so it must never have
    // been updated.
    EXPECT_EQ(p->updates, 0);
}

TEST_F(Lifecycle, ConstructionScopeWakesAfterTheWholeHierarchyExists) {
    struct Reader : eng::Component {
        // The value tells failures apart: -1 means awake never ran, -2 that the child had no
        // Probe, and 0 that the child's value was not yet set.
        int seen = -1;
        void awake() override {
            auto* other = gameObject().transform().child(0)->gameObject().getComponent<Probe>();
            seen = other ? other->updates : -2;
        }
    };
    eng::Prefab prefab("thing", [](GameObject& root) {
        // The Reader is added before the child it looks for. If it woke at once, as it does on an
        // active object outside a prefab, child(0) would not be there yet.
        root.addComponent<Reader>();
        GameObject* c = GameObject::create("part", &root.transform());
        c->addComponent<Probe>()->updates = 7; // a designer value, set before any awake
    });
    GameObject* made = prefab.instantiate({1, 2, 3});
    EXPECT_EQ(made->getComponent<Reader>()->seen, 7);
    EXPECT_EQ(made->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(made->name(), "thing");
}

TEST_F(Lifecycle, FindsAndTextForms) {
    GameObject* a = GameObject::create("Gun 3");
    a->setTag("Dino");
    Probe* p = a->addComponent<Probe>();
    GameObject* hidden = GameObject::create("hidden");
    hidden->addComponent<Probe>();
    hidden->setTag("Dino");
    hidden->setActive(false);

    EXPECT_EQ(GameObject::findWithTag("Dino"), a);
    // The hidden object has the same tag but is inactive, so it is left out. The type search below
    // counts it because true asks for inactive ones.
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Dino").size(), 1u);
    EXPECT_EQ(eng::findObjectOfType<Probe>(), p);
    EXPECT_EQ(eng::findObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(a->toString(), "Gun 3 (GameObject)");
    // The text uses the bare type name, without the unnamed namespace around Probe.
    EXPECT_EQ(p->toString(), "Gun 3 (Probe)");
}

// The "first of" queries answer with the first match in visiting order: keep-alive objects before the
// active scene, each in creation order, inactive ones only when asked for.
TEST_F(Lifecycle, FirstOfQueriesAnswerInVisitingOrder) {
    struct Absent : eng::Component {};
    // The oldest twin is inactive, so the first match and the first active match are different
    // objects and a query that mixes them up is caught.
    GameObject* hiddenFirst = GameObject::create("twin");
    Probe* hiddenProbe = hiddenFirst->addComponent<Probe>();
    hiddenFirst->setTag("Dino");
    hiddenFirst->setActive(false);
    GameObject* activeSecond = GameObject::create("twin");
    Probe* activeProbe = activeSecond->addComponent<Probe>();
    activeSecond->setTag("Dino");
    GameObject* activeThird = GameObject::create("twin");
    activeThird->addComponent<Probe>();
    activeThird->setTag("Dino");

    EXPECT_EQ(GameObject::find("twin"), activeSecond);
    EXPECT_EQ(GameObject::findWithTag("Dino"), activeSecond);
    EXPECT_EQ(eng::findObjectOfType<Probe>(), activeProbe);
    EXPECT_EQ(eng::findObjectOfType<Probe>(true), hiddenProbe);

    GameObject* kept = GameObject::create("twin");
    Probe* keptProbe = kept->addComponent<Probe>();
    kept->setTag("Dino");
    // Created last, `kept` would come fourth in the scene; only the move to the keep-alive objects
    // puts it in front.
    eng::dontDestroyOnLoad(kept);
    EXPECT_EQ(GameObject::find("twin"), kept) << "keep-alive objects are visited first";
    EXPECT_EQ(GameObject::findWithTag("Dino"), kept);
    EXPECT_EQ(eng::findObjectOfType<Probe>(true), keptProbe);
    EXPECT_EQ(GameObject::find("nobody"), nullptr);
    EXPECT_EQ(eng::findObjectOfType<Absent>(true), nullptr);
}

TEST_F(Lifecycle, HookThatDestroysDuringUpdateDoesNotBreakTheFrame) {
    struct Killer : eng::Component {
        eng::Ref<GameObject> victim;
        // The first frame removes the victim in the middle of the update pass. In the second the
        // Ref reads null, so destroyImmediate must also put up with a null pointer.
        void update() override { eng::destroyImmediate(victim.get()); }
    };
    GameObject* killer = GameObject::create("killer");
    GameObject* victim = GameObject::create("victim");
    Probe* p = victim->addComponent<Probe>();
    killer->addComponent<Killer>()->victim = victim;
    eng::Ref<Probe> ref(p);
    engine.runFrames(2);
    EXPECT_FALSE(ref);
    // Only the Killer is left; transforms do not add to this count.
    EXPECT_EQ(engine.world().liveComponentCount(), 1u);
}

} // namespace

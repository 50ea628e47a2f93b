// Time, timed calls and routines: what pausing and scene changes do to them.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using eng::GameObject;

class Caller : public eng::Component {
public:
    int fired = 0;
    // Negative until the first call, so that a call at time 0 could be told from none.
    float firedAt = -1.0f;
    void Next() {
        ++fired;
        firedAt = eng::Time::time();
    }
};

// Frames of 0.01 s, so that a delay lands within one frame of its time.
class TimedCall : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    TimedCall() : BareEngine(0.01) {}
};

TEST_F(TimedCall, FiresAfterItsScaledDelayAndIsHeldAtTimeScaleZero) {
    Caller* c = GameObject::create("gm")->addComponent<Caller>();
    // The string is the key that isInvoking and cancelInvoke look up; the method pointer is what
    // runs.
    c->invoke("Next", 0.5f, &Caller::Next);
    EXPECT_TRUE(c->isInvoking("Next"));
    engine.runFor(0.3);
    engine.clock().setTimeScale(0.0);
    engine.runFor(5.0);
    EXPECT_EQ(c->fired, 0) << "a paused game holds timed calls";
    engine.clock().setTimeScale(1.0);
    // 0.3 s before the pause and 0.3 s after it make 0.6 s of game time, past the 0.5 s delay; the
    // 5 s in between count for nothing.
    engine.runFor(0.3);
    EXPECT_EQ(c->fired, 1);
    // One frame of 0.01 s plus a little for rounding.
    EXPECT_NEAR(c->firedAt, 0.5f, 0.011f);
    EXPECT_FALSE(c->isInvoking("Next"));
    engine.runFor(1.0);
    EXPECT_EQ(c->fired, 1) << "one-shot";
}

TEST_F(TimedCall, FiresWhileInactiveButNotAfterCancelOrDestroy) {
    GameObject* go = GameObject::create("gm");
    Caller* c = go->addComponent<Caller>();
    c->invoke("Next", 0.1f, &Caller::Next);
    go->setActive(false);
    engine.runFor(0.2);
    EXPECT_EQ(c->fired, 1) << "timed calls fire on inactive objects";

    c->invoke("Next", 0.1f, &Caller::Next);
    // Same method under another name, which shows that cancelling goes by name: "Other" still
    // fires and takes the count from 1 to 2.
    c->invoke("Other", 0.1f, &Caller::Next);
    c->cancelInvoke("Next");
    engine.runFor(0.2);
    EXPECT_EQ(c->fired, 2) << "only the call that was not cancelled ran";

    c->invoke("Next", 0.1f, &Caller::Next);
    eng::destroy(go);
    engine.runFor(0.5);
    // Asks the engine's list, because the component has been destroyed and must not be read.
    EXPECT_EQ(engine.timedCalls().size(), 0u);
}

TEST_F(TimedCall, SceneLoadCancelsTheOldScenesCalls) {
    engine.scenes().registerScene("A", [](eng::Scene&, std::any&) {
        GameObject::create("gm")->addComponent<Caller>()->invoke("Next", 0.5f, &Caller::Next);
    });
    engine.scenes().registerScene("B", [](eng::Scene&, std::any&) {});
    engine.scenes().loadScene("A");
    engine.runFrame();
    // One frame is 0.01 s, so the 0.5 s call made by the builder is still pending when the next
    // scene is loaded.
    ASSERT_EQ(engine.timedCalls().size(), 1u);
    engine.scenes().loadScene("B");
    engine.runFrame();
    EXPECT_EQ(engine.timedCalls().size(), 0u);
}

class Routines : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    Routines() : BareEngine(0.01) {}
};

class Waiter : public eng::Component {
public:
    // Both lists record real time, so the two kinds of wait can be compared on one clock.
    std::vector<float> scaledMarks;
    std::vector<float> realMarks;
    int steps = 0;

    eng::Routine scaledWait() {
        co_await eng::waitSeconds(1.0);
        scaledMarks.push_back(eng::Time::realtimeSinceStartup());
    }
    eng::Routine realWait() {
        co_await eng::waitRealSeconds(1.0);
        realMarks.push_back(eng::Time::realtimeSinceStartup());
    }
    eng::Routine inner() {
        ++steps;
        co_await eng::nextFrame();
        ++steps;
    }
    eng::Routine outer() {
        // Waits for the whole inner routine, then goes on in the same frame in which that one
        // ends.
        co_await inner();
        ++steps;
        co_await eng::nextFrame();
        ++steps;
    }
    eng::Routine forever() {
        for (;;) {
            ++steps;
            co_await eng::nextFrame();
        }
    }
};

TEST_F(Routines, ScaledWaitIsHeldAtTimeScaleZeroWhileRealWaitIsNot) {
    Waiter* w = GameObject::create("w")->addComponent<Waiter>();
    // Stopped before the routines start, so that the scaled wait gains nothing during the first 2
    // s.
    engine.clock().setTimeScale(0.0);
    w->startRoutine(w->scaledWait());
    w->startRoutine(w->realWait());
    engine.runFor(2.0);
    EXPECT_TRUE(w->scaledMarks.empty());
    ASSERT_EQ(w->realMarks.size(), 1u);
    EXPECT_NEAR(w->realMarks[0], 1.0f, 0.011f);
    engine.clock().setTimeScale(0.5);
    engine.runFor(2.0);
    ASSERT_EQ(w->scaledMarks.size(), 1u);
    // 2 s held at scale 0, then 1.0 / 0.5 = 2 s at half speed, give a mark at 4 s of real time.
    EXPECT_NEAR(w->scaledMarks[0], 4.0f, 0.011f) << "1 s of game time at half speed takes 2 s";
}

TEST_F(Routines, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    Waiter* w = GameObject::create("w")->addComponent<Waiter>();
    w->startRoutine(w->outer());
    EXPECT_EQ(w->steps, 1) << "runs at once up to its first wait";
    engine.runFrame();
    // The first frame resumes the inner routine (step 2), which ends, and the outer one goes
    // straight on to step 3 before its own wait.
    EXPECT_EQ(w->steps, 3);
    engine.runFrame();
    EXPECT_EQ(w->steps, 4);
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(Routines, StopOnDeactivationAndOnStop) {
    GameObject* go = GameObject::create("w");
    Waiter* w = go->addComponent<Waiter>();
    w->startRoutine(w->forever());
    engine.runFrames(2);
    // One step at the start and one for each of the 2 frames.
    EXPECT_EQ(w->steps, 3);
    w->setEnabled(false);
    engine.runFrame();
    EXPECT_EQ(w->steps, 4) << "disabling only the component keeps its routines";
    go->setActive(false);
    engine.runFrames(3);
    // Activating the object again must not revive the routine, so the count stays at 4 over the 3
    // frames that follow.
    go->setActive(true);
    engine.runFrames(3);
    EXPECT_EQ(w->steps, 4) << "deactivation stopped the routine for good";

    const eng::RoutineHandle h = w->startRoutine(w->forever());
    w->stopRoutine(h);
    engine.runFrames(2);
    // Starting ran the first step at once, from 4 to 5; the stop came before any frame could add
    // another.
    EXPECT_EQ(w->steps, 5);
    EXPECT_EQ(engine.routines().size(), 0u);
}

TEST_F(Routines, DestroyedOwnerDropsItsRoutine) {
    GameObject* go = GameObject::create("w");
    Waiter* w = go->addComponent<Waiter>();
    w->startRoutine(w->forever());
    eng::destroy(go);
    // From here on the component may not be touched, so the test asks the engine how many routines
    // are left.
    engine.runFrames(3);
    EXPECT_EQ(engine.routines().size(), 0u);
}

class Clock : public ::testing::Test, protected test_support::BareEngine<> {};

TEST_F(Clock, FixedStepsFollowScaledTime) {
    struct Counter : eng::Component {
        int fixed = 0;
        float seenDelta = 0;
        void fixedUpdate() override {
            ++fixed;
            // Within a fixed step, deltaTime reads the fixed step's length and not that of the
            // frame.
            seenDelta = eng::Time::deltaTime();
        }
    };
    Counter* c = GameObject::create("c")->addComponent<Counter>();
    engine.runFor(1.0);
    // 1 s in steps of 0.02 s is 50; one more or less depends on where the last frame ends.
    EXPECT_NEAR(c->fixed, 50, 1);
    EXPECT_FLOAT_EQ(c->seenDelta, 0.02f);
    engine.clock().setTimeScale(0.0);
    const int before = c->fixed;
    engine.runFor(1.0);
    EXPECT_EQ(c->fixed, before);
    // Scaled time stands still, and no fixed step runs, while the unscaled delta goes on with the
    // frames.
    EXPECT_EQ(eng::Time::deltaTime(), 0.0f);
    EXPECT_GT(eng::Time::unscaledDeltaTime(), 0.0f);
}

} // namespace

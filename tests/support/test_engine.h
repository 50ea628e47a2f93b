// The engine a test runs on, set up in one place for every test folder: a deterministic engine (one fixed
// real step per frame) with the systems the test asks for, saved progress in memory, and a capture of the
// log lines. FakeServices (fake_services.h) adds the three platform services as scripted fakes.
//
// A fixture derives from the pieces it needs, services first:
//
//     class MissionFixture : public ::testing::Test, protected test_support::FakeServices<>,
//                            protected test_support::TestEngine<> { ... };
//     class CreatureWorld : public test_support::TestEngine<eng::PhysicsWorld, eng::NavSystem> { ... };
//
// Bases are built in that order and destroyed in reverse, so saved progress and the services outlive
// the engine: objects destroyed with it still find them.
#pragma once

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs.h"

#include <memory>

namespace test_support {

// Saved progress in memory, installed as the store while alive.
struct MemoryProgress {
    eng::MemoryPrefs prefs;
    eng::ScopedPrefsStore prefsScope{prefs};
};

// The engine, with Systems installed in the order given (physics before navigation, as the game does),
// stepping frameStep seconds of real time per frame.
template <class... Systems>
class TestEngine : public MemoryProgress {
public:
    explicit TestEngine(double frameStep = 1.0 / 60.0) : engine({.fixedRealStep = frameStep}) {
        (engine.addSystem(std::make_unique<Systems>()), ...);
    }

    // One of the installed systems.
    template <class T>
    T& system() {
        return *engine.system<T>();
    }

    eng::log::LogCapture log;
    eng::Engine engine;
};

} // namespace test_support

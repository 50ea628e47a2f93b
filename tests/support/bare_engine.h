// The engine a test runs on, with nothing above the engine: a deterministic engine (one fixed real step
// per frame) with the systems the test names, and a capture of the log lines. The engine's own floors,
// which know nothing of saved progress, test on this, and so does a fixture that starts the game more
// than once over saved progress of its own; every other test takes TestEngine (test_engine.h), which
// adds saved progress in memory.
//
//     class Lifecycle : public ::testing::Test, protected test_support::BareEngine<> { ... };
//     class NavFixture : public ::testing::Test, protected test_support::BareEngine<eng::NavSystem> { ... };
//
// What a fixture keeps that must outlive the engine (a store, a service fake) goes in a base before
// this one: bases are built in order and destroyed in reverse, members only after every base is built.
#pragma once

#include "engine/core/engine.h"
#include "engine/log/log.h"

#include <cassert>
#include <memory>

namespace test_support {

// The frame step of a test engine unless the test names another, in seconds of real time.
inline constexpr double kFrameStep = 1.0 / 60.0;

// Systems are built with no arguments and installed in the order given (physics before navigation, as
// the game does). A system that takes arguments (audio on the silent device, rendering into a window)
// is added by the fixture's constructor with engine.addSystem, after these.
template <class... Systems>
class BareEngine {
public:
    explicit BareEngine(double frameStep = kFrameStep) : engine({.fixedRealStep = frameStep}) {
        (engine.addSystem(std::make_unique<Systems>()), ...);
    }

    // An installed system; asserted to be there.
    template <class T>
    T& system() {
        T* installed = engine.system<T>();
        assert(installed && "the test engine has no such system");
        return *installed;
    }

    // Every log line from before the engine was built until it is gone.
    eng::log::LogCapture log;
    eng::Engine engine;
};

} // namespace test_support

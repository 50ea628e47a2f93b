// The engine a test runs on, set up in one place for every test folder above the engine: BareEngine
// (bare_engine.h: a deterministic engine with the systems the test names and a capture of the log
// lines) with saved progress in memory. The platform services come as scripted fakes from
// fake_services.h (one by one, or the three every scene meets as FakeServices), a fixture's scratch
// directory from scratch_dir.h (WithScratchDir).
//
// A fixture derives from the pieces it needs, those that must outlive the engine first:
//
//     class MissionFixture : public ::testing::Test, protected test_support::FakeServices<>,
//                            protected test_support::TestEngine<> { ... };
//     class CreatureWorld : public test_support::TestEngine<eng::PhysicsWorld, eng::NavSystem> { ... };
//
// Bases are built in that order and destroyed in reverse, so saved progress, the services and the
// scratch directory outlive the engine: objects destroyed with it still find them. A fixture that starts
// the engine more than once (a relaunch) keeps it in a std::optional and emplaces a fresh one.
#pragma once

#include "engine/prefs/memory_prefs.h"
#include "support/bare_engine.h"

namespace test_support {

// Saved progress in memory, installed as the store while alive.
struct MemoryProgress {
    eng::MemoryPrefs prefs;
    eng::ScopedPrefsStore prefsScope{prefs};
};

// The engine with Systems (see BareEngine), stepping frameStep seconds of real time per frame, over
// saved progress in memory.
template <class... Systems>
class TestEngine : public MemoryProgress, public BareEngine<Systems...> {
public:
    using BareEngine<Systems...>::BareEngine;
};

} // namespace test_support

// The mission scenes on the test engine, headless: the engine systems the game's scenes run with (input,
// audio on the silent device, physics, navigation, UI and the pointer's capture — what the program adds,
// less the window and the renderer), over saved progress in memory, with the mission scenes registered
// from the shipped data and the maps' navmeshes read from the build's bake, as the program reads them.
#pragma once

#include "content/mission/mission_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/nav/nav_mesh_cache.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_pointer_capture.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>

namespace content_test {

// Audio plays on the silent device unless the test asks to record it.
inline void addSceneSystems(eng::Engine& engine, eng::AudioSystemOptions audio = {.nullDevice = true}) {
    engine.addSystem(std::make_unique<eng::Input>());
    engine.addSystem(std::make_unique<eng::AudioSystem>(audio));
    engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    engine.addSystem(std::make_unique<eng::NavSystem>());
    engine.addSystem(std::make_unique<eng::UiSystem>());
    engine.addSystem(std::make_unique<eng::PointerCapture>());
}

// A case loads the mission it plays with load(); the time scale it leaves is put back.
class MissionSceneFixture : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    explicit MissionSceneFixture(eng::AudioSystemOptions audioOptions = {.nullDevice = true}) {
        addSceneSystems(engine, audioOptions);
        input = &system<eng::Input>();
        audio = &system<eng::AudioSystem>();
        nav = &system<eng::NavSystem>();
        ui = &system<eng::UiSystem>();
        game::registerMissionScenes(engine.scenes(), ZK_DATA_DIR);
        eng::setShippedNavMeshDirectory(ZK_BUILD_NAVMESH_DIR);
    }
    ~MissionSceneFixture() override {
        eng::Time::setTimeScale(1.0f);
        eng::setShippedNavMeshDirectory("");
    }

    // Loads the named mission scene and runs `frames`; its manager, which a failure says is missing.
    game::GameManager& load(std::string_view scene, int frames = 1) {
        engine.scenes().loadScene(scene);
        engine.runFrames(frames);
        game::GameManager* m = game::GameManager::instance.get();
        EXPECT_NE(m, nullptr) << scene;
        return *m;
    }

    eng::Input* input = nullptr;
    eng::AudioSystem* audio = nullptr;
    eng::NavSystem* nav = nullptr;
    eng::UiSystem* ui = nullptr;
};

} // namespace content_test

// A mission scene as the game runs it headless, for the benchmarks that measure its frames: saved
// progress in memory, the engine with the mission's systems (input, silent audio, physics, navigation,
// UI, and the renderer when asked for), the mission scenes registered from the data, and the log's echo
// off while it lives. The player is kept standing, so a measured frame is never one of a lost mission.
#pragma once

#include "content/mission/mission_scenes.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"
#include "platform/shooter_kit.h"

#include <memory>

#ifndef ZK_DATA_DIR
#define ZK_DATA_DIR "data"
#endif

namespace bench {

struct MissionStageOptions {
    // Add the renderer, with the UI drawn over the view at 1280 x 720.
    bool renderer = false;
    // The window it draws into; null draws nothing (no GL), as headless.
    eng::Window* window = nullptr;
};

class MissionStage {
public:
    explicit MissionStage(MissionStageOptions options = {}) {
        eng::log::setEcho(false, false);
        engine = std::make_unique<eng::Engine>(eng::EngineOptions{.fixedRealStep = 1.0 / 60.0});
        engine->addSystem(std::make_unique<eng::Input>());
        engine->addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
        engine->addSystem(std::make_unique<eng::PhysicsWorld>());
        engine->addSystem(std::make_unique<eng::NavSystem>());
        auto& ui = engine->addSystem(std::make_unique<eng::UiSystem>());
        if (options.renderer) {
            auto& render = engine->addSystem(std::make_unique<eng::RenderSystem>(options.window));
            render.setOverlay(&ui.drawList());
            ui.setScreenSize(1280, 720);
        }
        game::registerMissionScenes(engine->scenes(), ZK_DATA_DIR);
    }
    ~MissionStage() {
        engine.reset();
        eng::log::setEcho(true, true);
    }
    MissionStage(const MissionStage&) = delete;
    MissionStage& operator=(const MissionStage&) = delete;

    // Loads a mission scene, runs `frames` (at least the one that builds it) and finds its player.
    void load(const char* scene, int frames = 1) {
        engine->scenes().loadScene(scene);
        engine->runFrames(frames);
        player = eng::findObjectOfType<eng::FirstPersonPlayer>();
    }

    // One frame, the player healed first.
    void frame() {
        if (player) {
            player->hitPoints = player->maxHitPoints;
        }
        engine->runFrame();
    }

    eng::MemoryPrefs prefs;
    eng::ScopedPrefsStore scope{prefs};
    std::unique_ptr<eng::Engine> engine;
    eng::FirstPersonPlayer* player = nullptr;
};

} // namespace bench

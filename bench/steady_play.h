// SteadyPlay: a scene of the game played as a person settled into it would, for measuring what a
// steady frame costs (bench_frame_alloc, and the test that holds a steady mission frame to no heap
// allocation).
//
// The stage is a MissionStage (mission_stage.h) with the renderer, which draws only when given a
// window, and the main menu registered too. Every sound is made before the scene loads, as the sound
// bank's worker has them made in a game that plays sound (on the silent device a clip would be made
// the first time it is asked for, in the middle of a frame). In a mission the player closes the
// briefing with its continue control once it shows, skips the drone tutorial (as every drone mission
// after the first won one goes), the view turns slowly round (so scenery keeps
// coming into sight and changing its detail), the player's health is kept full, and with driveJeep
// the hunter gets into the safari's jeep and drives it round in a wide circle. settle() plays frames
// until what the mission's start brings is over. Main thread only.
#pragma once

#include "mission_stage.h"

#include "content/menu/main_menu_scene.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/drone_tutorial.h"
#include "game/game_manager.h"
#include "platform/vehicle.h"

#include <string>
#include <string_view>

namespace bench {

struct SteadyPlayOptions {
    std::string scene;      // a mission scene, or "MainMenu"
    int level = -1;         // counted from 0; below 0 for the menu
    bool driveJeep = false; // the safari: ride the jeep
    eng::Window* window = nullptr;
};

class SteadyPlay : public MissionStage {
public:
    // The view's slow turn: "Mouse X" units a frame (a full turn in about 40 seconds).
    static constexpr float kLookTurn = 0.15f;
    // The jeep's ride: a steady throttle with the wheel held to one side.
    static constexpr float kJeepThrottle = 0.35f;
    static constexpr float kJeepSteer = 0.5f;

    explicit SteadyPlay(const SteadyPlayOptions& options)
        : MissionStage({.renderer = true, .window = options.window}), m_drive(options.driveJeep) {
        for (const std::string_view name : eng::SoundBank::names()) {
            eng::SoundBank::get(name);
        }
        m_input = engine->system<eng::Input>();
        m_ui = engine->system<eng::UiSystem>();
        game::registerMainMenuScene(engine->scenes(), ZK_DATA_DIR);
        const bool mission = options.level >= 0;
        if (mission) {
            game::selectMissionLevel(options.scene, options.level);
        }
        engine->scenes().loadScene(options.scene);
        if (mission) {
            m_input->injectAxis("Mouse X", kLookTurn);
        }
    }
    SteadyPlay(const SteadyPlay&) = delete;
    SteadyPlay& operator=(const SteadyPlay&) = delete;

    // The briefing, the first looks round and the ride's start.
    void settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame();
        }
    }

    // What the player does, then one engine frame (the player healed first).
    void frame() {
        play();
        MissionStage::frame();
    }

    // The mission's manager once the scene is in place (null in the menu).
    game::GameManager* manager() const { return m_manager; }
    bool driving() const {
        const auto* vehicle = jeep();
        return vehicle && vehicle->hasDriver();
    }
    bool briefingShown() const {
        const eng::GameObject* briefing = m_manager ? m_manager->ObjectivePanel.get() : nullptr;
        return briefing && briefing->activeSelf();
    }

private:
    eng::VehicleController* jeep() const {
        eng::GameObject* go = m_manager ? m_manager->Jeep.get() : nullptr;
        return go ? go->getComponentInParent<eng::VehicleController>() : nullptr;
    }

    void play() {
        // The scene is in place from its first frame on.
        if (!m_manager) {
            m_manager = eng::findObjectOfType<game::GameManager>();
            player = eng::findObjectOfType<eng::FirstPersonPlayer>();
            m_tutorial = eng::Ref<game::DroneTutorial>(eng::findObjectOfType<game::DroneTutorial>(true));
        }
        if (!m_manager) {
            return;
        }
        if (eng::GameObject* go = m_manager->ObjectiveContinueBtn.get(); go && go->activeInHierarchy()) {
            if (const auto* rect = go->getComponent<eng::UiRect>()) {
                m_ui->clickAt(rect->rect().center() * m_ui->scale());
            }
        }
        if (game::DroneTutorial* tutorial = m_tutorial.get();
            tutorial && tutorial->gameObject().activeInHierarchy() && !briefingShown()) {
            tutorial->CloseTutorial(); // what its skip control does
        }
        if (m_drive && !driving() && jeep() && m_manager->player && !briefingShown()) {
            m_manager->CarIn(); // what the get-in control does
            m_input->injectAxis("Mouse X", 0.0f);
            m_input->injectAxis("Vertical", kJeepThrottle);
            m_input->injectAxis("Horizontal", kJeepSteer);
        }
    }

    eng::Input* m_input = nullptr;
    eng::UiSystem* m_ui = nullptr;
    game::GameManager* m_manager = nullptr;
    eng::Ref<game::DroneTutorial> m_tutorial;
    bool m_drive = false;
};

} // namespace bench

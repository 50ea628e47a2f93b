// The main menu scene on the test engine, headless: input, audio (on the silent device unless the test
// records it) and UI, as the program adds them less the window and the renderer, over saved progress in
// memory. A case registers what it needs beside the menu, then opens it with openMenu(); the looks the
// menu made and the time scale it leaves are put back.
#pragma once

#include "content/creature_looks.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_stage.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_system.h"
#include "menu/menu_manager.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace content_test {

class MenuSceneFixture : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    explicit MenuSceneFixture(eng::AudioSystemOptions audioOptions = {.nullDevice = true})
        : input(&engine.addSystem(std::make_unique<eng::Input>())),
          audio(&engine.addSystem(std::make_unique<eng::AudioSystem>(audioOptions))),
          ui(&engine.addSystem(std::make_unique<eng::UiSystem>())) {
        game::registerMainMenuScene(engine.scenes(), ZK_DATA_DIR);
    }
    ~MenuSceneFixture() override {
        eng::Time::setTimeScale(1.0f);
        game::releaseCreatureLooks();
        game::releaseGunLooks();
    }

    // Loads the main menu with today's daily chest already answered, so that nothing covers it, and runs
    // its first two frames; the menu's manager.
    game::MenuManager* openMenu() {
        eng::Prefs::setInt("Firsttime", 1);
        eng::Prefs::setString("LastIn", std::to_string(engine.device().localDateTime()));
        engine.scenes().loadScene("MainMenu");
        engine.runFrames(2);
        return game::MenuManager::instance.get();
    }

    eng::Input* input;
    eng::AudioSystem* audio;
    eng::UiSystem* ui;
};

} // namespace content_test

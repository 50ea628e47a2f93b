// The main menu played with the keyboard and the gamepad only: keys injected through the path the
// window's events take, the focus walked over every control of the main screen in reading order, each
// one pressed with Enter and left again with Esc.
#include "content/creature_looks.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_stage.h"
#include "engine/audio/audio_system.h"
#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_system.h"
#include "menu/menu_manager.h"
#include "menu/player_settings.h"
#include "menu_scene_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::GamepadButton;
using eng::Key;
using game::MenuManager;

class MenuKeys : public content_test::MenuSceneFixture {
protected:
    MenuKeys() {
        engine.device().setInternetReachableOverride(true);
        menu = openMenu();
    }

    void press(Key key) {
        input->injectKey(key, true);
        input->injectKey(key, false);
        engine.runFrames(2);
    }
    void pad(GamepadButton button) {
        input->injectGamepadButton(button, true);
        input->injectGamepadButton(button, false);
        engine.runFrames(2);
    }
    std::string focused() {
        eng::Button* b = ui->focusedControl();
        return b ? b->gameObject().name() : "none";
    }
    bool shown(const eng::Ref<eng::GameObject>& panel) { return panel && panel->activeInHierarchy(); }

    MenuManager* menu = nullptr;
};

TEST_F(MenuKeys, TabReachesAndEnterPressesEveryControlOfTheMainScreenInOrder) {
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(shown(menu->MainMenuPanel));
    EXPECT_EQ(focused(), "none") << "nothing shows before a key is used";
    press(Key::Tab);
    EXPECT_EQ(focused(), "GunSelectionButton") << "the first key shows the focus on PLAY";

    MenuManager& m = *menu;
    const eng::Device& device = engine.device();
    // What each control opens, and how the test leaves it: Esc (the screen's way back), or nothing to leave.
    struct Step {
        const char* control;
        eng::Ref<eng::GameObject> opens; // null: the control opens no panel
        const char* url;                 // a store page it opens, or null
    };
    const Step steps[] = {
        {"GunSelectionButton", m.GunSelectionPanel, nullptr},
        {"SettingsButton", m.SettingsPanel, nullptr},
        {"OpenAchievmentsPanel", m.AchievmentsPanel, nullptr},
        {"MoreGames", {}, m.moreGamesUrl.c_str()},
        {"RateUs", {}, m.rateUsUrl.c_str()},
        {"ExitButton", m.ExitPanel, nullptr},
        {"ShowPopUp_Panel:0", m.PopupPanel, nullptr},
        {"PopupShow", m.Popup1st, nullptr},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.control);
        ASSERT_EQ(focused(), step.control);
        const std::size_t urls = device.openedUrls().size();
        press(Key::Return);
        if (step.url) {
            ASSERT_EQ(device.openedUrls().size(), urls + 1);
            EXPECT_EQ(device.openedUrls().back(), step.url);
        } else {
            EXPECT_TRUE(shown(step.opens)) << "Enter opened its panel";
            EXPECT_NE(focused(), step.control) << "the focus went into the new panel";
            EXPECT_NE(focused(), "none");
            press(Key::Escape);
            EXPECT_FALSE(shown(step.opens)) << "Esc went back";
            EXPECT_TRUE(shown(m.MainMenuPanel));
            EXPECT_EQ(focused(), step.control) << "the focus came back to the control that opened it";
        }
        press(Key::Tab);
    }
    EXPECT_EQ(focused(), "GunSelectionButton") << "Tab wraps round";
    EXPECT_FALSE(device.quitRequested());
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

TEST_F(MenuKeys, TheGamepadsAWalksTheForwardPathAndBWalksItBack) {
    ASSERT_NE(menu, nullptr);
    pad(GamepadButton::DpadDown);
    ASSERT_EQ(focused(), "GunSelectionButton");
    // Each screen's focus starts on its way on (NEXT) or its first choice, so A alone goes forward.
    const char* const path[] = {"GunSelectionButton",       "GunEquiped",
                                "DinoThemeSelected",        "CharacterSelectedNext",
                                "WeatherSelection:Sunny",   "EnvironmentSelection:Snow",
                                "DinoLevelSelectionButton", "SelectDinoLevel:0"};
    for (std::size_t i = 1; i < std::size(path); ++i) {
        pad(GamepadButton::A);
        EXPECT_EQ(focused(), path[i]);
    }
    EXPECT_TRUE(shown(menu->DinoLevelSelectionPanel));
    // B goes back a screen at a time, the focus on the control that went forward from each.
    for (std::size_t i = std::size(path) - 1; i-- > 0;) {
        pad(GamepadButton::B);
        EXPECT_EQ(focused(), path[i]);
    }
    EXPECT_TRUE(shown(menu->MainMenuPanel));

    // The exit question starts on its harmless answer, and B is that answer.
    for (int i = 0; i < 3; ++i) {
        pad(GamepadButton::DpadDown);
    }
    ASSERT_EQ(focused(), "ExitButton");
    pad(GamepadButton::A);
    ASSERT_TRUE(shown(menu->ExitPanel));
    EXPECT_EQ(focused(), "MainMenuButton");
    pad(GamepadButton::DpadLeft);
    EXPECT_EQ(focused(), "Exit");
    pad(GamepadButton::B);
    EXPECT_FALSE(shown(menu->ExitPanel));
    EXPECT_FALSE(engine.device().quitRequested());
    EXPECT_EQ(focused(), "ExitButton");
}

// The Controls panel by keys alone: the focus reaches a key's control, Enter asks for the new key, the
// key pressed is bound (and goes nowhere else), and Esc cancels a rebinding without leaving the panel.
TEST_F(MenuKeys, TheControlsPanelRebindsByKeysAlone) {
    ASSERT_NE(menu, nullptr);
    game::PlayerSettings::install(game::DesktopSettings{}, "");
    auto tabTo = [&](const std::string& name) {
        for (int i = 0; i < 80 && focused() != name; ++i) {
            press(Key::Tab);
        }
        return focused() == name;
    };
    menu->SettingsButton();
    engine.runFrames(2);
    ASSERT_TRUE(tabTo("ControlsButton"));
    press(Key::Return);
    eng::GameObject* controls = nullptr;
    for (int i = 0; i < menu->SettingsPanel->transform().childCount(); ++i) {
        eng::GameObject& child = menu->SettingsPanel->transform().child(i)->gameObject();
        controls = child.name() == "ControlsPanel" ? &child : controls;
    }
    ASSERT_NE(controls, nullptr);
    ASSERT_TRUE(controls->activeInHierarchy());

    ASSERT_TRUE(tabTo("Rebind:Climb:0"));
    press(Key::Return);
    press(Key::Tab); // the new key for DRONE UP: Tab neither moves the focus nor stays Tab
    EXPECT_EQ(eng::Input::keyBindings().key(eng::Action::Climb, 0), Key::Tab);
    EXPECT_EQ(focused(), "Rebind:Climb:0");

    press(Key::Return);
    press(Key::Escape);
    EXPECT_TRUE(controls->activeInHierarchy()) << "Esc cancelled the rebinding, it did not leave the panel";
    EXPECT_EQ(eng::Input::keyBindings().key(eng::Action::Climb, 0), Key::Tab);
    press(Key::Return);
    press(Key::W); // MoveForward's: swapped, so MoveForward gets DRONE UP's Tab
    EXPECT_EQ(eng::Input::keyBindings().key(eng::Action::Climb, 0), Key::W);
    EXPECT_EQ(eng::Input::keyBindings().key(eng::Action::MoveForward, 0), Key::Tab);

    press(Key::Escape);
    EXPECT_FALSE(controls->activeInHierarchy()) << "with nothing waiting, Esc goes back";
    EXPECT_TRUE(shown(menu->SettingsPanel));
    EXPECT_NE(focused(), "none") << "the settings' controls have the focus again";
    game::PlayerSettings::install(game::DesktopSettings{}, "");
}

} // namespace

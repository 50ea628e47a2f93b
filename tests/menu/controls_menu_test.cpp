// The Controls panel and the player's settings: a rebinding takes the next key and swaps a taken one,
// Esc cancels it, and what the panel sets reaches the input, the audio listener and settings.json.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_text.h"
#include "menu/controls_menu.h"
#include "menu/player_settings.h"
#include "support/scratch_dir.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using eng::Action;
using eng::Input;
using eng::Key;
using game::ControlsMenu;
using game::DesktopSettings;
using game::PlayerSettings;

// The scratch directory is the first base, so it exists before the engine does and is removed
// after the engine is gone. The settings file lives in it.
class ControlsMenuTest : public testing::Test,
                         protected test_support::WithScratchDir<>,
                         protected test_support::TestEngine<Input> {
protected:
    // The null device lets the mixing gains be computed and read without sound hardware. The
    // engine owns the system, and audio is a reference to it.
    ControlsMenuTest()
        : audio(engine.addSystem(
              std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}))) {
        // PlayerSettings is shared by the whole process, so each test begins by installing the
        // defaults together with its own file.
        PlayerSettings::install(DesktopSettings{}, dir.file("settings.json"));
        // As the scene builds it: the panel hidden while its slots are filled, then opened.
        auto* panel = eng::GameObject::create("ControlsPanel");
        panel->setActive(false);
        menu = panel->addComponent<ControlsMenu>();
        auto text = [&](const char* name) {
            return eng::Ref<eng::Text>(eng::GameObject::create(name)->addComponent<eng::Text>("", 20));
        };
        // Just the slots the tests read are filled. The rest stay empty, so the menu has to skip a
        // caption or value that has no text object.
        menu->notice = text("Notice");
        menu->invertYValue = text("InvertY");
        menu->keyCaptions[static_cast<int>(Action::MoveForward)][0] = text("Forward");
        menu->keyCaptions[static_cast<int>(Action::MoveBack)][0] = text("Back");
        menu->values[static_cast<int>(ControlsMenu::Setting::MasterVolume)] = text("Master");
        menu->prompt = eng::Ref<eng::GameObject>(eng::GameObject::create("Prompt"));
        menu->prompt->setActive(false);
        menu->Open();
        frame();
    }
    // The settings and the listener volume are static and outlive the fixture; without this, one
    // test's values would carry over into the next.
    ~ControlsMenuTest() override {
        PlayerSettings::install(DesktopSettings{}, "");
        eng::AudioListener::setVolume(1.0f);
    }

    void frame() { engine.runFrame(); }
    // Press and release both arrive before a single frame, so the input must still report a key
    // that went down and up between two frames.
    void tap(Key key) {
        input.injectKey(key, true);
        input.injectKey(key, false);
        frame();
    }
    static std::string caption(const eng::Ref<eng::Text>& t) { return t ? t->text() : "(none)"; }
    // Reads the file again on each call and returns a reference into loaded, so a later call
    // changes what an earlier reference shows. Call it for its effect alone to refresh loaded
    // before reading other fields.
    const eng::KeyBindings& saved() {
        loaded = game::loadDesktopSettings(dir.file("settings.json"));
        return loaded.settings.keyBindings;
    }

    Input& input = system<Input>();
    eng::AudioSystem& audio;
    ControlsMenu* menu = nullptr;
    game::DesktopSettingsLoad loaded;
};

TEST_F(ControlsMenuTest, RebindingTakesTheNextKeyAndSwapsAKeyAlreadyBound) {
    EXPECT_EQ(caption(menu->keyCaptions[static_cast<int>(Action::MoveBack)][0]), "S");
    menu->StartRebind(Action::MoveBack, 0);
    EXPECT_TRUE(menu->rebinding());
    EXPECT_TRUE(menu->prompt->activeSelf());
    frame();
    EXPECT_TRUE(menu->rebinding()) << "waits for a key";

    tap(Key::W); // MoveForward's main key
    EXPECT_FALSE(menu->rebinding());
    EXPECT_FALSE(menu->prompt->activeSelf());
    EXPECT_FALSE(Input::getKeyDown(Key::W)) << "the press was the rebinding's, no one else's";
    // The same swap must show in three places: the current settings, the live input and the file
    // on disk.
    for (const eng::KeyBindings* keys :
         {&PlayerSettings::current().keyBindings, &Input::keyBindings(), &saved()}) {
        EXPECT_EQ(keys->key(Action::MoveBack, 0), Key::W);
        EXPECT_EQ(keys->key(Action::MoveForward, 0), Key::S) << "the action that lost W has S";
    }
    EXPECT_EQ(caption(menu->keyCaptions[static_cast<int>(Action::MoveBack)][0]), "W");
    EXPECT_EQ(caption(menu->keyCaptions[static_cast<int>(Action::MoveForward)][0]), "S");
    EXPECT_NE(caption(menu->notice).find("MOVE FORWARD"), std::string::npos) << caption(menu->notice);

    // The input plays by the new keys at once.
    input.injectKey(Key::W, true);
    frame();
    // W now belongs to MoveBack, so holding it drives the axis to -1 where the default binding
    // would give +1.
    EXPECT_EQ(Input::getAxisRaw("Vertical"), -1.0f);
    input.injectKey(Key::W, false);
    frame();

    // A mouse button is a key too; a reserved key is refused and the prompt stays for another.
    menu->StartRebind(Action::Fire, 1);
    frame();
    tap(Key::F11);
    EXPECT_TRUE(menu->rebinding());
    // Button 2 is the middle one, which the binding stores as Key::MouseMiddle. It goes to slot 1,
    // Fire's alternative, and leaves the main key alone.
    input.injectMouseButton(2, true);
    input.injectMouseButton(2, false);
    frame();
    EXPECT_FALSE(menu->rebinding());
    EXPECT_EQ(Input::keyBindings().key(Action::Fire, 1), Key::MouseMiddle);
}

TEST_F(ControlsMenuTest, EscCancelsARebindingAndGoesNoFurther) {
    menu->StartRebind(Action::MoveForward, 0);
    frame();
    tap(Key::Escape);
    EXPECT_FALSE(menu->rebinding());
    EXPECT_FALSE(menu->prompt->activeSelf());
    EXPECT_FALSE(Input::getKeyDown(Key::Escape)) << "the panel behind must not go back as well";
    // Comparing with a default KeyBindings shows that no action changed, not just the one being
    // rebound.
    EXPECT_EQ(PlayerSettings::current().keyBindings, eng::KeyBindings{});
    EXPECT_EQ(caption(menu->keyCaptions[static_cast<int>(Action::MoveForward)][0]), "W");

    // The gamepad's B cancels too, and so does leaving the panel.
    input.injectGamepadConnected(true);
    menu->StartRebind(Action::MoveForward, 0);
    frame();
    input.injectGamepadButton(eng::GamepadButton::B, true);
    frame();
    EXPECT_FALSE(menu->rebinding());
    menu->StartRebind(Action::MoveForward, 0);
    // Closed with no frame in between, so Close itself has to end the wait. The Q tapped
    // afterwards would otherwise be bound to MoveForward.
    menu->Close();
    EXPECT_FALSE(menu->rebinding());
    tap(Key::Q);
    EXPECT_EQ(PlayerSettings::current().keyBindings, eng::KeyBindings{}) << "nothing was waiting any more";
}

TEST_F(ControlsMenuTest, VolumesReachTheListenerBesideTheSoundSwitch) {
    auto clip = std::make_shared<eng::AudioClip>("tone", std::vector<std::int16_t>(48000 * 4, 1000));
    auto* musicObject = eng::GameObject::create("Music");
    auto* music = musicObject->addComponent<eng::AudioSource>(clip);
    music->setBus(eng::AudioBus::Music);
    music->setLoop(true);
    music->setVolume(0.8f);
    auto* shot = eng::GameObject::create("Shot")->addComponent<eng::AudioSource>(clip);
    // Both sources loop so that they are still playing at each frame where a gain is read.
    shot->setLoop(true);
    frame();

    DesktopSettings mix;
    mix.masterVolume = 0.5f;
    mix.musicVolume = 0.25f;
    mix.effectsVolume = 0.0f;
    PlayerSettings::change(mix);
    struct Case {
        float gameVolume; // what the sound switch writes
        float listener;
    };
    // The game's own volume is capped at 1 before the master volume multiplies it: 50 counts as 1
    // and gives 1 * 0.5 = 0.5, the same as a plain 1, while 0 silences everything. The per-source
    // gains below must not move with it, since they hold just the source volume times its bus: 0.8
    // * 0.25 = 0.2 for the music.
    for (const Case c : {Case{50.0f, 0.5f}, Case{0.0f, 0.0f}, Case{1.0f, 0.5f}}) {
        SCOPED_TRACE(c.gameVolume);
        eng::AudioListener::setVolume(c.gameVolume);
        frame();
        EXPECT_FLOAT_EQ(audio.listenerGain(), c.listener);
        EXPECT_FLOAT_EQ(audio.mainGain(*music), 0.8f * 0.25f) << "the music bus";
        EXPECT_FLOAT_EQ(audio.mainGain(*shot), 0.0f) << "the effects bus";
    }

    // The panel's steps go by tenths and stop at the ends.
    eng::AudioListener::setVolume(50.0f);
    // The master volume is still 0.5 from the mix above, so one step gives 0.6. Six more would
    // reach 1.2 and must stop at 1.0.
    menu->Step(ControlsMenu::Setting::MasterVolume, 1);
    EXPECT_FLOAT_EQ(PlayerSettings::current().masterVolume, 0.6f);
    EXPECT_EQ(caption(menu->values[0]), "60%");
    for (int i = 0; i < 6; ++i) {
        menu->Step(ControlsMenu::Setting::MasterVolume, 1);
    }
    frame();
    EXPECT_FLOAT_EQ(audio.listenerGain(), 1.0f);
    // Called to reload the file into loaded; the bindings it returns are not needed here.
    saved();
    EXPECT_FLOAT_EQ(loaded.settings.masterVolume, 1.0f) << "kept in settings.json";
}

TEST_F(ControlsMenuTest, LookSettingsReachTheInput) {
    menu->Step(ControlsMenu::Setting::MouseSensitivity, 5); // 1.0x -> 1.5x of the default
    menu->Step(ControlsMenu::Setting::ScopeSensitivity, -5);
    // Far more steps than the range has room for, to reach the upper limit.
    menu->Step(ControlsMenu::Setting::GamepadSensitivity, 100);
    menu->ToggleInvertY();
    EXPECT_FLOAT_EQ(Input::mouseSensitivity(), 1.5f * Input::kDefaultMouseSensitivity);
    EXPECT_FLOAT_EQ(Input::scopeSensitivity(), 0.5f);
    EXPECT_FLOAT_EQ(Input::gamepadSensitivity(), 5.0f) << "stops at the top";
    EXPECT_TRUE(Input::invertY());
    EXPECT_EQ(caption(menu->invertYValue), "ON");

    // The right stick turns by the gamepad sensitivity.
    input.injectGamepadConnected(true);
    input.injectGamepadAxis(eng::GamepadAxis::RightX, 1.0f);
    frame();
    const float fast = Input::getAxisRaw("Mouse X");
    // change() takes a complete set of settings, so the lambda copies the current one and alters a
    // single field. Starting from a fresh DesktopSettings would reset the others.
    PlayerSettings::change([] {
        DesktopSettings s = PlayerSettings::current();
        s.gamepadSensitivity = 1.0f;
        return s;
    }());
    frame();
    // The stick is still held at full, so the two readings differ by the sensitivity alone: 5.0
    // against 1.0.
    EXPECT_NEAR(fast / Input::getAxisRaw("Mouse X"), 5.0f, 1e-3f);

    // This test altered look settings only, so equality with the defaults does not show what
    // ResetControls does to volumes or display settings.
    menu->ResetControls();
    EXPECT_EQ(PlayerSettings::current(), DesktopSettings{});
    EXPECT_FALSE(Input::invertY());
}

} // namespace

// A mission's panels played with the keyboard: keys injected through the path the window's events take.
// The briefing and the pause panel take the focus; while the player aims, the keys are the game's.
#include "combat/scope.h"
#include "content/mission/jeep_keys.h"
#include "content/mission/mission_scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_pointer_capture.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "platform/touch_controls.h"
#include "scene_systems.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::Key;

// Keys go through the input system here instead of calling a button's click(), so focus, key
// bindings and pointer capture all take part in the result.
class MissionKeys : public content_test::MissionSceneFixture {
protected:
    // Down and up are both injected before a frame runs, which makes a short tap. The two frames
    // afterwards give the panels time to react before a test looks at them.
    void press(Key key) {
        input->injectKey(key, true);
        input->injectKey(key, false);
        engine.runFrames(2);
    }
    // Gives a name instead of a pointer so that a failed expectation prints which control had the
    // focus; no focus reads as "none".
    std::string focused() {
        eng::Button* b = ui->focusedControl();
        return b ? b->gameObject().name() : "none";
    }
};

TEST_F(MissionKeys, TheBriefingAndThePausePanelByKeysAndTheAimKeepsThemBetween) {
    engine.scenes().loadScene("Dino_Mode");
    engine.runFrame();
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_NE(m, nullptr);
    // CONTINUE appears when the spoken briefing is over, and twenty seconds leaves ample room for
    // that.
    engine.runFor(20.0);
    ASSERT_TRUE(m->ObjectiveContinueBtn && m->ObjectiveContinueBtn->activeInHierarchy());

    // Two presses are needed: the first one merely brings up the focus, and the second activates
    // the control that has it.
    press(Key::Return);
    EXPECT_EQ(focused(), "ObjectiveContinueBtn") << "the first key shows the focus on the briefing";
    press(Key::Return);
    EXPECT_FALSE(m->ObjectiveContinueBtn->activeInHierarchy()) << "Enter pressed it";
    ASSERT_TRUE(eng::Input::pointerLocked()) << "the hunt is on, the pointer aims";

    // Aiming, the arrows walk the player and Enter is no click: no control has the focus.
    EXPECT_EQ(focused(), "none");
    // These are the keys that moved the focus and pressed a control on the briefing. With the
    // pointer locked for aiming they must do neither.
    press(Key::Down);
    press(Key::Return);
    EXPECT_EQ(focused(), "none");
    EXPECT_FALSE(m->PausePanel->activeInHierarchy());

    press(Key::Escape);
    ASSERT_TRUE(m->PausePanel->activeInHierarchy()) << "Esc pauses";
    EXPECT_EQ(focused(), "ResumeBtn") << "the focus is there at once for a player on keys";
    // Each row starts from the focus that the row before left, so the order matters. From RESUME,
    // Down and Right reach MainMenuBtn and Down reaches PopupShow; Up then goes to RestartBtn, not
    // back the way it came. The four Tab presses go once round and wrap to ResumeBtn, which the
    // Space press below relies on.
    const std::pair<Key, const char*> walk[] = {
        {Key::Down, "RestartBtn"}, {Key::Right, "MainMenuBtn"}, {Key::Down, "PopupShow"},
        {Key::Up, "RestartBtn"},   {Key::Up, "ResumeBtn"},      {Key::Tab, "RestartBtn"},
        {Key::Tab, "MainMenuBtn"}, {Key::Tab, "PopupShow"},     {Key::Tab, "ResumeBtn"},
    };
    for (const auto& [key, name] : walk) {
        press(key);
        EXPECT_EQ(focused(), name) << "after " << eng::keyName(key);
    }
    press(Key::Space);
    EXPECT_FALSE(m->PausePanel->activeInHierarchy()) << "Space pressed RESUME";
    EXPECT_TRUE(eng::Input::pointerLocked());
    EXPECT_EQ(focused(), "none");
}

} // namespace

TEST_F(MissionKeys, TheUseKeyGetsIntoTheJeepBesideItAndOutAgain) {
    engine.scenes().loadScene("Safari_Mode");
    engine.runFrame();
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_TRUE(m && m->Jeep && m->CarInBtn && m->CarOutBtn);
    ASSERT_TRUE(m->ObjectiveContinueBtn->getComponent<eng::Button>()->click());
    engine.runFor(8.0); // past the opening sweep
    // Tried first at the spawn, so that the later success is down to standing beside the jeep and
    // not to the key alone.
    press(Key::F);
    EXPECT_FALSE(m->CarOutBtn->activeSelf()) << "far from the jeep the key does nothing";

    // Stand four metres from the jeep, on the side that the view looks at it from.
    eng::Transform& body = m->player->transform();
    // The view direction is flattened and the player set back along it, so the jeep lies straight
    // ahead without turning. With the jeep at (10, 2, 20) and a flattened look of (0, 0, 1), the
    // player stands at (10, 2.5, 16). The view must not point straight down, or there would be no
    // direction to normalise.
    const glm::vec3 jeep = m->Jeep->transform().position();
    glm::vec3 look = m->FPS_Camera->transform().forward();
    look.y = 0.0f;
    body.setPosition(jeep - glm::normalize(look) * 4.0f + glm::vec3(0.0f, 0.5f, 0.0f));
    engine.runFrames(20);
    ASSERT_TRUE(m->CarInBtn->activeInHierarchy()) << "the get-in control shows beside the jeep";
    ASSERT_TRUE(eng::Input::pointerLocked()) << "so a click could not reach it";

    auto* keys = eng::findObjectOfType<game::JeepKeys>();
    ASSERT_NE(keys, nullptr);
    const eng::Text* inCap = keys->keyCap(*m->CarInBtn->getComponent<eng::Button>());
    ASSERT_TRUE(inCap && inCap->gameObject().activeInHierarchy()) << "the control names its key";
    EXPECT_EQ(inCap->text(), "F");

    press(Key::F);
    EXPECT_TRUE(m->CarOutBtn->activeInHierarchy()) << "in the driver's seat";
    EXPECT_FALSE(m->CarInBtn->activeInHierarchy());
    EXPECT_FALSE(m->FPS_Weapon->activeInHierarchy()) << "the rifle is put away at the wheel";
    auto* driving = eng::findObjectOfType<eng::DrivingControls>();
    ASSERT_NE(driving, nullptr);
    // The same text object is kept for the rest of the test; rebinding the key and taking up the
    // pad must change its words in place.
    const eng::Text* hint = eng::uiChild<eng::Text>(*driving->keysHint, 0);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "W / S  drive      A / D  steer      F  get out");

    // The scope stays shut at the wheel, also after a revive there.
    auto* scope = m->FPS_Camera->getComponent<game::Scope>();
    ASSERT_NE(scope, nullptr);
    // The press is tried before and after the revive, because a revive that handed back the
    // hunter's controls would let the second one open the scope at the wheel.
    input->injectMouseButton(1, true);
    input->injectMouseButton(1, false);
    engine.runFrames(2);
    EXPECT_FALSE(scope->scoped());
    m->RespawnPlayer();
    engine.runFrame();
    EXPECT_FALSE(m->TouchControlsPanel->activeSelf()) << "revived, the player drives on";
    input->injectMouseButton(1, true);
    input->injectMouseButton(1, false);
    engine.runFrames(2);
    EXPECT_FALSE(scope->scoped());

    // A rebinding and a pad are named as they come.
    eng::KeyBindings bindings;
    // One slot is changed in an otherwise default set, so the hint must swap F for G and keep its
    // W, S, A and D.
    bindings.bind(eng::Action::Use, 0, Key::G);
    eng::Input::setKeyBindings(bindings);
    engine.runFrame();
    EXPECT_EQ(hint->text(), "W / S  drive      A / D  steer      G  get out");
    const eng::Text* outCap = keys->keyCap(*m->CarOutBtn->getComponent<eng::Button>());
    ASSERT_NE(outCap, nullptr);
    EXPECT_EQ(outCap->text(), "G");
    input->injectGamepadConnected(true);
    // Moving the stick is what makes the hints change over to the pad. It is centred again before
    // the player gets out, and the labels must still name the pad then.
    input->injectGamepadAxis(eng::GamepadAxis::LeftY, -1.0f);
    engine.runFor(1.0);
    input->injectGamepadAxis(eng::GamepadAxis::LeftY, 0.0f);
    EXPECT_EQ(hint->text(), "Left Stick  drive and steer      Y  get out");
    EXPECT_EQ(outCap->text(), "Y");

    input->injectGamepadButton(eng::GamepadButton::Y, true);
    input->injectGamepadButton(eng::GamepadButton::Y, false);
    engine.runFrames(2);
    EXPECT_FALSE(m->CarOutBtn->activeInHierarchy()) << "out again";
    EXPECT_TRUE(m->FPS_Weapon->activeInHierarchy()) << "the rifle is back in hand";
    EXPECT_TRUE(m->TouchControlsPanel->activeSelf());
}

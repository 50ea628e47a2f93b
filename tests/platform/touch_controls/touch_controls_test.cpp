#include "platform/touch_controls.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The built panel on a 1280 x 720 canvas (one screen pixel per canvas pixel).
class TouchControlsTest : public ::testing::Test,
                          protected test_support::TestEngine<eng::Input, eng::UiSystem> {
protected:
    eng::Input& input = system<eng::Input>();
    eng::UiSystem& ui = system<eng::UiSystem>();
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    eng::TouchControls* controls = nullptr;

    TouchControlsTest() {
        canvas->addComponent<eng::Canvas>();
        controls = eng::TouchControls::build(canvas->transform());
        engine.runFrame();
        touchSomewhere();
    }

    // A finger lands and lifts away from every control, which brings the on-screen controls up (the
    // fixture starts with them up).
    void touchSomewhere() {
        input.injectTouch(30, eng::TouchPhase::Began, {640.0f, 40.0f});
        input.injectTouch(30, eng::TouchPhase::Ended, {640.0f, 40.0f});
        engine.runFrames(2);
    }

    glm::vec2 centreOf(const eng::Component& c) const {
        return c.getComponent<eng::UiRect>()->rect().center();
    }
};

// On a desktop the on-screen controls stay out of the view until a finger is used, and go again when a
// key, mouse button or the pad is; the mouse and keys work either way.
TEST_F(TouchControlsTest, ControlsShowOnlyWhileTouchIsInUse) {
    // A panel follows the hand in use when it is built: a finger's next mission shows them at once.
    auto freshShows = [&] {
        eng::TouchControls* fresh = eng::TouchControls::build(canvas->transform());
        engine.runFrame();
        const bool shown = fresh->fireButton->gameObject().activeInHierarchy();
        eng::destroy(&fresh->panel());
        engine.runFrame();
        return shown;
    };
    EXPECT_TRUE(freshShows());
    auto drawn = [&] { return controls->fireButton->gameObject().activeInHierarchy(); };
    input.injectKey(eng::Key::W, true);
    input.injectKey(eng::Key::W, false);
    engine.runFrame();
    EXPECT_FALSE(drawn());
    EXPECT_FALSE(freshShows()) << "on the keys, hidden until a finger lands";
    EXPECT_FALSE(ui.isPointerOverUi(centreOf(*controls->fireButton)));
    touchSomewhere();
    EXPECT_TRUE(drawn());
    EXPECT_TRUE(controls->stickArea->gameObject().activeInHierarchy());
    input.injectKey(eng::Key::W, true);
    engine.runFrame();
    EXPECT_FALSE(drawn());
    touchSomewhere();
    input.injectGamepadButton(eng::GamepadButton::A, true);
    engine.runFrame();
    EXPECT_FALSE(drawn()) << "a pad's press puts them away too";
    eng::Input::setPointerLocked(true);
    input.injectMouseButton(0, true);
    engine.runFrame();
    EXPECT_TRUE(controls->fireHeld()) << "the mouse still fires with the controls hidden";
}

TEST_F(TouchControlsTest, PanelHasTheControlsInOrder) {
    eng::GameObject& panel = controls->panel();
    ASSERT_EQ(panel.transform().childCount(), 6);
    const char* names[] = {"MoveStick", "LookArea", "FireButton", "ScopeButton", "ZoomIn", "ZoomOut"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(panel.transform().child(i)->gameObject().name(), names[i]);
    }
}

TEST_F(TouchControlsTest, FireIsHeldWhileTheButtonOrTheMouseIsDownAndNeverWhileHidden) {
    EXPECT_FALSE(controls->fireHeld());
    const glm::vec2 fire = centreOf(*controls->fireButton);
    ui.pointerDown(fire, 1);
    EXPECT_TRUE(controls->fireHeld());
    engine.runFrame();
    EXPECT_TRUE(controls->fireHeld());
    ui.pointerUp(fire, 1);
    EXPECT_FALSE(controls->fireHeld());

    eng::Input::setPointerLocked(true);
    input.injectMouseButton(0, true);
    engine.runFrame();
    EXPECT_TRUE(controls->fireHeld());
    controls->panel().setActive(false);
    EXPECT_FALSE(controls->fireHeld());
    controls->panel().setActive(true);
    EXPECT_TRUE(controls->fireHeld());
}

// A press and release inside one frame — the captured mouse's click, a tap on FIRE — fires in that
// frame and only in that frame; a quick right click toggles the scope once.
TEST_F(TouchControlsTest, EveryQuickPressCountsOnce) {
    eng::Input::setPointerLocked(true);
    input.injectMouseButton(0, true);
    input.injectMouseButton(0, false);
    engine.runFrame();
    EXPECT_TRUE(controls->fireHeld());
    engine.runFrame();
    EXPECT_FALSE(controls->fireHeld());

    input.injectMouseButton(1, true);
    input.injectMouseButton(1, false);
    engine.runFrame();
    EXPECT_TRUE(controls->scopeHeld());
    engine.runFrame();
    EXPECT_TRUE(controls->scopeHeld()) << "toggled once, not back";
    input.injectMouseButton(1, true);
    input.injectMouseButton(1, false);
    engine.runFrame();
    EXPECT_FALSE(controls->scopeHeld());

    eng::Input::setPointerLocked(false);
    touchSomewhere(); // the mouse hid the on-screen controls; a finger brings them back
    ASSERT_FALSE(controls->fireHeld());
    ui.clickAt(centreOf(*controls->fireButton)); // a tap: pressed and released at once
    EXPECT_TRUE(controls->fireHeld());
    engine.runFrame();
    EXPECT_FALSE(controls->fireHeld());
}

// A free pointer is for the on-screen controls and panels: pressing it elsewhere neither fires nor
// scopes.
TEST_F(TouchControlsTest, AFreePointerOnlyPressesControls) {
    input.injectMousePosition(centreOf(*controls->scopeButton).x,
                              centreOf(*controls->scopeButton).y - 200.0f);
    input.injectMouseButton(0, true);
    input.injectMouseButton(1, true);
    engine.runFrame();
    EXPECT_FALSE(controls->fireHeld());
    EXPECT_FALSE(controls->scopeHeld());
}

TEST_F(TouchControlsTest, ScopeButtonTogglesTheScopeAndHidingTurnsItOff) {
    ASSERT_TRUE(ui.click(*controls->scopeButton));
    EXPECT_TRUE(controls->scopeHeld());
    ASSERT_TRUE(ui.click(*controls->scopeButton));
    EXPECT_FALSE(controls->scopeHeld());
    ui.click(*controls->scopeButton);
    controls->panel().setActive(false);
    controls->panel().setActive(true);
    EXPECT_FALSE(controls->scopeHeld());
}

TEST_F(TouchControlsTest, StickFingerDrivesTheMoveAxesUntilLifted) {
    const glm::vec2 stick = controls->stickArea->rect().center();
    input.injectTouch(7, eng::TouchPhase::Began, stick);
    engine.runFrame();
    input.injectTouch(7, eng::TouchPhase::Moved, stick + glm::vec2(0.0f, -200.0f)); // pushed far up
    engine.runFrames(2);
    EXPECT_NEAR(controls->stick().y, 1.0f, 1e-4f);
    EXPECT_NEAR(eng::Input::getAxisRaw("Vertical"), 1.0f, 1e-4f);
    EXPECT_NEAR(eng::Input::getAxisRaw("Horizontal"), 0.0f, 1e-4f);

    input.injectTouch(7, eng::TouchPhase::Moved, stick + glm::vec2(45.0f, 0.0f));
    engine.runFrames(2);
    EXPECT_NEAR(controls->stick().x, 0.5f, 1e-3f);
    EXPECT_NEAR(eng::Input::getAxisRaw("Horizontal"), 0.5f, 1e-3f);

    input.injectTouch(7, eng::TouchPhase::Ended, stick + glm::vec2(45.0f, 0.0f));
    engine.runFrames(3);
    EXPECT_EQ(controls->stick(), glm::vec2(0.0f));
    EXPECT_NEAR(eng::Input::getAxisRaw("Horizontal"), 0.0f, 1e-4f);
}

TEST_F(TouchControlsTest, HidingThePanelReleasesTheInjectedAxes) {
    const glm::vec2 stick = controls->stickArea->rect().center();
    input.injectTouch(3, eng::TouchPhase::Began, stick + glm::vec2(90.0f, 0.0f));
    engine.runFrames(2);
    ASSERT_NEAR(eng::Input::getAxisRaw("Horizontal"), 1.0f, 1e-4f);
    controls->panel().setActive(false);
    engine.runFrames(2);
    EXPECT_NEAR(eng::Input::getAxisRaw("Horizontal"), 0.0f, 1e-4f);
}

TEST_F(TouchControlsTest, WheelAndZoomButtonsGiveSignedZoomInput) {
    input.injectWheel(2.0f);
    engine.runFrame();
    EXPECT_FLOAT_EQ(controls->zoomInput(), -2.0f);
    engine.runFrame();
    EXPECT_FLOAT_EQ(controls->zoomInput(), 0.0f);
    touchSomewhere();
    ui.pointerDown(centreOf(*controls->zoomOutButton), 2);
    EXPECT_FLOAT_EQ(controls->zoomInput(), 1.0f);
}

} // namespace

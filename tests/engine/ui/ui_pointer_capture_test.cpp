// The pointer between the aim and the panels: frames run with Input, UiSystem and PointerCapture as
// the program adds them, with Esc toggling as on a desktop.
#include "engine/input/input.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_pointer_capture.h"
#include "ui_fixture.h"

#include <any>

namespace {

using eng::Input;
using eng::PointerCapture;

// Checks who holds the pointer as panels open and close, Esc is pressed, the view is clicked and a
// scene is replaced. The fixture puts one hidden modal panel on a canvas; each test injects input
// or switches panels, runs a frame and reads the static Input::pointerLocked(). Panel, input and
// scene changes are checked after a frame, but setAimWanted(false) is checked with no frame
// between.
class PointerCaptureTest : public ui_test::UiFixture {
protected:
    // Members initialise in declaration order: both systems are in the engine before any UI object
    // is made, and canvas exists before panel needs it as parent.
    eng::Input& input = engine.addSystem(std::make_unique<eng::Input>());
    PointerCapture& capture = engine.addSystem(std::make_unique<PointerCapture>(true));
    eng::GameObject* canvas = makeCanvas();
    int clicks = 0;
    eng::GameObject* panel = makePanel("Briefing", canvas);

    // The panel is hidden and aiming requested before the first frame, so tests begin with the
    // pointer captured.
    PointerCaptureTest() {
        makeButton("Continue", panel, 500, 300, 200, 80, clicks);
        panel->addComponent<eng::ModalPanel>();
        panel->setActive(false);
        PointerCapture::setAimWanted(true);
        engine.runFrame();
    }

    void press(eng::Key key) {
        input.injectKey(key, true);
        input.injectKey(key, false);
        engine.runFrame();
    }

    void clickAt(glm::vec2 at) {
        input.injectMousePosition(at.x, at.y);
        input.injectMouseButton(0, true);
        input.injectMouseButton(0, false);
        engine.runFrame();
    }
};

TEST_F(PointerCaptureTest, AShownPanelFreesThePointerAndClosingTheLastCapturesIt) {
    EXPECT_TRUE(Input::pointerLocked());
    panel->setActive(true);
    engine.runFrame();
    EXPECT_FALSE(Input::pointerLocked()) << "the panel's controls need the pointer";

    // The second panel is up before the first is hidden, so no frame runs without a panel.
    eng::GameObject* second = makePanel("Pause", canvas);
    second->addComponent<eng::ModalPanel>();
    panel->setActive(false);
    engine.runFrame();
    EXPECT_FALSE(Input::pointerLocked()) << "one panel is still up";
    second->setActive(false);
    engine.runFrame();
    EXPECT_TRUE(Input::pointerLocked());

    PointerCapture::setAimWanted(false);
    EXPECT_FALSE(Input::pointerLocked()) << "a scene that does not aim never captures";
}

TEST_F(PointerCaptureTest, EscTogglesByHandAndAPanelClosingForgetsIt) {
    press(eng::Key::Escape);
    EXPECT_FALSE(Input::pointerLocked());
    EXPECT_TRUE(capture.freedByHand());
    press(eng::Key::Escape);
    EXPECT_TRUE(Input::pointerLocked());

    // The pointer is freed by hand before the panel opens, so the final check also covers what
    // closing does with that state.
    press(eng::Key::Escape);
    panel->setActive(true);
    engine.runFrame();
    press(eng::Key::Escape);
    EXPECT_FALSE(Input::pointerLocked()) << "Esc does not take the pointer from a shown panel";
    panel->setActive(false);
    engine.runFrame();
    EXPECT_TRUE(Input::pointerLocked()) << "closing the panel goes back to aiming";
}

TEST_F(PointerCaptureTest, AClickOnTheViewCapturesAPointerFreedByHandButAClickOnAControlDoesNot) {
    panel->setActive(true);
    engine.runFrame();
    panel->setActive(false);
    eng::GameObject* hud = makePanel("Hud", canvas);
    int hudClicks = 0;
    makeButton("PauseBtn", hud, 20, 20, 100, 60, hudClicks);
    engine.runFrame();
    press(eng::Key::Escape);
    ASSERT_FALSE(Input::pointerLocked());

    // (70, 50) is the middle of PauseBtn, which spans 20 to 120 by 20 to 80; (640, 500) lies
    // outside it.
    clickAt({70.0f, 50.0f});
    EXPECT_FALSE(Input::pointerLocked()) << "the click was for the control";
    clickAt({640.0f, 500.0f});
    EXPECT_TRUE(Input::pointerLocked());
}

TEST_F(PointerCaptureTest, ASceneThatGoesTakesItsAimWithIt) {
    // The new scene's builder is empty, so it makes no aim request of its own.
    engine.scenes().registerScene("Menu", [](eng::Scene&, std::any&) {});
    ASSERT_TRUE(Input::pointerLocked());
    engine.scenes().loadScene("Menu");
    engine.runFrame();
    EXPECT_FALSE(Input::pointerLocked());
    EXPECT_FALSE(PointerCapture::aimWanted());
}

} // namespace

// Keyboard and gamepad focus: the order rule on rectangles, and frames run with Input and the UiSystem
// as the program adds them, keys and pad buttons injected through the path SDL events take.
#include "engine/input/input.h"
#include "engine/ui/ui_focus_order.h"
#include "engine/ui/ui_modal_panel.h"
#include "engine/ui/ui_pointer_capture.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace {

using eng::CanvasRect;
using eng::FocusMove;
using eng::GamepadButton;
using eng::Key;

TEST(FocusOrder, ReadingOrderAndDirectionsOnAMenuLikeLayout) {
    // A wide control on top, a two-by-two grid under it, a tall control at the right whose centre lies in
    // the grid's second row, and a small one high at the right.
    const std::vector<CanvasRect> rects = {
        {60, 260, 380, 88},   // 0 wide
        {256, 366, 184, 60},  // 1 grid top right
        {60, 366, 184, 60},   // 2 grid top left
        {60, 438, 184, 60},   // 3 grid bottom left
        {256, 438, 184, 60},  // 4 grid bottom right
        {600, 400, 100, 120}, // 5 tall, centre at y 460
        {980, 20, 56, 56},    // 6 small, top right
    };
    std::vector<int> order;
    eng::readingOrder(rects, order);
    EXPECT_EQ(order, (std::vector<int>{6, 0, 2, 1, 3, 4, 5}));

    struct Case {
        int from;
        FocusMove move;
        int to;
    };
    const Case cases[] = {
        {0, FocusMove::Down, 2},  {2, FocusMove::Right, 1}, {1, FocusMove::Left, 2},
        {2, FocusMove::Down, 3},  {3, FocusMove::Up, 2},    {2, FocusMove::Up, 0},
        {4, FocusMove::Right, 5}, {1, FocusMove::Right, 5}, {5, FocusMove::Left, 4},
        {3, FocusMove::Left, -1}, {0, FocusMove::Up, 6},    {6, FocusMove::Down, 5},
        {0, FocusMove::Next, -1}, {9, FocusMove::Down, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::nearestInDirection(rects, c.from, c.move), c.to)
            << "from " << c.from << " move " << static_cast<int>(c.move);
    }
}

class UiFocus : public ui_test::UiFixture {
protected:
    eng::Input& input = engine.addSystem(std::make_unique<eng::Input>());
    eng::GameObject* canvas = makeCanvas();
    eng::GameObject* screen = makePanel("Screen", canvas);
    int back = 0, play = 0, left = 0, right = 0, low = 0;
    eng::Button* backButton = makeButton("Back", screen, 20, 20, 120, 50, back);
    eng::Button* playButton = makeButton("Play", screen, 100, 200, 400, 80, play);
    eng::Button* leftButton = makeButton("Left", screen, 100, 320, 190, 60, left);
    eng::Button* rightButton = makeButton("Right", screen, 310, 320, 190, 60, right);
    eng::Button* lowButton = makeButton("Low", screen, 100, 420, 400, 60, low);

    UiFocus() {
        backButton->setBack(true);
        engine.runFrame();
    }

    void press(Key key) {
        input.injectKey(key, true);
        input.injectKey(key, false);
        engine.runFrame();
    }
    void pad(GamepadButton button) {
        input.injectGamepadButton(button, true);
        input.injectGamepadButton(button, false);
        engine.runFrame();
    }
    std::string focused() {
        eng::Button* b = ui.focusedControl();
        return b ? b->gameObject().name() : "none";
    }
};

TEST_F(UiFocus, KeysShowMoveAndPressTheFocusAndAPointerHidesIt) {
    EXPECT_EQ(focused(), "none") << "no focus for a pointer player";
    const std::size_t plainQuads = ui.drawList().vertices.size();
    press(Key::Down);
    EXPECT_EQ(focused(), "Play") << "the first key shows the focus on the first control that is not Back";
    EXPECT_TRUE(playButton->focused());
    EXPECT_EQ(playButton->state(), eng::ButtonState::Highlighted);
    EXPECT_GT(ui.drawList().vertices.size(), plainQuads) << "the ring is drawn";

    const std::pair<Key, const char*> walk[] = {
        {Key::Down, "Left"}, {Key::Right, "Right"}, {Key::Right, "Right"}, {Key::Down, "Low"},
        {Key::Up, "Left"},   {Key::Up, "Play"},     {Key::Up, "Back"},
    };
    for (const auto& [key, name] : walk) {
        press(key);
        EXPECT_EQ(focused(), name) << "after " << eng::keyName(key);
    }
    // Tab in reading order, wrapping; Shift+Tab back.
    for (const char* name : {"Play", "Left", "Right", "Low", "Back", "Play"}) {
        press(Key::Tab);
        EXPECT_EQ(focused(), name);
    }
    input.injectKey(Key::LeftShift, true);
    press(Key::Tab);
    EXPECT_EQ(focused(), "Back");
    input.injectKey(Key::LeftShift, false);
    press(Key::Tab);
    EXPECT_EQ(focused(), "Play");

    for (Key key : {Key::Return, Key::Space, Key::KeypadEnter}) {
        press(key);
    }
    EXPECT_EQ(play, 3);
    EXPECT_EQ(back + left + right + low, 0);

    // A tap elsewhere hides the focus; the next key brings it back on the control tapped, where the
    // player was, without pressing it.
    EXPECT_TRUE(ui.clickAt({200, 450}));
    EXPECT_EQ(low, 1);
    EXPECT_FALSE(ui.focusShown());
    EXPECT_FALSE(playButton->focused());
    EXPECT_FALSE(lowButton->focused()) << "no highlight on the tapped control while the ring is hidden";
    engine.runFrame();
    EXPECT_EQ(ui.drawList().vertices.size(), plainQuads);
    press(Key::Return);
    EXPECT_EQ(low, 1) << "the first press only shows the focus";
    EXPECT_EQ(focused(), "Low");
    EXPECT_TRUE(lowButton->focused());
}

// A panel opened by a click and closed by Esc gives the keys back on the control that opened it (the
// settings' CONTROLS), not on the first control of the screen below.
TEST_F(UiFocus, APanelOpenedByAClickAndClosedByEscGivesTheFocusBackToItsOpener) {
    eng::GameObject* card = makeNode("Card", canvas, 0, 0, 1280, 720);
    card->addComponent<eng::Image>();
    int cardBack = 0, volume = 0;
    makeButton("CardBack", card, 20, 20, 120, 50, cardBack)->setBack(true);
    makeButton("Volume", card, 100, 200, 400, 80, volume);
    card->addComponent<eng::ModalPanel>();
    card->setActive(false);
    rightButton->onClick.addListener([card] { card->setActive(true); });
    engine.runFrame();

    EXPECT_TRUE(ui.clickAt({400, 350}));
    ASSERT_TRUE(card->activeSelf());
    engine.runFrame();
    press(Key::Escape);
    EXPECT_EQ(cardBack, 1);
    card->setActive(false);
    engine.runFrame();
    press(Key::Tab);
    EXPECT_EQ(focused(), "Right");
}

TEST_F(UiFocus, HiddenDisabledAndCoveredControlsAreSkippedAndAGoneFocusMovesOn) {
    playButton->setFocusable(false); // like an ad's click area: taps only
    press(Key::Tab);
    EXPECT_EQ(focused(), "Left");
    press(Key::Up);
    EXPECT_EQ(focused(), "Back");
    playButton->setFocusable(true);
    press(Key::Down);
    EXPECT_EQ(focused(), "Play");
    leftButton->setInteractable(false);
    rightButton->gameObject().setActive(false);
    press(Key::Down);
    EXPECT_EQ(focused(), "Low");
    // A blocker over the low control's whole rectangle: a tap could not reach it, so neither can the focus,
    // and the focus moves to the first control left.
    makeImage("Blocker", screen, 90, 410, 420, 80);
    engine.runFrame();
    EXPECT_EQ(focused(), "Play");
    press(Key::Down);
    EXPECT_EQ(focused(), "Play") << "nothing below can take it";
    playButton->setInteractable(false);
    engine.runFrame();
    EXPECT_EQ(focused(), "Back") << "a back control only when nothing else is left";
}

TEST_F(UiFocus, AModalPanelTakesTheFocusAndGivesItBackWhenItCloses) {
    press(Key::Down);
    press(Key::Down);
    ASSERT_EQ(focused(), "Left");

    // A small dialog over part of the screen: the controls outside it are still tappable, yet the focus
    // keeps to the dialog.
    eng::GameObject* dialog = makeNode("Dialog", canvas, 600, 150, 500, 300);
    dialog->addComponent<eng::Image>();
    int yes = 0, no = 0;
    makeButton("Yes", dialog, 40, 200, 180, 60, yes);
    makeButton("No", dialog, 280, 200, 180, 60, no);
    dialog->addComponent<eng::ModalPanel>();
    engine.runFrame();
    EXPECT_EQ(focused(), "Yes");
    for (Key key : {Key::Left, Key::Up, Key::Down}) {
        press(key);
        EXPECT_EQ(focused(), "Yes") << "nothing outside the dialog, " << eng::keyName(key);
    }
    press(Key::Right);
    EXPECT_EQ(focused(), "No");
    press(Key::Tab);
    EXPECT_EQ(focused(), "Yes");
    press(Key::Escape);
    EXPECT_EQ(back, 0) << "Esc never reaches a way back under the dialog";

    // A second dialog on top, then both closing in turn.
    eng::GameObject* tip = makeNode("Tip", canvas, 200, 500, 300, 150);
    tip->addComponent<eng::Image>();
    int ok = 0;
    makeButton("Ok", tip, 50, 50, 200, 60, ok);
    tip->addComponent<eng::ModalPanel>();
    engine.runFrame();
    EXPECT_EQ(focused(), "Ok");
    pad(GamepadButton::A);
    EXPECT_EQ(ok, 1);
    tip->setActive(false);
    engine.runFrame();
    EXPECT_EQ(focused(), "Yes") << "back in the dialog below";
    dialog->setActive(false);
    engine.runFrame();
    EXPECT_EQ(focused(), "Left") << "back where it was before the dialogs";
}

TEST_F(UiFocus, TheGamepadMovesThePadsStickRepeatsAndTheAimKeepsTheKeys) {
    pad(GamepadButton::DpadDown);
    EXPECT_EQ(focused(), "Play");
    pad(GamepadButton::DpadDown);
    pad(GamepadButton::DpadRight);
    EXPECT_EQ(focused(), "Right");
    pad(GamepadButton::DpadLeft);
    EXPECT_EQ(focused(), "Left");

    // The stick moves once as it is pushed, then repeats while held.
    input.injectGamepadAxis(eng::GamepadAxis::LeftY, -0.9f);
    engine.runFrame();
    EXPECT_EQ(focused(), "Play");
    input.injectGamepadAxis(eng::GamepadAxis::LeftY, 0.9f);
    engine.runFrame();
    EXPECT_EQ(focused(), "Left");
    engine.runFrames(12); // 0.2 s: not yet repeating
    EXPECT_EQ(focused(), "Left");
    engine.runFrames(30); // past the delay: on to the bottom
    EXPECT_EQ(focused(), "Low");
    input.injectGamepadAxis(eng::GamepadAxis::LeftY, 0.0f);
    engine.runFrame();

    // Aiming with no panel up: the keys and the pad are the game's.
    eng::PointerCapture::setAimWanted(true);
    press(Key::Up);
    pad(GamepadButton::A);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(ui.focusedControl(), nullptr);
    eng::PointerCapture::setAimWanted(false);
    press(Key::Up);
    EXPECT_EQ(focused(), "Left") << "the UI has the keys again, the focus where it was plus one move";
}

} // namespace

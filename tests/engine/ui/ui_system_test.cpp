// Pointer routing: hit-testing the topmost control, panels, blockers, press-drag-release, looks.
#include "ui_fixture.h"

#include "engine/core/ref.h"

namespace {

using eng::Button;
using eng::GameObject;
using ui_test::UiFixture;

using UiInput = UiFixture;

TEST_F(UiInput, TopmostOfOverlappingButtonsGetsTheClick) {
    GameObject* canvas = makeCanvas();
    int below = 0, above = 0;
    makeButton("Below", canvas, 100, 100, 200, 100, below);
    makeButton("Above", canvas, 200, 100, 200, 100, above); // later sibling: drawn on top

    EXPECT_TRUE(ui.clickAt({250, 150})); // the overlap
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(ui.clickAt({150, 150})); // only the lower one there
    EXPECT_EQ(below, 1);
    EXPECT_FALSE(ui.clickAt({50, 50})); // nothing
    EXPECT_EQ(above + below, 2);

    // A canvas with a higher sort order is on top even though it was made later... or earlier.
    GameObject* overlay = makeCanvas(5, "Overlay");
    int overlayClicks = 0;
    makeButton("OverlayButton", overlay, 140, 120, 20, 20, overlayClicks);
    GameObject* under = makeCanvas(-5, "Under");
    int underClicks = 0;
    makeButton("UnderButton", under, 140, 120, 20, 20, underClicks);
    EXPECT_TRUE(ui.clickAt({150, 130}));
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(below, 1);
    EXPECT_EQ(underClicks, 0);
}

TEST_F(UiInput, LabelInsideAButtonPassesTheClickUp) {
    GameObject* canvas = makeCanvas();
    int clicks = 0;
    Button* button = makeButton("Play", canvas, 100, 100, 300, 80, clicks);
    GameObject* label = makePanel("Label", &button->gameObject());
    label->addComponent<eng::Text>("PLAY");

    EXPECT_EQ(ui.raycast({200, 140}), label->getComponent<eng::Graphic>());
    EXPECT_TRUE(ui.clickAt({200, 140}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, ButtonsOfAnInactivePanelGetNothing) {
    GameObject* canvas = makeCanvas();
    int menuClicks = 0, popupClicks = 0;
    GameObject* menu = makePanel("MainMenuPanel", canvas);
    makeButton("Start", menu, 500, 300, 200, 100, menuClicks);
    GameObject* popup = makePanel("PopupPanel", canvas);
    makeButton("Watch", popup, 500, 300, 200, 100, popupClicks);

    EXPECT_TRUE(ui.clickAt({600, 350}));
    EXPECT_EQ(popupClicks, 1);

    popup->setActive(false); // the click falls through to the menu below
    EXPECT_TRUE(ui.clickAt({600, 350}));
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(menuClicks, 1);

    menu->setActive(false); // and with both hidden, to nothing
    EXPECT_FALSE(ui.clickAt({600, 350}));
    EXPECT_FALSE(ui.isPointerOverUi({600, 350}));
    EXPECT_EQ(menuClicks + popupClicks, 2);

    // A disabled Button component is passed over: the press goes to the nearest enabled one above it,
    // and with none its image swallows the click.
    popup->setActive(true);
    eng::uiChild<Button>(*popup, 0)->setEnabled(false);
    EXPECT_FALSE(ui.clickAt({600, 350}));
    EXPECT_EQ(popupClicks + menuClicks, 2);
    int panelClicks = 0;
    popup->addComponent<Button>()->onClick.addListener([&panelClicks] { ++panelClicks; });
    EXPECT_TRUE(ui.clickAt({600, 350}));
    EXPECT_EQ(panelClicks, 1);
    EXPECT_EQ(popupClicks, 1);
}

TEST_F(UiInput, TopmostBlockerImageSwallowsTheClick) {
    GameObject* canvas = makeCanvas();
    int clicks = 0;
    makeButton("Fire", canvas, 1000, 500, 150, 150, clicks);
    eng::Image* blocker = makePanel("Blocker", canvas)->addComponent<eng::Image>(glm::vec4(0, 0, 0, 0));

    EXPECT_TRUE(ui.isPointerOverUi({1075, 575}));
    EXPECT_TRUE(ui.isPointerOverUi({10, 10})); // transparent, but a raycast target everywhere
    EXPECT_FALSE(ui.clickAt({1075, 575}));
    EXPECT_EQ(clicks, 0);

    blocker->setRaycastTarget(false);
    EXPECT_FALSE(ui.isPointerOverUi({10, 10}));
    EXPECT_TRUE(ui.clickAt({1075, 575}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, PressDragOffAndReleaseDoesNotClick) {
    GameObject* canvas = makeCanvas();
    int a = 0, b = 0;
    makeButton("A", canvas, 100, 100, 100, 100, a);
    makeButton("B", canvas, 300, 100, 100, 100, b);

    ui.pointerDown({150, 150});
    ui.pointerMove({600, 600});
    EXPECT_FALSE(ui.pointerUp({600, 600}));

    ui.pointerDown({150, 150}); // pressed on A, released on B: neither
    EXPECT_FALSE(ui.pointerUp({350, 150}));
    EXPECT_EQ(a + b, 0);

    ui.pointerDown({150, 150}); // off and back on before release: a click
    ui.pointerMove({600, 600});
    ui.pointerMove({160, 160});
    EXPECT_TRUE(ui.pointerUp({160, 160}));
    EXPECT_EQ(a, 1);

    ui.pointerDown({150, 150}); // an exit (cancelled touch) drops the press
    ui.pointerExit(0);
    EXPECT_FALSE(ui.pointerUp({150, 150}));

    // Two fingers are independent: finger 1 holds A while finger 2 taps B.
    ui.pointerDown({150, 150}, 1);
    ui.pointerDown({350, 150}, 2);
    EXPECT_TRUE(ui.pointerUp({350, 150}, 2));
    EXPECT_TRUE(ui.pointerUp({150, 150}, 1));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
}

TEST_F(UiInput, ButtonLooksFollowThePointerAndInteractable) {
    GameObject* canvas = makeCanvas();
    int clicks = 0;
    Button* button = makeButton("Buy", canvas, 100, 100, 100, 100, clicks);
    eng::Graphic* image = button->targetGraphic();
    ASSERT_NE(image, nullptr);
    const eng::ButtonColours& c = button->colours();

    EXPECT_EQ(button->state(), eng::ButtonState::Normal);
    ui.pointerMove({150, 150});
    EXPECT_EQ(button->state(), eng::ButtonState::Highlighted);
    EXPECT_EQ(image->tint(), c.highlighted);
    ui.pointerDown({150, 150});
    EXPECT_EQ(button->state(), eng::ButtonState::Pressed);
    EXPECT_EQ(image->tint(), c.pressed);
    ui.pointerMove({500, 500}); // held but off it
    EXPECT_EQ(button->state(), eng::ButtonState::Normal);
    ui.pointerUp({500, 500});

    button->setInteractable(false);
    EXPECT_EQ(image->tint(), c.disabled);
    // A non-interactable button still takes the press, so the panel below it gets nothing.
    EXPECT_FALSE(ui.clickAt({150, 150}));
    EXPECT_FALSE(button->click());
    EXPECT_EQ(clicks, 0);
    button->setInteractable(true);
    EXPECT_TRUE(ui.click(*button));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image->colour(), glm::vec4(1.0f)); // the tint never overwrote the colour
}

TEST_F(UiInput, ScreenPointsAreScaledIntoTheCanvas) {
    GameObject* canvas = makeCanvas();
    int clicks = 0;
    makeButton("Corner", canvas, 1180, 620, 100, 100, clicks); // bottom-right corner of 1280 x 720
    ui.setScreenSize(1920, 1080);
    EXPECT_FALSE(ui.clickAt({1200, 650})); // would hit at 1:1, but is canvas (800, 433) here
    EXPECT_TRUE(ui.clickAt({1900, 1060}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiInput, ClickOperationsMayHideTheirPanelAndDestroyTheirButton) {
    GameObject* canvas = makeCanvas();
    GameObject* popup = makePanel("Popup", canvas);
    int clicks = 0;
    Button* close = makeButton("Close", popup, 100, 100, 100, 100, clicks);
    eng::Ref<GameObject> popupRef(popup);
    eng::Ref<Button> closeRef(close);
    close->onClick.addListener([popupRef, closeRef] {
        closeRef->onClick.removeAllListeners();
        popupRef->setActive(false);
        eng::destroy(popupRef.get());
    });
    EXPECT_TRUE(ui.clickAt({150, 150}));
    EXPECT_EQ(clicks, 1); // added before the list was cleared, so it still ran
    engine.runFrame();
    EXPECT_FALSE(popupRef);
    EXPECT_FALSE(ui.clickAt({150, 150}));
}

TEST_F(UiInput, EachFrameLaysOutAndDrawsAfterLateUpdate) {
    GameObject* canvas = makeCanvas();
    eng::Image* image = makeImage("Bar", canvas, 10, 20, 30, 40);
    EXPECT_TRUE(ui.drawList().vertices.empty());
    engine.runFrame();
    EXPECT_EQ(image->rect(), (eng::CanvasRect{10, 20, 30, 40}));
    EXPECT_EQ(ui.drawList().vertices.size(), 4u);
}

} // namespace

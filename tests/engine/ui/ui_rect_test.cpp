// Layout of anchors, pivots, offsets and scale on a canvas that scales with the screen; children by position.
#include "ui_fixture.h"

namespace {

using eng::AnchorPreset;
using eng::CanvasRect;
using eng::GameObject;
using ui_test::UiFixture;

using UiLayout = UiFixture;

void expectRect(const CanvasRect& actual, const CanvasRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.width, expected.width, 0.01f);
    EXPECT_NEAR(actual.height, expected.height, 0.01f);
}

struct PlaceCase {
    AnchorPreset preset;
    glm::vec2 position;
    glm::vec2 sizeDelta;
    CanvasRect expected; // on the 1280 x 720 canvas
};

const PlaceCase kPlaceCases[] = {
    {AnchorPreset::TopLeft, {10, 20}, {100, 50}, {10, 20, 100, 50}},
    {AnchorPreset::TopRight, {-10, 20}, {100, 50}, {1170, 20, 100, 50}},
    {AnchorPreset::Center, {0, 0}, {200, 100}, {540, 310, 200, 100}},
    {AnchorPreset::Center, {30, -40}, {200, 100}, {570, 270, 200, 100}},
    {AnchorPreset::BottomCenter, {0, -30}, {300, 60}, {490, 630, 300, 60}},
    {AnchorPreset::StretchFull, {0, 0}, {-40, -40}, {20, 20, 1240, 680}},
    {AnchorPreset::StretchTop, {0, 5}, {-100, 80}, {50, 5, 1180, 80}},
    {AnchorPreset::StretchRight, {-10, 0}, {50, -20}, {1220, 10, 50, 700}},
};

TEST_F(UiLayout, AnchorsAndOffsetsAtReferenceAndScaledScreens) {
    GameObject* canvas = makeCanvas();
    std::vector<eng::UiRect*> rects;
    for (const PlaceCase& c : kPlaceCases) {
        auto* r = GameObject::create("Node", &canvas->transform())->addComponent<eng::UiRect>();
        r->place(c.preset, c.position, c.sizeDelta);
        rects.push_back(r);
    }
    // 1920 x 1080 is the reference aspect at 1.5x: the same canvas, drawn 1.5 times larger.
    for (glm::ivec2 screen : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        ui.setScreenSize(screen.x, screen.y);
        ui.refresh();
        EXPECT_FLOAT_EQ(canvas->getComponent<eng::Canvas>()->scaleFactor(),
                        static_cast<float>(screen.y) / 720.0f);
        EXPECT_FLOAT_EQ(ui.drawList().canvasSize.x, 1280.0f);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(i);
            expectRect(rects[i]->rect(), kPlaceCases[i].expected);
        }
    }
    // A wider screen matches width and height half-way: scale 2^(log2(1.25) / 2), canvas 1431 x 644;
    // right-anchored controls follow the right edge, stretched ones widen.
    ui.setScreenSize(1600, 720);
    ui.refresh();
    EXPECT_NEAR(ui.scale(), 1.1180f, 1e-4f);
    expectRect(rects[1]->rect(), {1321.08f, 20, 100, 50});
    expectRect(rects[5]->rect(), {20, 20, 1391.08f, 603.99f});
}

TEST_F(UiLayout, NestedRectsFollowTheirParentAndItsScale) {
    GameObject* canvas = makeCanvas();
    GameObject* panel = makeNode("Panel", canvas, 100, 100, 400, 200);
    GameObject* inner = GameObject::create("Inner", &panel->transform());
    auto* innerRect = inner->addComponent<eng::UiRect>();
    innerRect->stretchFull();
    innerRect->setSizeDelta({-20, -20});
    GameObject* badge = GameObject::create("Badge", &inner->transform());
    badge->addComponent<eng::UiRect>()->place(AnchorPreset::BottomRight, {-5, -5}, {50, 20});
    GameObject* plain = GameObject::create("NoRect", &inner->transform()); // fills its parent
    eng::Image* fill = plain->addComponent<eng::Image>();

    ui.refresh();
    expectRect(innerRect->rect(), {110, 110, 380, 180});
    expectRect(badge->getComponent<eng::UiRect>()->rect(), {435, 265, 50, 20});
    expectRect(fill->rect(), {110, 110, 380, 180});

    // Scaling the panel by 2 about its top-left pivot doubles everything below it, offsets included.
    panel->transform().setLocalScale({2, 2, 1});
    ui.refresh();
    expectRect(panel->getComponent<eng::UiRect>()->rect(), {100, 100, 800, 400});
    expectRect(innerRect->rect(), {120, 120, 760, 360});
    expectRect(badge->getComponent<eng::UiRect>()->rect(), {770, 430, 100, 40});

    // Scales compose: the inner rect at half size about its centre undoes the panel's 2x below it.
    inner->transform().setLocalScale({0.5f, 0.5f, 1});
    ui.refresh();
    expectRect(innerRect->rect(), {310, 210, 380, 180});
    expectRect(badge->getComponent<eng::UiRect>()->rect(), {635, 365, 50, 20});
}

TEST_F(UiLayout, ChildrenAreFoundByPosition) {
    GameObject* canvas = makeCanvas();
    GameObject* levelButton = makePanel("Level1", canvas);
    makePanel("Face", levelButton);
    makePanel("Lock", levelButton);
    makePanel("Label", levelButton)->addComponent<eng::Text>("LEVEL 1");

    EXPECT_EQ(eng::uiChild(*levelButton, 1)->name(), "Lock");
    ASSERT_NE(eng::uiChild<eng::Text>(*levelButton, 2), nullptr);
    EXPECT_EQ(eng::uiChild<eng::Text>(*levelButton, 2)->text(), "LEVEL 1");
    EXPECT_EQ(eng::uiChild<eng::Text>(*levelButton, 0), nullptr); // no label on the face

    eng::uiChild(*levelButton, 2)->transform().setSiblingIndex(0);
    EXPECT_EQ(eng::uiChild(*levelButton, 0)->name(), "Label");
    EXPECT_EQ(eng::uiChild(*levelButton, 2)->name(), "Lock");

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEBUG_DEATH(
        {
            GameObject* out = eng::uiChild(*levelButton, 3);
            EXPECT_EQ(out, nullptr); // release builds return null
        },
        "out of range");
}

} // namespace

// Image geometry (flat, sprite, linear and radial fills) and what reaches the draw list, in which order.
#include "ui_fixture.h"

#include <cmath>
#include <limits>

namespace {

using eng::DrawList2D;
using eng::FillMethod;
using eng::FillOrigin;
using eng::GameObject;
using ui_test::UiFixture;

// Sums the triangles without regard to winding, so a 200 x 100 quad gives 10000 + 10000.
// Overlapping triangles count twice, which lets an exact area expose both gaps and overlaps that
// the bounds alone would not show.
float triangleArea(const DrawList2D& list) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        const glm::vec2 a = list.vertices[list.indices[i]].position;
        const glm::vec2 b = list.vertices[list.indices[i + 1]].position;
        const glm::vec2 c = list.vertices[list.indices[i + 2]].position;
        area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

// Goes through the indices, so a vertex that no triangle uses does not widen the result. With no
// indices the starting extremes remain and the rectangle means nothing; empty lists are therefore
// checked by their indices instead.
eng::CanvasRect bounds(const DrawList2D& list) {
    glm::vec2 min(std::numeric_limits<float>::max());
    glm::vec2 max(std::numeric_limits<float>::lowest());
    for (std::uint32_t i : list.indices) {
        min = glm::min(min, list.vertices[i].position);
        max = glm::max(max, list.vertices[i].position);
    }
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

class UiImage : public UiFixture {
protected:
    // One image at (100, 100), 200 x 100 (or square), on its own canvas.
    eng::Image* image(float w = 200, float h = 100) {
        return makeImage("Image", makeCanvas(), 100, 100, w, h);
    }
};

struct FillCase {
    FillMethod method;
    FillOrigin origin;
    float amount;
    eng::CanvasRect covered;
};

TEST_F(UiImage, LinearFillsCoverTheirShareFromTheOrigin) {
    const FillCase cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.5f, {100, 100, 100, 100}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, {250, 100, 50, 100}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, {100, 150, 200, 50}},
        {FillMethod::Vertical, FillOrigin::Top, 0.3f, {100, 100, 200, 30}},
        {FillMethod::None, FillOrigin::Left, 0.1f, {100, 100, 200, 100}}, // not filled: amount ignored
    };
    eng::Image* bar = image();
    auto sprite = std::make_shared<eng::TextureData>();
    sprite->width = sprite->height = 4;
    bar->setSprite(sprite, {0.0f, 0.0f, 1.0f, 1.0f});
    // One image serves all the cases, so method, origin and amount are set anew each time. For the
    // right-hand quarter the covered part starts at 100 + 200 * 0.75 = 250 and is 50 wide, an area
    // of 5000.
    for (const FillCase& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << "/" << static_cast<int>(c.origin));
        bar->setFillMethod(c.method);
        bar->setFillOrigin(c.origin);
        bar->setFillAmount(c.amount);
        ui.refresh();
        const DrawList2D& list = ui.drawList();
        EXPECT_NEAR(triangleArea(list), c.covered.area(), 0.01f);
        EXPECT_EQ(bounds(list), c.covered);
        // The sprite is cut, not squeezed: texture coordinates follow the covered part.
        for (const eng::Vertex2D& v : list.vertices) {
            // At x 250 this asks for u = 150 / 200 = 0.75; a squeezed sprite would have 0 there.
            EXPECT_NEAR(v.uv.x, (v.position.x - 100.0f) / 200.0f, 1e-5f);
            EXPECT_NEAR(v.uv.y, (v.position.y - 100.0f) / 100.0f, 1e-5f);
        }
        ASSERT_EQ(list.commands.size(), 1u);
        EXPECT_EQ(list.commands[0].texture, sprite);
    }
}

TEST_F(UiImage, RadialFillCoversItsShareOfTheRectangle) {
    struct RadialCase {
        float amount;
        FillOrigin origin;
        bool clockwise;
        float share;
        eng::CanvasRect bounds; // of the 200 x 100 image at (100, 100)
    };
    // Shares are of the area, not of a true angle. An eighth from the top ends at the corner (300,
    // 100): the triangle with the centre (200, 150) is 100 * 50 / 2 = 2500, an eighth of 20000. A
    // true 45 degrees would meet the top edge at x 250 and cover only 1250.
    const RadialCase cases[] = {
        {0.25f, FillOrigin::Top, true, 0.25f, {200, 100, 100, 50}},    // top-right quarter
        {0.25f, FillOrigin::Top, false, 0.25f, {100, 100, 100, 50}},   // top-left quarter
        {0.25f, FillOrigin::Bottom, true, 0.25f, {100, 150, 100, 50}}, // bottom-left quarter
        {0.125f, FillOrigin::Top, true, 0.125f, {200, 100, 100, 50}},
        {0.5f, FillOrigin::Left, true, 0.5f, {100, 100, 200, 50}}, // the top half
        {0.75f, FillOrigin::Top, true, 0.75f, {100, 100, 200, 100}},
        {1.0f, FillOrigin::Top, true, 1.0f, {100, 100, 200, 100}},
    };
    eng::Image* dial = image();
    dial->setFillMethod(FillMethod::Radial360);
    for (const RadialCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " origin " << static_cast<int>(c.origin));
        dial->setFillOrigin(c.origin);
        dial->setFillClockwise(c.clockwise);
        dial->setFillAmount(c.amount);
        ui.refresh();
        // Three quarters and a full turn have the same bounds; only the area, 15000 against 20000,
        // tells them apart.
        EXPECT_NEAR(triangleArea(ui.drawList()), c.share * 200.0f * 100.0f, 0.5f);
        const eng::CanvasRect b = bounds(ui.drawList());
        EXPECT_NEAR(b.x, c.bounds.x, 0.01f);
        EXPECT_NEAR(b.y, c.bounds.y, 0.01f);
        EXPECT_NEAR(b.width, c.bounds.width, 0.01f);
        EXPECT_NEAR(b.height, c.bounds.height, 0.01f);
    }
    dial->setFillAmount(0.0f);
    ui.refresh();
    EXPECT_TRUE(ui.drawList().indices.empty());
}

TEST_F(UiImage, FillAmountIsClampedAndAspectCanBeKept) {
    eng::Image* img = image(100, 100);
    img->setFillAmount(2.0f);
    EXPECT_EQ(img->fillAmount(), 1.0f);
    img->setFillAmount(-1.0f);
    EXPECT_EQ(img->fillAmount(), 0.0f);
    // NaN compares false with everything, so a clamp made of comparisons alone can let it through;
    // it must read back as 0.
    img->setFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(img->fillAmount(), 0.0f);

    auto wide = std::make_shared<eng::TextureData>();
    wide->width = 200;
    wide->height = 100;
    img->setSprite(wide);
    img->setPreserveAspect(true);
    ui.refresh();
    // The 200 x 100 sprite is scaled by 0.5 to 100 x 50 and centred: 100 + (100 - 50) / 2 = 125.
    // The fill amount is still 0 from above, but without a fill method it does not count.
    EXPECT_EQ(bounds(ui.drawList()), (eng::CanvasRect{100, 125, 100, 50}));
}

// A 32 x 32 sprite over a 320 x 320 image: tiles of 8 texels are 80 canvas units.
TEST_F(UiImage, ClearTilesOfTheSpriteAreLeftOut) {
    eng::Image* img = image(320, 320);
    auto sprite = std::make_shared<eng::TextureData>();
    sprite->width = sprite->height = 32;
    sprite->rgba.assign(32 * 32 * 4, 0);
    const auto show = [&](int x, int y) {
        // Sets only the alpha, the fourth byte of a texel: (12, 12) is texel 12 * 32 + 12 = 396,
        // so byte 1587.
        sprite->rgba[static_cast<std::size_t>((y * 32 + x) * 4 + 3)] = 255;
    };
    show(12, 12); // inside tile (1, 1) with its neighbours
    show(8, 20);  // on the left edge of tile (1, 2): its neighbour (0, 2) blends it in
    sprite->revision = 1;
    img->setSprite(sprite);
    img->setSkipsClearTiles(true);
    ui.refresh();
    // The reference is read again after each later refresh, so drawList() has to keep returning
    // the same object.
    const DrawList2D& list = ui.drawList();
    EXPECT_EQ(list.commands.size(), 1u);
    ASSERT_EQ(list.indices.size(), 12u) << "tile (1, 1), and tiles (0, 2) and (1, 2) as one run";
    EXPECT_FLOAT_EQ(triangleArea(list), 80.0f * 80.0f * 3.0f);
    // Each run is a quad of four vertices starting at its top left. Tile (1, 1) starts at 100 + 80
    // = 180 with u and v 8 / 32; the second run, from tile (0, 2), starts at vertex 4 with y 100 +
    // 160 = 260 and v 16 / 32.
    EXPECT_EQ(list.vertices[0].position, glm::vec2(180, 180));
    EXPECT_EQ(list.vertices[0].uv, glm::vec2(0.25f, 0.25f));
    EXPECT_EQ(list.vertices[4].position, glm::vec2(100, 260));
    EXPECT_EQ(list.vertices[4].uv, glm::vec2(0.0f, 0.5f));

    // New pixels are looked through again.
    std::fill(sprite->rgba.begin(), sprite->rgba.end(), 0);
    show(31, 31);
    // The sprite pointer and size stay as they were; the raised count goes with the new pixels.
    // Texel (31, 31) is in tile (3, 3), which starts at 100 + 240 = 340.
    ++sprite->revision;
    ui.refresh();
    EXPECT_EQ(bounds(list), (eng::CanvasRect{340, 340, 80, 80}));
    // A part of a sprite is drawn whole.
    img->setSprite(sprite, {0.0f, 0.0f, 0.5f, 0.5f});
    // The one visible texel lies outside this quarter, so the full rectangle is expected even
    // though all the texels in the part are clear.
    ui.refresh();
    EXPECT_EQ(bounds(list), (eng::CanvasRect{100, 100, 320, 320}));
    // A coverage picture keeps its alpha in its one byte a texel.
    auto coverage = std::make_shared<eng::TextureData>();
    coverage->width = coverage->height = 32;
    coverage->format = eng::TexelFormat::Coverage8;
    coverage->rgba.assign(32 * 32, 0);
    // Texel (3, 3) is byte 99 and belongs to tile (0, 0). Read as four bytes a texel, byte 99
    // would be the alpha of texel (24, 0) and the tile would land at x 340 instead.
    coverage->rgba[3 * 32 + 3] = 200;
    coverage->revision = 1;
    img->setSprite(coverage);
    ui.refresh();
    EXPECT_EQ(bounds(list), (eng::CanvasRect{100, 100, 80, 80}));
}

using UiDraw = UiFixture;

TEST_F(UiDraw, HiddenPanelAddsNothing) {
    GameObject* canvas = makeCanvas();
    makeImage("Background", canvas, 0, 0, 1280, 720);
    ui.refresh();
    const std::size_t base = ui.drawList().vertices.size();

    GameObject* panel = makePanel("SettingsPanel", canvas);
    makeImage("Frame", panel, 100, 100, 400, 300);
    makeNode("Title", panel, 120, 110, 360, 40)->addComponent<eng::Text>("Settings");
    ui.refresh();
    // The frame accounts for four vertices, so anything beyond base + 4 shows that the title's
    // text was drawn too.
    EXPECT_GT(ui.drawList().vertices.size(), base + 4);

    panel->setActive(false);
    ui.refresh();
    EXPECT_EQ(ui.drawList().vertices.size(), base);

    canvas->setActive(false); // a hidden canvas draws nothing at all
    ui.refresh();
    EXPECT_TRUE(ui.drawList().vertices.empty());
    EXPECT_TRUE(ui.drawList().commands.empty());
}

TEST_F(UiDraw, CanvasesBySortOrderThenHierarchyOrder) {
    const glm::vec4 red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    GameObject* hud = makeCanvas(10, "Hud"); // made first, drawn last
    makeImage("Crosshair", hud, 0, 0, 10, 10, white);
    GameObject* menu = makeCanvas(0, "Menu");
    GameObject* panel = &makeImage("Panel", menu, 0, 0, 100, 100, red)->gameObject();
    makeImage("Icon", panel, 0, 0, 10, 10, green);
    // If it were drawn, a second red would follow the green in the list below.
    makeImage("Glow", panel, 0, 0, 10, 10, red)->setEnabled(false); // disabled: not drawn
    makeImage("Footer", menu, 0, 0, 10, 10, blue);

    ui.refresh();
    std::vector<glm::vec4> order;
    // Plain images take four vertices each, so every fourth vertex gives one colour per image. The
    // panel comes before its child, and the child before the panel's next sibling.
    for (std::size_t i = 0; i < ui.drawList().vertices.size(); i += 4) {
        order.push_back(ui.drawList().vertices[i].colour);
    }
    EXPECT_EQ(order, (std::vector<glm::vec4>{red, green, blue, white}));
}

} // namespace

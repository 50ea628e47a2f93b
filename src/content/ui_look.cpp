/*
 * Dresses the plain building blocks in the game's style and paints its icons. The bold and card
 * helpers either call a plain builder and restyle the result, or reach into an existing control
 * through its first child. The icons are drawn shape by shape on a small canvas, later shapes
 * covering earlier ones, and come back as textures that picture() can show. The coin badge brings
 * these parts together: box, frame, painted icon and bold label.
 */
#include "content/ui_look.h"

#include "content/menu_stage_paint.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"

#include <filesystem>

namespace game::ui {

using eng::AnchorPreset;

// The static initialiser runs on the first call, and later calls share the same font. A default
// path ending in "Sans.ttf" becomes "Sans-Bold.ttf"; a path without ".ttf" is left unchanged and
// so names the default face itself.
std::shared_ptr<eng::Font> boldFont() {
    static const std::shared_ptr<eng::Font> font = [] {
        std::string path = eng::Font::defaultFontPath();
        const auto dot = path.rfind(".ttf");
        if (dot != std::string::npos) {
            path.insert(dot, "-Bold");
        }
        // With an error_code, exists() answers false on a file system error instead of throwing,
        // and the default font is used.
        std::error_code ec;
        return std::filesystem::exists(path, ec) ? eng::Font::load(path) : eng::Font::defaultFont();
    }();
    return font;
}

eng::Text* boldLabel(const LabelSpec& spec) {
    eng::Text* t = label(spec);
    t->setFont(boldFont());
    return t;
}

void boldCaption(eng::GameObject& control, int size, const glm::vec4& colour) {
    // A control whose first child is missing or carries no text is left as it is.
    if (auto* text = eng::uiChild<eng::Text>(control, 0)) {
        text->setFontSize(size);
        text->setColour(colour);
        text->setFont(boldFont());
    }
}

eng::GameObject* boldButton(const ButtonSpec& spec, std::function<void()> onClick) {
    eng::GameObject* go = button(spec, std::move(onClick));
    boldCaption(*go, spec.fontSize);
    return go;
}

void frame(eng::Transform& parent, const glm::vec4& colour, float width) {
    // Along the stretched axis the size is a margin, across it the thickness: {0, 2} on the top
    // side means full width and 2 units high.
    const struct {
        AnchorPreset preset;
        glm::vec2 size;
    } sides[] = {{AnchorPreset::StretchTop, {0, width}},
                 {AnchorPreset::StretchBottom, {0, width}},
                 {AnchorPreset::StretchLeft, {width, 0}},
                 {AnchorPreset::StretchRight, {width, 0}}};
    for (const auto& side : sides) {
        // box() images can catch clicks, so each strip has to be told to let them through to the
        // parent.
        box("Frame", parent, side.preset, {0, 0}, side.size, colour)
            ->getComponent<eng::Image>()
            ->setRaycastTarget(false);
    }
}

eng::GameObject* picture(const char* name, eng::Transform& parent, const Texture& texture,
                         AnchorPreset preset, glm::vec2 pos, glm::vec2 size, const glm::vec4& tint) {
    // The tint becomes the image's colour, so the default white shows the texture's own colours.
    eng::GameObject* go = box(name, parent, preset, pos, size, tint);
    auto* image = go->getComponent<eng::Image>();
    image->setSprite(texture);
    image->setRaycastTarget(false);
    return go;
}

// Image and title are each optional: whichever is missing is skipped. The title has to be child 0,
// so a frame must not be added before it.
void dressCard(eng::GameObject& panel, int titleSize, const glm::vec4& colour) {
    if (auto* image = panel.getComponent<eng::Image>()) {
        image->setColour(colour);
    }
    if (auto* title = eng::uiChild<eng::Text>(panel, 0)) {
        title->setFont(boldFont());
        title->setColour(kGold);
        title->setFontSize(titleSize);
    }
}

CoinBadge coinBadge(const char* name, const char* amountName, eng::Transform& parent, AnchorPreset preset,
                    glm::vec2 pos, glm::vec2 size, int fontSize) {
    CoinBadge out;
    out.badge = box(name, parent, preset, pos, size, kInk);
    out.badge->getComponent<eng::Image>()->setRaycastTarget(false);
    eng::Transform& t = out.badge->transform();
    // Unlike on a card, the frame is drawn before the content. Its sides take child positions 0 to
    // 3, the icon 4 and the amount 5, so moving this call would shift both.
    frame(t, {kGold.r, kGold.g, kGold.b, 0.6f}, 2);
    // Everything scales from the badge size. At 210 x 56 the coin is 42 wide and starts 7.84 from
    // the left, and the amount gets 210 - 42 - 40 = 128 by 48.
    const float coin = size.y * 0.75f;
    picture("CoinIcon", t, paintIcon(Icon::Coin), AnchorPreset::MiddleLeft, {size.y * 0.14f, 0},
            {coin, coin});
    out.amount = boldLabel({.name = amountName,
                            .parent = t,
                            .text = "0",
                            .fontSize = fontSize,
                            .preset = AnchorPreset::MiddleRight,
                            .pos = {-16, 0},
                            .size = {size.x - coin - 40.0f, size.y - 8.0f},
                            .align = eng::TextAlign::MiddleRight});
    out.amount->setColour(kGold);
    return out;
}

namespace {

using paint::Canvas;
using V = glm::vec2;
using C = glm::vec4;

// The discs follow m, but the bar has fixed coordinates centred on (32, 32), so this suits only a
// 64 x 64 canvas.
void coin(Canvas& c, V m) {
    c.fillCircle(m, 30, {0.75f, 0.5f, 0.08f, 1});
    c.fillCircle(m, 25, {1.0f, 0.8f, 0.25f, 1});
    c.strokeCircle(m, 18, 3, {0.85f, 0.6f, 0.12f, 1});
    c.fillRect({28, 22}, {36, 42}, {0.85f, 0.6f, 0.12f, 1});
}

void heart(Canvas& c) {
    const C red{0.92f, 0.18f, 0.16f, 1};
    c.fillCircle({21, 24}, 15, red);
    c.fillCircle({43, 24}, 15, red);
    // Canvas y grows downwards, so the tip is at 58. At y 30 the left circle reaches x 7.25, and
    // the triangle starts at 7.5, so the sides run on from the lobes without a step. The highlight
    // comes last to lie on top.
    c.fillPolygon({{7.5f, 30}, {56.5f, 30}, {32, 58}}, red);
    c.fillEllipse({19, 19}, {6, 4}, {1, 1, 1, 0.45f});
}

void stopwatch(Canvas& c) {
    const C white{1, 1, 1, 1};
    c.fillRoundedRect({26, 3}, {38, 9}, 2, white);
    c.fillRect({30, 8}, {34, 14}, white);
    c.line({49, 14}, {53, 18}, 4, white);
    c.strokeCircle({32, 36}, 21, 5, white);
    // Both hands start at the centre and are about 14 and 10 long, which keeps them clear of the
    // ring of radius 21.
    c.line({32, 36}, {32, 22}, 4, white);
    c.line({32, 36}, {41, 41}, 4, white);
    c.fillCircle({32, 36}, 3.5f, white);
}

void dinosaurHead(Canvas& c) {
    const C hide{0.72f, 0.86f, 0.56f, 1};
    // One closed outline: from the neck up over the skull to the snout, back along the upper jaw,
    // out along the lower jaw and down the throat. The notch at (40, 31) is the corner of the open
    // mouth.
    c.fillPolygon({{14, 62},
                   {9, 44},
                   {11, 30},
                   {18, 19},
                   {28, 12},
                   {42, 9},
                   {54, 12},
                   {61, 19},
                   {62, 27},
                   {52, 30},
                   {40, 31},
                   {50, 34},
                   {56, 38},
                   {52, 43},
                   {40, 45},
                   {30, 46},
                   {28, 54},
                   {31, 62}},
                  hide);
    const C ink{0.04f, 0.06f, 0.05f, 1};
    c.fillCircle({44, 18}, 3.5f, ink);
    c.line({38, 13}, {49, 13}, 2.5f, ink);
    // Painted after the head, with their roots on the upper jaw line at y 30 and their points
    // hanging into the mouth gap.
    for (float x : {44.0f, 50.0f, 56.0f}) {
        c.fillPolygon({{x - 2.5f, 30}, {x + 2.5f, 30}, {x, 34}}, {1, 1, 1, 1});
    }
}

void stagHead(Canvas& c) {
    const C hide{0.86f, 0.66f, 0.42f, 1};
    const float w = 3.5f;
    for (float s : {-1.0f, 1.0f}) {
        // Mirrors an offset about the centre line x 32: 22 gives 10 on one pass and 54 on the
        // other, so both sides stay symmetrical from one set of numbers.
        const auto x = [s](float dx) { return 32.0f + s * dx; };
        c.line({x(5), 25}, {x(13), 4}, w, hide);
        c.line({x(9), 14}, {x(19), 10}, w, hide);
        c.line({x(11), 8}, {x(6), 2}, w, hide);
        c.line({x(11), 19}, {x(22), 20}, w, hide);
        c.fillEllipse({x(16), 31}, {8, 3.5f}, hide);
    }
    // Painted after the antlers and ears so that it covers their inner ends.
    c.fillPolygon({{23, 25}, {41, 25}, {39, 44}, {35, 58}, {29, 58}, {25, 44}}, hide);
    const C ink{0.04f, 0.06f, 0.05f, 1};
    c.fillCircle({27.5f, 34}, 2.5f, ink);
    c.fillCircle({36.5f, 34}, 2.5f, ink);
    c.fillEllipse({32, 55}, {3.5f, 2.5f}, ink);
}

} // namespace

// The glow lowers green and blue, to about 0.70 and 0.18, which makes the halo more orange than
// the gold ring.
eng::FocusStyle focusStyle() {
    return {.colour = kGold,
            .glow = {kGold.r, kGold.g * 0.85f, kGold.b * 0.6f, 0.35f},
            .wash = {1.0f, 0.9f, 0.6f, 0.12f},
            .gap = 1.0f,
            .width = 3.0f,
            .cornerLength = 16.0f,
            .cornerWidth = 4.0f};
}

Texture paintIcon(Icon icon) {
    // Only these two are drawn relative to the canvas size. The other icons use coordinates fixed
    // for 64 x 64 and would sit in a corner of a larger canvas.
    const bool large = icon == Icon::Disc || icon == Icon::Ring;
    const int n = large ? 128 : 64;
    Canvas c(n, n);
    const V m(n * 0.5f, n * 0.5f);
    // There is no default case, so a new Icon value without a case here yields an empty,
    // transparent texture.
    switch (icon) {
        case Icon::Coin:
            coin(c, m);
            break;
        case Icon::Check:
            c.fillCircle(m, 30, {0.2f, 0.65f, 0.32f, 1});
            c.line({18, 33}, {28, 43}, 7, {1, 1, 1, 1});
            c.line({28, 43}, {47, 22}, 7, {1, 1, 1, 1});
            break;
        case Icon::Video:
            c.fillRoundedRect({4, 12}, {60, 52}, 9, {1, 1, 1, 1});
            c.fillPolygon({{25, 21}, {25, 43}, {44, 32}}, kVideo);
            break;
        case Icon::Heart:
            heart(c);
            break;
        case Icon::Clock:
            stopwatch(c);
            break;
        case Icon::Dinosaur:
            dinosaurHead(c);
            break;
        case Icon::Stag:
            stagHead(c);
            break;
        case Icon::Disc:
            c.fillCircle(m, m.x - 2.0f, {1, 1, 1, 1});
            break;
        case Icon::Ring:
            // Radius 60 with a 4-wide stroke reaches out to 62, the radius of the disc, so the two
            // line up when stacked.
            c.strokeCircle(m, m.x - 4.0f, 4.0f, {1, 1, 1, 1});
            break;
    }
    return c.toTexture();
}

} // namespace game::ui

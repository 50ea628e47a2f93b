// The menu's painted pictures: mode, weather and environment cards, the creature look cards, icons.
#include "content/menu/gun_skins.h"
#include "content/menu/main_menu_scene_internal.h"
#include "content/menu_stage_paint.h"
#include "engine/core/parallel_for.h"
#include "engine/render/draw_list_2d.h"

#include <cmath>
#include <functional>
#include <iterator>

namespace game::menu_scene {
namespace {

using paint::Canvas;
using V = glm::vec2;
using C = glm::vec4;

// Points given in a unit box, placed into the rectangle at `o` of size `s` (mirrored when flip).
std::vector<V> place(std::initializer_list<V> unit, V o, V s, bool flip = false) {
    // Flipping replaces x by 1 - x within the box, so the shape turns round but stays in the same
    // rectangle: 0.02 becomes 0.98. The order of the points is kept, as the polygon's outline
    // needs.
    std::vector<V> out;
    for (V p : unit) {
        out.push_back(o + V(flip ? 1.0f - p.x : p.x, p.y) * s);
    }
    return out;
}

// The silhouette starts at the bottom left corner, runs along ten ridge points and closes at the
// bottom right, so it fills everything below the ridge and has to be drawn before whatever stands
// in front. With base 150, height 60 and a noise value of 0.5 a ridge point lies at 150 - 60 *
// 0.65 = 111.
void mountains(Canvas& c, float base, float height, const C& colour, std::uint32_t seed) {
    std::vector<V> pts{{0.0f, static_cast<float>(c.height())}};
    const int steps = 9;
    for (int i = 0; i <= steps; ++i) {
        const float x = static_cast<float>(c.width()) * i / steps;
        // The sample position depends on i and not on the canvas, so one seed gives the same
        // outline stretched to any width; other seeds give other ridges.
        const float n = paint::valueNoise(static_cast<float>(i) * 16.0f, 0.0f, 16, 1024, seed);
        pts.push_back({x, base - height * (0.3f + 0.7f * n)});
    }
    pts.push_back({static_cast<float>(c.width()), static_cast<float>(c.height())});
    c.fillPolygon(pts, colour);
}

// foot is the middle of the trunk's lower end. The three tiers overlap, each starting 0.27 h above
// the last but rising 0.42 h, so no gap opens between them. The tip ends above h: the top tier
// starts at 0.69 h and reaches 1.11 h, about 100 pixels for h = 90.
void pine(Canvas& c, V foot, float h, const C& colour) {
    c.fillRect({foot.x - h * 0.04f, foot.y - h * 0.2f}, {foot.x + h * 0.04f, foot.y}, colour);
    for (int i = 0; i < 3; ++i) {
        const float y = foot.y - h * (0.15f + 0.27f * i), w = h * (0.36f - 0.09f * i);
        c.fillPolygon({{foot.x - w, y}, {foot.x + w, y}, {foot.x, y - h * 0.42f}}, colour);
    }
}

// One closed outline with the snout on the left and the tail's tip at x = 1; neighbouring points
// are joined, so their order matters. The feet lie at 0.97 of the box's height, which is what to
// reckon with when placing it on ground: a box from y = 45, 125 high, puts them at about 166.
void tyrannosaur(Canvas& c, V o, V s, const C& colour, bool flip = false) {
    c.fillPolygon(place({{0.02f, 0.26f}, {0.2f, 0.18f},  {0.3f, 0.27f},  {0.55f, 0.3f},  {0.76f, 0.36f},
                         {1.0f, 0.46f},  {0.72f, 0.5f},  {0.64f, 0.58f}, {0.66f, 0.86f}, {0.72f, 0.97f},
                         {0.54f, 0.97f}, {0.55f, 0.84f}, {0.5f, 0.63f},  {0.44f, 0.62f}, {0.44f, 0.84f},
                         {0.47f, 0.97f}, {0.32f, 0.97f}, {0.37f, 0.82f}, {0.34f, 0.58f}, {0.29f, 0.5f},
                         {0.25f, 0.57f}, {0.22f, 0.55f}, {0.25f, 0.46f}, {0.21f, 0.4f},  {0.05f, 0.38f}},
                        o, s, flip),
                  colour);
}

// Faces left. The legs start at 0.55, inside the body's ellipse, which hides their upper ends.
// Line widths follow the box's width only, so a wider box gives thicker legs and antlers: at 150
// wide a leg is 5.25 pixels.
void deer(Canvas& c, V o, V s, const C& colour) {
    c.fillEllipse(o + V(0.5f, 0.5f) * s, V(0.3f, 0.14f) * s, colour);
    c.fillPolygon(place({{0.25f, 0.45f}, {0.18f, 0.18f}, {0.26f, 0.16f}, {0.36f, 0.42f}}, o, s), colour);
    c.fillEllipse(o + V(0.17f, 0.18f) * s, V(0.08f, 0.05f) * s, colour);
    for (float x : {0.28f, 0.36f, 0.64f, 0.72f}) {
        c.line(o + V(x, 0.55f) * s, o + V(x + 0.01f, 0.95f) * s, s.x * 0.035f, colour);
    }
    const float w = s.x * 0.018f;
    c.line(o + V(0.2f, 0.14f) * s, o + V(0.24f, 0.0f) * s, w, colour);
    c.line(o + V(0.22f, 0.07f) * s, o + V(0.32f, 0.03f) * s, w, colour);
    c.line(o + V(0.16f, 0.14f) * s, o + V(0.1f, 0.0f) * s, w, colour);
    c.line(o + V(0.12f, 0.06f) * s, o + V(0.03f, 0.04f) * s, w, colour);
    c.line(o + V(0.8f, 0.45f) * s, o + V(0.86f, 0.4f) * s, w * 2.0f, colour);
}

// The window and the wheels are laid over the body, so they must follow it. Wheel radii use the
// box's height for both directions, which keeps them round in any box, and 0.78 + 0.22 = 1 sets
// the tyres exactly on the box's lower edge.
void jeep(Canvas& c, V o, V s, const C& body, const C& dark) {
    c.fillRoundedRect(o + V(0.0f, 0.35f) * s, o + V(1.0f, 0.75f) * s, s.y * 0.08f, body);
    c.fillPolygon(place({{0.3f, 0.36f}, {0.38f, 0.05f}, {0.72f, 0.05f}, {0.76f, 0.36f}}, o, s), body);
    c.fillPolygon(place({{0.38f, 0.34f}, {0.43f, 0.12f}, {0.68f, 0.12f}, {0.7f, 0.34f}}, o, s), dark);
    for (float x : {0.2f, 0.8f}) {
        c.fillCircle(o + V(x, 0.78f) * s, s.y * 0.22f, dark);
        c.fillCircle(o + V(x, 0.78f) * s, s.y * 0.09f, body);
    }
}

// The arms run from the box's centre, so the hull drawn after them hides where they meet. Each
// mast goes over its rotor, which may be a see-through colour, as in modeCard.
void drone(Canvas& c, V o, V s, const C& colour, const C& rotor) {
    for (float x : {0.1f, 0.9f}) {
        c.line(o + V(0.5f, 0.5f) * s, o + V(x, 0.32f) * s, s.y * 0.07f, colour);
        c.fillEllipse(o + V(x, 0.26f) * s, V(0.16f * s.x, 0.04f * s.y), rotor);
        c.fillRect(o + V(x - 0.015f, 0.26f) * s, o + V(x + 0.015f, 0.34f) * s, colour);
    }
    c.fillEllipse(o + V(0.5f, 0.5f) * s, V(0.2f, 0.16f) * s, colour);
    c.fillCircle(o + V(0.5f, 0.68f) * s, s.y * 0.08f, C(0.1f, 0.1f, 0.12f, 1.0f));
    c.fillCircle(o + V(0.5f, 0.68f) * s, s.y * 0.04f, C(0.9f, 0.2f, 0.15f, 1.0f));
}

// The glow is four faint discs, from 1.8 r down to 1.2 r, that build up towards the middle: about
// 6% at the outer rim and 1 - 0.94^4, about 22%, next to the disc itself. The colour's own alpha
// counts only for the disc.
void sun(Canvas& c, V at, float r, const C& colour) {
    for (int i = 4; i >= 1; --i) {
        c.fillCircle(at, r * (1.0f + 0.2f * i), C(colour.r, colour.g, colour.b, 0.06f));
    }
    c.fillCircle(at, r, colour);
}

// y grows downwards, so the negative offsets lift the two round puffs above the flat base. The top
// lies 1.45 r above the given point, which is about 32 pixels for r = 22.
void cloud(Canvas& c, V at, float r, const C& colour) {
    c.fillEllipse(at, {r * 1.6f, r * 0.7f}, colour);
    c.fillCircle(at + V(-r * 0.6f, -r * 0.4f), r * 0.7f, colour);
    c.fillCircle(at + V(r * 0.4f, -r * 0.6f), r * 0.85f, colour);
}

// Each scene is painted from back to front: the sky's gradient first, then the distance, the
// ground and the figures. Any kind other than 0, 1 or 2 gives the night valley.
Texture modeCard(int kind) {
    constexpr int w = 256, h = 200;
    Canvas c(w, h);
    const V s(w, h);
    switch (kind) {
        case 0: // dinosaurs at dusk
            c.verticalGradient({0.18f, 0.16f, 0.35f, 1}, {0.98f, 0.55f, 0.3f, 1});
            sun(c, {70, 120}, 26, {1.0f, 0.85f, 0.5f, 1});
            mountains(c, 150, 60, {0.35f, 0.2f, 0.25f, 1}, 3);
            c.fillRect({0, 160}, s, {0.12f, 0.08f, 0.1f, 1});
            tyrannosaur(c, {40, 45}, {200, 125}, {0.08f, 0.05f, 0.06f, 1});
            break;
        case 1: // a stag in the golden forest
            c.verticalGradient({0.55f, 0.75f, 0.7f, 1}, {0.95f, 0.8f, 0.45f, 1});
            mountains(c, 140, 40, {0.45f, 0.55f, 0.35f, 1}, 5);
            for (int i = 0; i < 7; ++i) {
                pine(c, {static_cast<float>(10 + i * 40), 170.0f - (i % 2) * 8.0f}, 90,
                     {0.15f, 0.3f, 0.18f, 1});
            }
            // The ground comes after the pines to cover the feet of those that reach down to 170,
            // and before the deer, whose legs end near 174 and must stay visible.
            c.fillRect({0, 165}, s, {0.2f, 0.32f, 0.15f, 1});
            deer(c, {60, 70}, {150, 110}, {0.12f, 0.08f, 0.05f, 1});
            break;
        case 2: // savanna with the jeep
            c.verticalGradient({0.98f, 0.72f, 0.38f, 1}, {0.98f, 0.88f, 0.6f, 1});
            sun(c, {190, 70}, 22, {1.0f, 0.95f, 0.75f, 1});
            c.fillRect({0, 150}, s, {0.75f, 0.55f, 0.28f, 1});
            c.line({40, 150}, {44, 95}, 6, {0.3f, 0.2f, 0.12f, 1});
            c.fillEllipse({44, 92}, {38, 10}, {0.25f, 0.3f, 0.12f, 1});
            jeep(c, {95, 100}, {130, 75}, {0.32f, 0.38f, 0.22f, 1}, {0.1f, 0.1f, 0.08f, 1});
            break;
        default: // the drone over a night valley
            c.verticalGradient({0.04f, 0.06f, 0.16f, 1}, {0.2f, 0.3f, 0.45f, 1});
            // The remainders scatter the stars without a random generator, so the card looks the
            // same on every run. Star 5 lands at 265 % 256 = 9 across and 155 % 100 = 55 down; the
            // second remainder keeps them all in the upper half of the card.
            for (int i = 0; i < 30; ++i) {
                c.fillCircle({static_cast<float>((i * 53) % w), static_cast<float>((i * 31) % 100)}, 1.2f,
                             {1, 1, 1, 0.8f});
            }
            mountains(c, 175, 50, {0.08f, 0.12f, 0.18f, 1}, 9);
            // Flipped to face right: the tail's tip touches x = 150 and the snout comes to about
            // 238. The drone is drawn afterwards and so passes in front wherever they overlap.
            tyrannosaur(c, {150, 130}, {90, 60}, {0.02f, 0.03f, 0.05f, 1}, true);
            drone(c, {50, 30}, {150, 90}, {0.7f, 0.72f, 0.75f, 1}, {0.85f, 0.9f, 1.0f, 0.5f});
            break;
    }
    c.vignette(0.3f);
    return c.toTexture();
}

// Kind 0 is a clear day, 1 is night and any other value is rain.
Texture weatherCard(int kind) {
    constexpr int w = 300, h = 200;
    Canvas c(w, h);
    if (kind == 0) {
        c.verticalGradient({0.3f, 0.58f, 0.92f, 1}, {0.75f, 0.88f, 1.0f, 1});
        sun(c, {210, 70}, 32, {1.0f, 0.92f, 0.45f, 1});
        cloud(c, {80, 60}, 22, {1, 1, 1, 0.9f});
        mountains(c, 170, 40, {0.3f, 0.6f, 0.3f, 1}, 2);
    } else if (kind == 1) {
        c.verticalGradient({0.02f, 0.03f, 0.1f, 1}, {0.1f, 0.14f, 0.3f, 1});
        for (int i = 0; i < 45; ++i) {
            c.fillCircle({static_cast<float>((i * 67) % w), static_cast<float>((i * 37) % 140)}, 1.3f,
                         {1, 1, 1, 0.85f});
        }
        c.fillCircle({210, 65}, 30, {0.95f, 0.95f, 0.85f, 1});
        // The crescent is a full pale disc with a slightly smaller one in a sky-like colour laid
        // over it, shifted right and up, so the lit edge remains at the lower left. This colour is
        // fixed: if the night gradient changes it has to change too, or the covering disc will
        // show.
        c.fillCircle({224, 56}, 27, {0.03f, 0.04f, 0.12f, 1});
        mountains(c, 175, 40, {0.05f, 0.08f, 0.12f, 1}, 4);
    } else {
        c.verticalGradient({0.32f, 0.36f, 0.42f, 1}, {0.55f, 0.6f, 0.65f, 1});
        mountains(c, 175, 40, {0.22f, 0.3f, 0.25f, 1}, 6);
        // Streaks start between y = 40 and 189 and slant down to the left; streak 5 runs from
        // (205, 185) to (199, 201). The clouds are painted after them and hide the upper starts,
        // so the rain seems to fall out of the clouds.
        for (int i = 0; i < 60; ++i) {
            const V p(static_cast<float>((i * 41) % w), static_cast<float>(40 + (i * 29) % 150));
            c.line(p, p + V(-6, 16), 1.6f, {0.8f, 0.85f, 0.95f, 0.7f});
        }
        cloud(c, {90, 50}, 34, {0.42f, 0.45f, 0.5f, 1});
        cloud(c, {200, 40}, 40, {0.5f, 0.53f, 0.58f, 1});
    }
    c.vignette(0.3f);
    return c.toTexture();
}

// Kind 0 is snow, 1 is forest and any other value is desert.
Texture environmentCard(int kind) {
    constexpr int w = 300, h = 200;
    Canvas c(w, h);
    const V s(w, h);
    if (kind == 0) {
        c.verticalGradient({0.62f, 0.75f, 0.9f, 1}, {0.9f, 0.94f, 1.0f, 1});
        mountains(c, 150, 80, {0.85f, 0.9f, 0.96f, 1}, 12);
        c.fillRect({0, 160}, s, {0.95f, 0.97f, 1.0f, 1});
        for (int i = 0; i < 6; ++i) {
            // The snow is already down at this point, so the feet at 175 and 181 stand on it in
            // full view, unlike those in modeCard's forest.
            pine(c, {static_cast<float>(20 + i * 52), 175.0f + (i % 2) * 6.0f}, 80, {0.16f, 0.3f, 0.3f, 1});
        }
    } else if (kind == 1) {
        c.verticalGradient({0.5f, 0.72f, 0.85f, 1}, {0.8f, 0.9f, 0.8f, 1});
        mountains(c, 140, 50, {0.3f, 0.5f, 0.3f, 1}, 14);
        c.fillRect({0, 160}, s, {0.2f, 0.42f, 0.18f, 1});
        for (int i = 0; i < 9; ++i) {
            // Two short cycles break up the row: i % 3 sets the foot and the green, i % 2 the
            // height. A foot higher up the card goes with a lighter green, which reads as
            // distance. Tree 5 stands at x = 185 with its foot at 160, is 80 high and has green
            // 0.36.
            pine(c, {static_cast<float>(5 + i * 36), 180.0f - (i % 3) * 10.0f}, 100.0f - (i % 2) * 20.0f,
                 {0.1f, 0.28f + 0.04f * (i % 3), 0.12f, 1});
        }
    } else {
        c.verticalGradient({0.95f, 0.65f, 0.35f, 1}, {1.0f, 0.88f, 0.6f, 1});
        sun(c, {230, 60}, 26, {1.0f, 0.95f, 0.7f, 1});
        // The dunes are ellipses centred on or below the card's lower edge, so only their upper
        // arcs show; both crest at y = 140.
        c.fillEllipse({80, 200}, {170, 60}, {0.85f, 0.6f, 0.32f, 1});
        c.fillEllipse({250, 210}, {150, 70}, {0.78f, 0.52f, 0.28f, 1});
        const C green{0.25f, 0.42f, 0.2f, 1};
        c.line({90, 160}, {90, 95}, 14, green);
        // Each arm is a slanted stroke out of the trunk and an upright one that begins 2 pixels
        // below the slant's end, so that the bend is filled.
        c.line({90, 130}, {72, 120}, 10, green);
        c.line({72, 122}, {72, 104}, 10, green);
        c.line({90, 120}, {106, 110}, 10, green);
        c.line({106, 112}, {106, 96}, 10, green);
    }
    c.vignette(0.3f);
    return c.toTexture();
}

// A tyrannosaur filled with a creature hide, so the look card shows the real texture.
Texture lookCard(const Texture& hide, bool armoured) {
    constexpr int w = 300, h = 220;
    // The silhouette is drawn on a canvas of the card's own size and serves only as a stencil: its
    // alpha at (x, y) says how much hide goes on the same pixel of the card.
    Canvas mask(w, h);
    tyrannosaur(mask, {20, 20}, {260, 180}, {1, 1, 1, 1});
    Canvas c(w, h);
    c.verticalGradient(armoured ? C(0.25f, 0.08f, 0.08f, 1) : C(0.15f, 0.25f, 0.15f, 1),
                       armoured ? C(0.08f, 0.03f, 0.03f, 1) : C(0.05f, 0.1f, 0.06f, 1));
    // The painted() test skips the whole pixel loop for a canvas without pixels.
    for (int y = 0; y < h && c.painted(); ++y) {
        for (int x = 0; x < w; ++x) {
            const float a = mask.at(x, y).a;
            if (a <= 0.0f) {
                continue;
            }
            // This grey stands in when there is no hide, or one without pixels, so the card still
            // shows a plain figure.
            glm::vec3 rgb(0.5f);
            if (hide && hide->width > 0 && !hide->rgba.empty()) {
                // The hide is laid at its own scale, one texel a pixel, and repeats by remainder.
                // Texels take four bytes, row by row: in a 128 x 128 hide, pixel (130, 129) reads
                // texel (2, 1), which starts at byte (128 + 2) * 4 = 520.
                const std::size_t i =
                    (static_cast<std::size_t>(y % hide->height) * hide->width + x % hide->width) * 4;
                rgb = glm::vec3(hide->rgba[i], hide->rgba[i + 1], hide->rgba[i + 2]) / 255.0f;
            }
            // Shading from above: the factor falls from 1.15 at the top row to about 0.65 at the
            // bottom.
            const float shade = 1.15f - 0.5f * static_cast<float>(y) / h;
            // Using the mask's alpha as the blend weight keeps the outline's soft edge; setting
            // the pixel outright would leave it jagged.
            c.blend(x, y, {rgb * shade, 1.0f}, a);
        }
    }
    c.fillCircle({38, 58}, 4, {0.95f, 0.85f, 0.2f, 1});
    c.vignette(0.35f);
    return c.toTexture();
}

// The menu's own icons; the coin, tick and video icons are the game's (ui_look.h).
Texture icon(int kind) {
    constexpr int n = 64;
    Canvas c(n, n);
    const V m(n * 0.5f, n * 0.5f);
    switch (kind) {
        // Only 3 selects the medal. Every other value falls to the crosshair, which paintMenuArt
        // asks for with 4.
        case 3: // medal
            c.fillPolygon({{18, 2}, {30, 2}, {34, 30}, {24, 30}}, {0.75f, 0.15f, 0.15f, 1});
            c.fillPolygon({{34, 2}, {46, 2}, {40, 30}, {30, 30}}, {0.2f, 0.3f, 0.7f, 1});
            // The darker disc is 4 pixels larger in radius than the bright one over it, which
            // leaves a rim. Both cover the lower ends of the ribbons, so the ribbons have to come
            // first.
            c.fillCircle({32, 42}, 19, {0.75f, 0.5f, 0.08f, 1});
            c.fillCircle({32, 42}, 15, {1.0f, 0.82f, 0.3f, 1});
            c.fillPolygon({{32, 31},
                           {35, 39},
                           {43, 39},
                           {37, 44},
                           {39, 52},
                           {32, 47},
                           {25, 52},
                           {27, 44},
                           {21, 39},
                           {29, 39}},
                          {0.85f, 0.6f, 0.12f, 1});
            break;
        default: // crosshair
            c.strokeCircle(m, 22, 4, {1, 1, 1, 1});
            // The four bars stop 10 pixels short of the centre, leaving room for the dot, and run
            // out across the ring to 2 pixels from the icon's edge.
            c.fillRect({30, 2}, {34, 22}, {1, 1, 1, 1});
            c.fillRect({30, 42}, {34, 62}, {1, 1, 1, 1});
            c.fillRect({2, 30}, {22, 34}, {1, 1, 1, 1});
            c.fillRect({42, 30}, {62, 34}, {1, 1, 1, 1});
            c.fillCircle(m, 3, {1, 0.3f, 0.2f, 1});
            break;
    }
    return c.toTexture();
}

// Dark on the left fading out to the right (the main panel's backing), or dark at the bottom.
Texture fade(bool horizontal) {
    // The shade changes along one axis only, so 4 pixels are enough for the other.
    const int w = horizontal ? 256 : 4, h = horizontal ? 4 : 256;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // t is 0 at the dark edge, left or bottom, and exactly 1 at the opposite one, because
            // it is divided by the size less one; the last pixels are therefore fully transparent.
            // Squaring t holds the darkness longer: half-way the alpha is still 0.92 * 0.75 =
            // 0.69.
            const float t =
                horizontal ? static_cast<float>(x) / (w - 1) : 1.0f - static_cast<float>(y) / (h - 1);
            c.set(x, y, {0.02f, 0.03f, 0.03f, 0.92f * (1.0f - t * t)});
        }
    }
    return c.toTexture();
}

Texture loadingArt() {
    constexpr int w = 640, h = 360;
    Canvas c(w, h);
    c.verticalGradient({0.12f, 0.1f, 0.25f, 1}, {0.95f, 0.5f, 0.28f, 1});
    // The sun goes in before the ridges, which cut off its lower part; the nearer ridge is lower
    // and darker than the one behind it.
    sun(c, {470, 230}, 60, {1.0f, 0.82f, 0.5f, 1});
    mountains(c, 270, 110, {0.32f, 0.18f, 0.24f, 1}, 21);
    mountains(c, 300, 60, {0.18f, 0.1f, 0.14f, 1}, 22);
    c.fillRect({0, 310}, {w, h}, {0.08f, 0.05f, 0.07f, 1});
    for (int i = 0; i < 8; ++i) {
        pine(c, {static_cast<float>(i * 85 + 20), 330.0f}, 120.0f + (i % 3) * 20.0f, {0.2f, 0.1f, 0.14f, 1});
    }
    tyrannosaur(c, {50, 118}, {300, 192}, {0.05f, 0.03f, 0.04f, 1});
    c.vignette(0.4f);
    return c.toTexture();
}

} // namespace

// The hides are read by reference from the painting jobs, so both must stay unchanged until this
// returns. An empty hide is allowed; lookCard then fills its figure with grey.
MenuArt paintMenuArt(const Texture& plainHide, const Texture& armouredHide) {
    MenuArt art;
    // Every picture is its own job, the larger cards first, spread over the cores.
    const std::function<Texture()> pictures[] = {
        loadingArt,
        [] { return modeCard(0); },
        [] { return modeCard(1); },
        [] { return modeCard(2); },
        [] { return modeCard(3); },
        [] { return environmentCard(0); },
        [] { return environmentCard(1); },
        [] { return environmentCard(2); },
        [] { return weatherCard(0); },
        [] { return weatherCard(1); },
        [] { return weatherCard(2); },
        [&] { return lookCard(plainHide, false); },
        [&] { return lookCard(armouredHide, true); },
        [] { return fade(true); },
        [] { return fade(false); },
        [] { return ui::paintIcon(ui::Icon::Coin); },
        [] { return ui::paintIcon(ui::Icon::Check); },
        [] { return ui::paintIcon(ui::Icon::Video); },
        [] { return icon(3); },
        [] { return icon(4); },
        [] { return padlockIcon(64); },
    };
    // Pairs with the list above by position: entry 5, environmentCard(0), goes to art.snow. A new
    // picture needs an entry at the same place in both lists.
    Texture* const into[] = {
        &art.loading,      &art.dinoMode,  &art.animalMode, &art.safariMode, &art.droneMode, &art.snow,
        &art.forest,       &art.desert,    &art.sunny,      &art.night,      &art.rainy,     &art.plainLook,
        &art.armouredLook, &art.sideFade,  &art.bottomFade, &art.coin,       &art.check,     &art.video,
        &art.medal,        &art.crosshair, &art.padlock};
    // Catches an entry missing from one list but not two entries in the wrong order, which would
    // compile and swap the pictures.
    static_assert(std::size(pictures) == std::size(into));
    // Each job writes a different field of art, so the jobs need no lock among themselves.
    eng::parallelFor(std::size(pictures), [&](std::size_t i) { *into[i] = pictures[i](); });
    return art;
}

} // namespace game::menu_scene

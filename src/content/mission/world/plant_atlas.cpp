// The plant atlas: 512 x 256 pixels, a 4 x 2 grid of 128-pixel tiles painted in light neutral tones so
// that each plant's vertex colour gives the hue:
//   0 bark (opaque streaks)   1 broad-leaf cluster   2 needle bough      3 palm frond
//   4 grass blades            5 large leaves (bush)  6 dry grass heads   7 twigs with buds
#include "content/mission/world/plant_models.h"
#include "content/mission/world/plant_models_internal.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace game {
namespace {

// Tiles are numbered left to right, then top to bottom: tile % 4 is the column and tile / 4 the
// row. The factors 0.25 and 0.5 in atlasUv depend on this 4 x 2 layout, so the two must change
// together.
constexpr int kTile = 128;
constexpr int kWidth = kTile * 4, kHeight = kTile * 2;

// A view of one tile in the shared pixel buffer. Copies are cheap and all write to the same
// pixels. The buffer must already hold kWidth * kHeight * 4 bytes, since blend indexes it without
// looking at its size.
struct Canvas {
    std::vector<std::uint8_t>& px;
    int tile;

    // Local tile coordinates in [0, 1): x across, y up (0 = the tile's lower edge).
    void blend(float lx, float ly, const glm::vec3& colour, float coverage) {
        // Shapes may overhang their tile: whatever falls outside is dropped here, so it cannot
        // spill into the neighbouring tile.
        if (coverage <= 0.0f || lx < 0.0f || ly < 0.0f || lx >= 1.0f || ly >= 1.0f) {
            return;
        }
        const int x = (tile % 4) * kTile + static_cast<int>(lx * kTile);
        // Image rows run downward while ly runs up, hence the flip. For tile 5 with lx 0.5 and ly
        // 0, x = 128 + 64 = 192 and y = 128 + 127 = 255, the bottom row of the atlas.
        const int y = (tile / 4) * kTile + (kTile - 1 - static_cast<int>(ly * kTile));
        std::uint8_t* p = &px[static_cast<std::size_t>((y * kWidth + x) * 4)];
        const float a = std::min(coverage, 1.0f);
        for (int c = 0; c < 3; ++c) {
            // The clamp matters because painters pass shaded colours that can exceed 1, which
            // would otherwise overflow the byte.
            p[c] = static_cast<std::uint8_t>(std::clamp(glm::mix(p[c] / 255.0f, colour[c], a), 0.0f, 1.0f) *
                                             255.0f);
        }
        // Alpha keeps the larger value, so painting over a pixel can raise its opacity but not
        // lower it.
        p[3] = static_cast<std::uint8_t>(std::max<float>(p[3], a * 255.0f));
    }
    // A filled ellipse centred at c, half axes along dir (length a) and across (length b).
    void ellipse(glm::vec2 c, glm::vec2 dir, float a, float b, const glm::vec3& colour, bool midrib) {
        // Callers may pass a direction of any length except zero, which cannot be normalised.
        dir = glm::normalize(dir);
        const glm::vec2 across(-dir.y, dir.x);
        // The longer half axis bounds the ellipse at every rotation, so the square scanned below
        // misses none of it.
        const float reach = std::max(a, b);
        const int x0 = static_cast<int>((c.x - reach) * kTile),
                  x1 = static_cast<int>((c.x + reach) * kTile) + 1;
        const int y0 = static_cast<int>((c.y - reach) * kTile),
                  y1 = static_cast<int>((c.y + reach) * kTile) + 1;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Sampling at the pixel's centre keeps the point clear of pixel borders, so blend
                // maps it back to this same pixel.
                const glm::vec2 p((static_cast<float>(x) + 0.5f) / kTile,
                                  (static_cast<float>(y) + 0.5f) / kTile);
                const glm::vec2 d = p - c;
                const float u = glm::dot(d, dir) / a, v = glm::dot(d, across) / b;
                // r is the squared distance scaled by the half axes: 0 at the centre, 1 on the
                // rim.
                const float r = u * u + v * v;
                if (r > 1.0f) {
                    continue;
                }
                // Brightness is 1.0 in the middle, 0.88 at the end dir points to and 0.68 at the
                // opposite end, which gives a leaf a light tip and a dark base.
                float shade = 0.78f + 0.22f * (1.0f - r) + 0.1f * u;
                if (midrib && std::abs(v) < 0.12f) {
                    shade *= 1.12f;
                }
                blend(p.x, p.y, colour * shade, 1.0f);
            }
        }
    }
    // A tapered line from a to b, width w at a and 0 at b.
    void blade(glm::vec2 a, glm::vec2 b, float w, const glm::vec3& colour) {
        // About two stamps per pixel of length leave no gaps. The added 1 keeps the division below
        // valid when a equals b.
        const int steps = static_cast<int>(glm::length(b - a) * kTile * 2.0f) + 1;
        for (int s = 0; s <= steps; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(steps);
            const glm::vec2 p = glm::mix(a, b, t);
            // The extra half pixel keeps the thin end visible. With w = 0.045 the radius falls
            // from about 3.4 pixels at a to 0.5 at b, where the centre pixel is still painted.
            const float half = w * (1.0f - t) * 0.5f + 0.5f / kTile;
            const int r = static_cast<int>(half * kTile) + 1;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const glm::vec2 q =
                        p + glm::vec2(static_cast<float>(dx), static_cast<float>(dy)) / float(kTile);
                    if (glm::length(q - p) <= half) {
                        blend(q.x, q.y, colour * (0.8f + 0.25f * t), 1.0f);
                    }
                }
            }
        }
    }
};

// Paints every pixel at full coverage, so the tile ends up opaque. Each column has its own random
// streak value, which shifts the ridges and tints the column.
void paintBark(Canvas c, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> streak(kTile);
    for (float& s : streak) {
        s = u(rng);
    }
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            const float lx = (x + 0.5f) / kTile, ly = (y + 0.5f) / kTile;
            // The neighbour index wraps, so the last column blends with the first and the streaks
            // carry on where a tube's left and right edges meet.
            const float a = streak[static_cast<std::size_t>(x)],
                        b = streak[static_cast<std::size_t>((x + 1) % kTile)];
            // A factor of 62 over the tile's width gives about ten ridges (62 / 2 pi). The inner
            // sine makes them waver with height.
            const float ridge = 0.5f + 0.5f * std::sin(lx * 62.0f + std::sin(ly * 9.0f + a * 6.0f) * 1.5f);
            // The comparison counts as 0 or 1, so about 4% of the pixels are darkened by 0.1. The
            // sum stays between 0.45 and 0.95.
            const float v = 0.55f + 0.25f * ridge + 0.15f * (a * 0.6f + b * 0.4f) - 0.1f * (u(rng) < 0.04f);
            c.blend(lx, ly, glm::vec3(v, v * 0.96f, v * 0.92f), 1.0f);
        }
    }
}

void paintLeafCluster(Canvas c, std::mt19937& rng, int leaves, float size, glm::vec3 base) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < leaves; ++i) {
        // The square root spreads the leaves evenly over the disc instead of crowding them at the
        // centre. Taking size off the radius keeps each leaf within 0.46 of the middle, inside the
        // tile.
        const float angle = u(rng) * 6.2832f, radius = std::sqrt(u(rng)) * (0.46f - size);
        const glm::vec2 centre = glm::vec2(0.5f) + radius * glm::vec2(std::cos(angle), std::sin(angle));
        // The two components are jittered separately, so dir is not of unit length; ellipse
        // normalises it.
        const glm::vec2 dir(std::cos(angle + (u(rng) - 0.5f)), std::sin(angle + (u(rng) - 0.5f)));
        // Leaves near the middle are up to 0.125 darker, which gives the cluster depth.
        const float shade = 0.7f + 0.3f * u(rng) - 0.25f * (1.0f - radius / 0.46f) * 0.5f;
        c.ellipse(centre, dir, size, size * 0.5f, base * shade, true);
    }
}

void paintBough(Canvas c, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // The stem runs along the tile's x because cards map u along their length: x = 0 is the end at
    // the trunk.
    c.blade({0.0f, 0.5f}, {1.0f, 0.5f}, 0.04f, glm::vec3(0.45f, 0.38f, 0.3f));
    for (int i = 0; i < 150; ++i) {
        const float t = u(rng);
        // Needles shorten towards the tip: at most 0.42 at t = 0 and 0.105 at t = 1.
        const float reach = 0.42f * (1.0f - t * 0.75f) * (0.6f + 0.4f * u(rng));
        const float side = u(rng) < 0.5f ? -1.0f : 1.0f;
        const glm::vec2 a(t, 0.5f);
        const glm::vec2 b(t + reach * 0.45f, 0.5f + side * reach);
        c.blade(a, b, 0.018f, glm::vec3(0.8f, 0.9f, 0.78f) * (0.7f + 0.3f * u(rng)));
    }
}

void paintFrond(Canvas c, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    c.blade({0.0f, 0.5f}, {1.0f, 0.5f}, 0.05f, glm::vec3(0.75f, 0.72f, 0.5f));
    for (int i = 0; i < 46; ++i) {
        // Integer division pairs the leaflets: i = 0 and 1 share t = 0, i = 44 and 45 share t =
        // 22/23, one on each side of the stem.
        const float t = static_cast<float>(i / 2) / 23.0f;
        const float side = i % 2 ? 1.0f : -1.0f;
        // Leaflets are short at the base, longest near t = 0.41 and almost nil at the tip. The cap
        // at 1 stops the sine going negative, which would throw the last ones to the wrong side.
        const float reach = 0.45f * std::sin(3.1416f * std::min(t * 1.1f + 0.05f, 1.0f));
        c.blade({t, 0.5f}, {t + 0.12f, 0.5f + side * reach}, 0.035f,
                glm::vec3(0.85f, 0.95f, 0.75f) * (0.75f + 0.25f * u(rng)));
    }
}

void paintGrass(Canvas c, std::mt19937& rng, bool dry) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < (dry ? 20 : 26); ++i) {
        const float x = 0.12f + 0.76f * u(rng), h = 0.45f + 0.5f * u(rng);
        const glm::vec3 colour = dry ? glm::vec3(0.95f, 0.88f, 0.68f) * (0.7f + 0.3f * u(rng))
                                     : glm::vec3(0.8f, 0.95f, 0.7f) * (0.65f + 0.35f * u(rng));
        // Blades grow along the tile's x, as the cards run their length along u.
        const glm::vec2 tip(h, x + (u(rng) - 0.5f) * 0.35f);
        c.blade({0.0f, x}, tip, dry ? 0.03f : 0.045f, colour);
        // Testing dry first means green grass draws no random number here.
        if (dry && u(rng) < 0.5f) {
            c.ellipse(tip, tip - glm::vec2(0.0f, x), 0.06f, 0.02f, glm::vec3(1.0f, 0.92f, 0.72f), false);
        }
    }
}

// The twigs fan out from one point near the lower edge and grow up the tile's y, unlike the stems
// and blades that run along x. Each ends in a small bud aligned with it.
void paintTwigs(Canvas c, std::mt19937& rng) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (int i = 0; i < 9; ++i) {
        const glm::vec2 a(0.5f, 0.05f), b(0.1f + 0.8f * u(rng), 0.5f + 0.45f * u(rng));
        c.blade(a, b, 0.03f, glm::vec3(0.6f, 0.55f, 0.5f));
        c.ellipse(b, b - a, 0.03f, 0.02f, glm::vec3(0.7f, 0.8f, 0.6f), false);
    }
}

} // namespace

// Painted once, on the first call, and shared by later callers. Initialisation of a function-local
// static is thread-safe, so simultaneous first calls still paint it once.
std::shared_ptr<const eng::TextureData> plantAtlas() {
    static const std::shared_ptr<const eng::TextureData> atlas = [] {
        auto t = std::make_shared<eng::TextureData>();
        t->width = kWidth;
        t->height = kHeight;
        // Transparent pixels carry a leaf-like colour, so mipmaps do not fringe the cards with black.
        t->rgba.resize(static_cast<std::size_t>(kWidth * kHeight * 4));
        for (std::size_t i = 0; i < t->rgba.size(); i += 4) {
            t->rgba[i] = 150;
            t->rgba[i + 1] = 170;
            t->rgba[i + 2] = 130;
            t->rgba[i + 3] = 0;
        }
        // The fixed seed makes the atlas the same on each run. The painters share this one
        // generator, so changing the order or the number of draws in one alters the tiles painted
        // after it.
        std::mt19937 rng(42);
        // The tile numbers given here must agree with the Tile enum in plant_models.cpp.
        paintBark({t->rgba, 0}, rng);
        paintLeafCluster({t->rgba, 1}, rng, 90, 0.075f, glm::vec3(0.85f, 0.95f, 0.75f));
        paintBough({t->rgba, 2}, rng);
        paintFrond({t->rgba, 3}, rng);
        paintGrass({t->rgba, 4}, rng, false);
        paintLeafCluster({t->rgba, 5}, rng, 34, 0.12f, glm::vec3(0.85f, 0.95f, 0.75f));
        paintGrass({t->rgba, 6}, rng, true);
        paintTwigs({t->rgba, 7}, rng);
        t->revision = 1;
        return std::shared_ptr<const eng::TextureData>(std::move(t));
    }();
    return atlas;
}

// Maps u and v in 0 to 1 within a tile to atlas coordinates.
glm::vec2 atlasUv(int tile, float u, float v) {
    const float u0 = static_cast<float>(tile % 4) * 0.25f;
    // Mesh v runs up the picture (the renderer flips CPU images); tile row 0 is the upper half.
    const float v0 = tile / 4 == 0 ? 0.5f : 0.0f;
    // Staying 1.5 texels inside the tile keeps bilinear filtering at full size from picking up the
    // next tile. For tile 5, u from 0 to 1 becomes about 0.2529 to 0.4971 instead of 0.25 to 0.5.
    const float inset = 1.5f / kTile;
    return {u0 + (inset + u * (1.0f - 2.0f * inset)) * 0.25f,
            v0 + (inset + v * (1.0f - 2.0f * inset)) * 0.5f};
}

} // namespace game

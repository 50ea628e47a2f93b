/*
 * Paints the pictures of a gun's skins texel by texel and keeps the finished sets in a
 * process-wide cache. A request finds or makes the gun's slot in a map, lets go of the map, then
 * paints under the slot's own lock. For each skin a tile is filled from the pattern function, the
 * button's swatch is cut out of that same tile, and the locked overlay is drawn on its own. A
 * release empties the map, so the next request for a gun paints it anew.
 */
#include "content/menu/gun_skins.h"

#include "content/menu_stage_paint.h"
#include "engine/render/draw_list_2d.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

namespace game {
namespace {

// A whole multiple of the 8-texel Digital block, so the tile's edge cuts no block in two: 128 / 8
// = 16 blocks a side.
constexpr int kGunTextureSize = 128;

using paint::Canvas;
using paint::fractalNoise;
using paint::opaque;

// An index past the end gives the last colour, so a pattern may ask for more colours than the skin
// lists: index 2 of a two-colour skin gives colour 1. An empty list gives mid grey.
glm::vec3 colourOf(const SkinData& skin, std::size_t i) {
    return skin.colours.empty() ? glm::vec3(0.5f) : skin.colours[std::min(i, skin.colours.size() - 1)];
}

// The colour of one texel of the pattern; x, y in texels of a kGunTextureSize tile.
glm::vec3 patternAt(const SkinData& skin, float x, float y, std::uint32_t seed) {
    constexpr int n = kGunTextureSize;
    const glm::vec3 base = colourOf(skin, 0);
    switch (skin.pattern) {
        case SkinPattern::Solid: {
            // A brushed finish: faint streaks along the gun plus a little mottling.
            const float streak = fractalNoise(x, y, 8, n, 2, seed);
            const float mottle = fractalNoise(x, y, 64, n, 4, seed + 7u);
            return base * (0.92f + 0.1f * streak + 0.06f * (mottle - 0.5f));
        }
        case SkinPattern::Wood: {
            const float warp = fractalNoise(x, y, 64, n, 4, seed) * 6.0f;
            // The 6 is a whole number of ring cycles over the tile's height, so this term meets
            // itself in phase where the tile repeats; a fraction would show a seam. The same goes
            // for the 3 in Tiger.
            const float rings =
                0.5f + 0.5f * std::sin((y / static_cast<float>(n) * 6.0f + warp) * 6.2831853f);
            const float fibre = fractalNoise(x, y, 8, n, 2, seed + 3u);
            // Cubing keeps the second colour to narrow rings: a half-way value of 0.5 mixes in
            // only 0.125 of it.
            const glm::vec3 c = glm::mix(base, colourOf(skin, 1), std::pow(rings, 3.0f));
            return c * (0.9f + 0.2f * fibre);
        }
        case SkinPattern::Woodland: {
            glm::vec3 c = base;
            const float thresholds[3] = {0.52f, 0.58f, 0.64f};
            // Later layers paint over earlier ones and need a higher noise value. The bound lets
            // layer reach the colour count, where colourOf repeats the last colour: a two-colour
            // skin gets layers 1 and 2, both in colour 1.
            for (std::size_t layer = 1; layer < 4 && layer < skin.colours.size() + 1; ++layer) {
                const float v = fractalNoise(x, y, 64, n, 4, seed + static_cast<std::uint32_t>(layer) * 31u);
                if (v > thresholds[layer - 1]) {
                    c = colourOf(skin, layer);
                }
            }
            return c * (0.95f + 0.1f * fractalNoise(x, y, 8, n, 2, seed + 99u));
        }
        case SkinPattern::Tiger: {
            // Ragged stripes across the gun, thickness varying along each one.
            const float warp = fractalNoise(x, y, 64, n, 3, seed) * 2.5f;
            const float t = 0.5f + 0.5f * std::sin((x / static_cast<float>(n) * 3.0f + warp) * 6.2831853f);
            // A larger width gives a thinner stripe. With noise at 0.5 the stripe starts at t =
            // 0.725 and its core at 0.905; where width exceeds 0.82 there is no core, since t ends
            // at 1.
            const float width = 0.55f + 0.35f * fractalNoise(x, y, 32, n, 2, seed + 5u);
            glm::vec3 c = base;
            if (t > width) {
                c = colourOf(skin, 1);
            }
            if (t > width + 0.18f) {
                c = colourOf(skin, 2);
            }
            return c;
        }
        case SkinPattern::Digital: {
            constexpr float kBlock = 8.0f;
            // Every texel of a block samples the noise at the block's corner, which makes the
            // block one flat colour: x = 13 gives bx = 8.
            const float bx = std::floor(x / kBlock) * kBlock, by = std::floor(y / kBlock) * kBlock;
            glm::vec3 c = base;
            const float thresholds[3] = {0.5f, 0.6f, 0.66f};
            for (std::size_t layer = 1; layer < 4; ++layer) {
                const float v =
                    fractalNoise(bx, by, 64, n, 3, seed + static_cast<std::uint32_t>(layer) * 17u);
                // Here a layer without a colour of its own is left out, not drawn in the last
                // colour as in Woodland.
                if (v > thresholds[layer - 1] && layer < skin.colours.size()) {
                    c = colourOf(skin, layer);
                }
            }
            return c;
        }
    }
    return base;
}

// All measures are fractions of size. The shackle goes first so that the body covers its lower
// part, and the keyhole goes on last.
void drawPadlock(Canvas& c, glm::vec2 centre, float size, const glm::vec4& colour) {
    const float w = size * 0.62f, h = size * 0.46f;
    c.strokeCircle({centre.x, centre.y - h * 0.35f}, size * 0.2f, size * 0.085f, colour);
    c.fillRoundedRect({centre.x - w * 0.5f, centre.y - h * 0.25f},
                      {centre.x + w * 0.5f, centre.y + h * 0.75f}, size * 0.06f, colour);
    const glm::vec4 hole{0.1f, 0.1f, 0.1f, colour.a};
    c.fillCircle({centre.x, centre.y + h * 0.18f}, size * 0.055f, hole);
    c.fillRect({centre.x - size * 0.022f, centre.y + h * 0.2f},
               {centre.x + size * 0.022f, centre.y + h * 0.5f}, hole);
}

} // namespace

SkinTextures makeSkinTextures(const SkinData& skin, std::uint32_t seed) {
    Canvas tile(kGunTextureSize, kGunTextureSize);
    // The swatch shows a patch of the tile, framed, with a soft highlight so it reads as a surface.
    constexpr int kW = 160, kH = 120;
    Canvas framed(kW, kH);
    if (tile.painted()) {
        for (int y = 0; y < kGunTextureSize; ++y) {
            for (int x = 0; x < kGunTextureSize; ++x) {
                tile.set(x, y, opaque(patternAt(skin, static_cast<float>(x), static_cast<float>(y), seed)));
            }
        }
        Canvas swatch(kW, kH);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // The swatch is wider than the tile, so the coordinates wrap: x = 100 reads column
                // 140 % 128 = 12.
                const glm::vec4 p = tile.at((x + 40) % kGunTextureSize, (y + 60) % kGunTextureSize);
                const float light = 1.08f - 0.22f * static_cast<float>(y) / kH;
                swatch.set(x, y, {glm::vec3(p) * light, 1.0f});
            }
        }
        swatch.vignette(0.35f);
        framed.fillRoundedRect({0, 0}, {kW, kH}, 14.0f, {0.95f, 0.78f, 0.35f, 1.0f});
        // Overwrites all but a 4-pixel border of the gold plate. The vignette was applied to the
        // swatch alone, so the frame keeps its even colour.
        for (int y = 4; y < kH - 4; ++y) {
            for (int x = 4; x < kW - 4; ++x) {
                framed.set(x, y, swatch.at(x, y));
            }
        }
    }

    // Holds nothing of the skin: a half-transparent dark plate and the padlock, through which the
    // button beneath still shows.
    Canvas locked(kW, kH, glm::vec4(0.0f));
    locked.fillRoundedRect({0, 0}, {kW, kH}, 14.0f, {0.02f, 0.02f, 0.03f, 0.5f});
    drawPadlock(locked, {kW * 0.5f, kH * 0.52f}, 64.0f, {0.95f, 0.95f, 0.95f, 0.95f});

    SkinTextures out;
    out.gun = tile.toTexture();
    out.button = framed.toTexture();
    out.buttonLocked = locked.toTexture();
    return out;
}

namespace {

// One gun's pictures, painted under its own lock, so several guns can be painted at once while a
// second request for the same gun waits for the first.
struct GunPictures {
    std::mutex mutex;
    std::shared_ptr<const std::vector<SkinTextures>> pictures;
};
struct PictureCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<GunPictures>> byGun;
};
PictureCache& pictureCache() {
    static PictureCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const std::vector<SkinTextures>> gunSkinPictures(const MenuGunData& gun, std::size_t index) {
    std::shared_ptr<GunPictures> slot;
    {
        PictureCache& cache = pictureCache();
        const std::lock_guard<std::mutex> lock(cache.mutex);
        auto& entry = cache.byGun[gun.name];
        if (!entry) {
            entry = std::make_shared<GunPictures>();
        }
        // The copy keeps the slot alive once the map's lock is released, and painting then holds
        // up only requests for this same gun.
        slot = entry;
    }
    const std::lock_guard<std::mutex> lock(slot->mutex);
    if (!slot->pictures) {
        auto painted = std::make_shared<std::vector<SkinTextures>>();
        for (std::size_t j = 0; j < gun.skins.size(); ++j) {
            // The seed depends on the gun's index and the skin's position: gun 2, skin 3 gives 26
            // + 21 + 1 = 48. The cache is keyed by name alone, so the index counts only on the
            // request that paints.
            painted->push_back(
                makeSkinTextures(gun.skins[j], static_cast<std::uint32_t>(index * 13 + j * 7 + 1)));
        }
        slot->pictures = std::move(painted);
    }
    return slot->pictures;
}

void releaseGunSkinPictures() {
    const std::lock_guard<std::mutex> lock(pictureCache().mutex);
    // Drops the cache's own references; a set that a caller still holds lives on until the caller
    // lets go.
    pictureCache().byGun.clear();
}

std::shared_ptr<const eng::TextureData> padlockIcon(int size) {
    Canvas c(size, size);
    drawPadlock(c, {size * 0.5f, size * 0.5f}, static_cast<float>(size) * 0.9f, glm::vec4(1.0f));
    return c.toTexture();
}

} // namespace game

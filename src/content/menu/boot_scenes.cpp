/*
 * Builds the Boot, Consent and Splash scenes out of canvas boxes, labels and procedurally painted
 * landscapes. registerBootScenes hands one builder per scene to the scene manager; each builder
 * makes a canvas, lays the pictures and text on it and adds the component that belongs to the
 * scene. The landscapes come from a process-wide table with one future per palette, guarded by a
 * mutex. paintBootPicturesAhead may fill that table on other threads beforehand; otherwise the
 * first scene that needs a picture paints it on the spot.
 */
#include "content/menu/boot_scenes.h"

#include "content/menu/main_menu_scene.h"
#include "content/menu_stage_paint.h"
#include "content/ui_kit.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "game/gdpr_script.h"
#include "game/load_main_menu.h"
#include "game/loading.h"
#include "platform/consent_sim/consent_settings.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

namespace game {
namespace {

using eng::AnchorPreset;
using ui::box;
using ui::label;

constexpr const char* kGameTitle = "ZEMBRAK HUNTER";
constexpr glm::vec4 kTitleInk{1.0f, 0.95f, 0.86f, 1.0f};
constexpr glm::vec4 kShadow{0.02f, 0.01f, 0.04f, 0.55f};
constexpr glm::vec4 kAccent{0.98f, 0.62f, 0.22f, 1.0f};

// Colours of a painted landscape, from the top of the sky down to the ground.
struct Palette {
    // The sky blends from skyTop to skyMiddle at 0.45 of the picture's height and reaches horizon
    // at 0.72. The horizon colour also tints the top of the far ridge as haze.
    glm::vec3 skyTop, skyMiddle, horizon, sun, farRidge, nearRidge, ground;
    // Scales both the glow and the opacity of the sun's disc, so 0.35 leaves a pale sun that the
    // sky shows through and 1 a solid one.
    float sunStrength;
};

constexpr Palette kDusk{
    {0.08f, 0.06f, 0.19f}, {0.40f, 0.15f, 0.32f}, {0.99f, 0.56f, 0.28f}, {1.00f, 0.82f, 0.52f},
    {0.30f, 0.13f, 0.26f}, {0.14f, 0.06f, 0.15f}, {0.05f, 0.02f, 0.06f}, 1.0f};
constexpr Palette kCalm{
    {0.04f, 0.10f, 0.16f}, {0.10f, 0.24f, 0.30f}, {0.42f, 0.60f, 0.58f}, {0.80f, 0.92f, 0.86f},
    {0.12f, 0.26f, 0.30f}, {0.06f, 0.15f, 0.18f}, {0.03f, 0.07f, 0.09f}, 0.35f};
constexpr Palette kDawn{
    {0.09f, 0.16f, 0.22f}, {0.28f, 0.40f, 0.36f}, {0.95f, 0.78f, 0.46f}, {1.00f, 0.93f, 0.70f},
    {0.24f, 0.32f, 0.26f}, {0.10f, 0.17f, 0.12f}, {0.04f, 0.07f, 0.05f}, 0.8f};

// Eases from 0 at edge0 to 1 at edge1, flat at both ends and 0.5 halfway. The edges must differ,
// as their distance is the divisor.
float smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A ridge line as a height in [0, 1] of the picture (0 top), from a few sines: hills, not noise.
float ridge(float x, float base, float amplitude, float seed) {
    // The weights add up to 0.92, so the line stays within 0.92 * amplitude of base: base 0.66
    // with amplitude 0.07 keeps it between about 0.596 and 0.724. The seed shifts each sine by a
    // different amount, which changes the shape and not only its position.
    const float h = std::sin(x * 5.1f + seed) * 0.5f + std::sin(x * 11.7f + seed * 2.3f) * 0.3f +
                    std::sin(x * 27.0f + seed * 0.7f) * 0.12f;
    // Subtracted because y grows downwards: a positive h lifts the hill.
    return base - h * amplitude;
}

// How much of a pixel lies past an edge at `edge` (0 before it, 1 after it), over one pixel's width:
// the painted outlines stay smooth when the picture is scaled up.
float past(float edge, float at, float pixel) {
    // Exactly 0.5 on the edge itself, reaching 0 and 1 one pixel to either side.
    return smooth(edge - pixel, edge + pixel, at);
}

// Coverage of a conifer on the near ridge: a narrow triangle standing on baseY.
float treeCover(float x, float y, float cx, float baseY, float height, float pixel) {
    // Rows above the tip are skipped, but the triangle runs on 0.05 below its foot. That part
    // sinks into the ridge, so no gap shows where the ground slopes away under the tree.
    const float top = baseY - height;
    if (y < top - pixel || y > baseY + 0.05f) {
        return 0.0f;
    }
    // The half width grows by 0.30 per unit of height, so a tree 0.10 tall is 0.03 wide to each
    // side at its foot. The 1.78 is the picture's aspect (640 / 360) and turns the x distance into
    // the same units as y.
    const float halfWidth = std::max(0.0f, (y - top) * 0.30f);
    return past(top, y, pixel) * (1.0f - past(halfWidth, std::abs(x - cx) * 1.78f, pixel));
}

// All in fractions of the picture; base is the y of the foot, measured from the top.
struct Tree {
    float x, base, height;
};

// A sky over two ridges of hills with a low sun. The ridges and trees are worked out once per column
// and per tree, so the per-pixel work is only the blending.
std::shared_ptr<const eng::TextureData> paintLandscape(const Palette& p) {
    constexpr int kW = 640;
    constexpr int kH = 360;
    constexpr float kPixel = 1.0f / kH;
    auto tex = std::make_shared<eng::TextureData>();
    tex->width = kW;
    tex->height = kH;
    tex->revision = 1;
    // Without pixels the texture keeps its size but has an empty rgba. landscape() recognises a
    // blank picture by that and paints it again once pixels are wanted.
    if (!paint::pixelsWanted()) {
        return tex;
    }
    tex->rgba.resize(static_cast<std::size_t>(kW * kH * 4));
    const glm::vec2 sunAt{0.70f, 0.60f};
    std::vector<Tree> trees;
    // The ridge arguments must match those of the near ridge below, or the trees float or sink.
    // The extra 0.01 sets each foot slightly under the line, and the sine varies the heights
    // between 0.06 and 0.14.
    for (float t : {0.08f, 0.13f, 0.17f, 0.31f, 0.36f, 0.58f, 0.83f, 0.88f, 0.92f}) {
        trees.push_back({t, ridge(t, 0.78f, 0.05f, 4.1f) + 0.01f, 0.10f + 0.04f * std::sin(t * 40.0f)});
    }
    std::vector<float> far(kW), near(kW);
    for (int px = 0; px < kW; ++px) {
        const float x = (static_cast<float>(px) + 0.5f) / kW;
        far[static_cast<std::size_t>(px)] = ridge(x, 0.66f, 0.07f, 1.3f);
        near[static_cast<std::size_t>(px)] = ridge(x, 0.78f, 0.05f, 4.1f);
    }
    for (int py = 0; py < kH; ++py) {
        const float y = (static_cast<float>(py) + 0.5f) / kH;
        // Depends on y alone, so it is mixed once per row.
        const glm::vec3 sky = y < 0.45f ? glm::mix(p.skyTop, p.skyMiddle, smooth(0.0f, 0.45f, y))
                                        : glm::mix(p.skyMiddle, p.horizon, smooth(0.45f, 0.72f, y));
        for (int px = 0; px < kW; ++px) {
            const float x = (static_cast<float>(px) + 0.5f) / kW;
            const float farY = far[static_cast<std::size_t>(px)];
            const float nearY = near[static_cast<std::size_t>(px)];
            // Stretching x by the aspect keeps the sun round rather than a wide ellipse.
            const float d = glm::length((glm::vec2(x, y) - sunAt) * glm::vec2(1.78f, 1.0f));
            // A tight bright core plus a wide faint halo. The sum may pass 1 here and is clamped
            // only when the pixel is written.
            glm::vec3 c = sky + p.sun * p.sunStrength *
                                    (0.55f * std::exp(-d * d * 60.0f) + 0.25f * std::exp(-d * 6.0f));
            // The disc has a radius of 0.045. Taking the larger of the two colours per channel
            // keeps the disc from darkening a glow that is already brighter than it.
            c = glm::mix(c, glm::max(c, p.sun), p.sunStrength * (1.0f - past(0.045f, d, kPixel * 1.5f)));
            // Haze: a quarter of the horizon colour at the ridge line, fading to none 0.12 below
            // it.
            const glm::vec3 farColour =
                glm::mix(p.farRidge, p.horizon, 0.25f * (1.0f - smooth(farY, farY + 0.12f, y)));
            // Layers go on from back to front: the far ridge covers sky and sun, then the near
            // ridge with its trees covers both.
            c = glm::mix(c, farColour, past(farY, y, kPixel));
            float cover = past(nearY, y, kPixel);
            for (const Tree& t : trees) {
                // Cheap rejection that cuts nothing off: the tallest tree, 0.14 plus the 0.05
                // below its foot, reaches at most 0.19 * 0.30 / 1.78, or about 0.032, to each
                // side.
                if (std::abs(x - t.x) < 0.05f) {
                    // The larger value rather than the sum, so overlapping trees and ridge merge
                    // into one silhouette and cover stays at most 1.
                    cover = std::max(cover, treeCover(x, y, t.x, t.base, t.height, kPixel));
                }
            }
            c = glm::mix(c, glm::mix(p.nearRidge, p.ground, smooth(nearY, 1.0f, y)), cover);
            const std::size_t i = static_cast<std::size_t>((py * kW + px) * 4);
            for (int k = 0; k < 3; ++k) {
                // Adding 0.5 rounds to the nearest step (0.5 becomes 128). The clamp must come
                // first, since converting a float beyond the byte's range is undefined.
                tex->rgba[i + k] = static_cast<std::uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
            tex->rgba[i + 3] = 255;
        }
    }
    return tex;
}

// The position here is also the slot in Landscapes::byPalette, so a new palette has to be listed
// before landscape() can be asked for it.
constexpr const Palette* kPalettes[] = {&kDusk, &kCalm, &kDawn};

// Each picture is painted once per run, ahead on other threads when paintBootPicturesAhead was called,
// and shared by every load of its scene (painted again only if it was made blank and pixels are wanted
// now).
struct Landscapes {
    // Guards the slots, not the painting done by the workers.
    std::mutex mutex;
    // An invalid future means that nobody has started the picture. They are shared futures because
    // get() is called again on each load.
    std::shared_future<std::shared_ptr<const eng::TextureData>> byPalette[std::size(kPalettes)];
};
Landscapes& landscapes() {
    static Landscapes all;
    return all;
}

// Finds the palette by address, not by value: p must be one of the objects listed in kPalettes,
// and a copy with equal colours does not match.
std::size_t paletteIndex(const Palette& p) {
    const auto at = std::find(std::begin(kPalettes), std::end(kPalettes), &p);
    assert(at != std::end(kPalettes));
    return static_cast<std::size_t>(at - std::begin(kPalettes));
}

// Returns the finished picture, waiting if a worker is still painting it and painting it on the
// calling thread if nobody has begun.
std::shared_ptr<const eng::TextureData> landscape(const Palette& p) {
    std::shared_future<std::shared_ptr<const eng::TextureData>> picture;
    {
        Landscapes& all = landscapes();
        const std::lock_guard<std::mutex> lock(all.mutex);
        auto& slot = all.byPalette[paletteIndex(p)];
        // The order of the tests matters: an invalid future may not be waited on, and get() would
        // block under the lock if the picture were not ready. A picture still being painted
        // therefore does not count as blank here.
        const bool blank = slot.valid() &&
                           slot.wait_for(std::chrono::seconds(0)) == std::future_status::ready &&
                           slot.get()->rgba.empty() && paint::pixelsWanted();
        if (!slot.valid() || blank) {
            std::promise<std::shared_ptr<const eng::TextureData>> now;
            // Painted while the lock is held, so a second caller waits and then finds the slot
            // filled instead of painting the same picture.
            now.set_value(paintLandscape(p));
            slot = now.get_future().share();
        }
        picture = slot;
    }
    // Waits outside the lock, on a copy of the future, so a slow worker does not block callers
    // that want another picture.
    return picture.get();
}

eng::Transform& makeCanvas(const char* name) {
    eng::GameObject* go = eng::GameObject::create(name);
    go->addComponent<eng::Canvas>();
    return go->transform();
}

eng::GameObject* backdrop(eng::Transform& parent, const Palette& palette) {
    eng::GameObject* go = box("Backdrop", parent, AnchorPreset::StretchFull, {0, 0}, {0, 0}, glm::vec4(1.0f));
    go->getComponent<eng::Image>()->setSprite(landscape(palette));
    return go;
}

// A label with a soft drop shadow under it (the shadow is the label's first child).
eng::Text* shadowedLabel(const char* name, eng::Transform& parent, const std::string& text, int size,
                         AnchorPreset preset, glm::vec2 pos, glm::vec2 extent, const glm::vec4& ink) {
    // One 24th of the font size but at least 2: a size of 104 gives about 4.3, while 32 would give
    // 1.3 and is raised to 2.
    const float offset = std::max(2.0f, static_cast<float>(size) / 24.0f);
    // Made before the label and with its own copy of the text. Only the label is returned, so a
    // caller that later changes its text leaves the shadow as it was.
    eng::Text* shadow = label({.name = "Shadow",
                               .parent = parent,
                               .text = text,
                               .fontSize = size,
                               .preset = preset,
                               .pos = pos + glm::vec2(offset),
                               .size = extent});
    shadow->setColour(kShadow);
    eng::Text* t = label({.name = name,
                          .parent = parent,
                          .text = text,
                          .fontSize = size,
                          .preset = preset,
                          .pos = pos,
                          .size = extent});
    t->setColour(ink);
    return t;
}

void buildBoot(eng::Scene&, std::any&) {
    eng::Transform& canvas = makeCanvas("BootCanvas");
    backdrop(canvas, kDusk);
    shadowedLabel("Title", canvas, kGameTitle, 104, AnchorPreset::Center, {0, -120}, {1200, 130}, kTitleInk);
    box("Rule", canvas, AnchorPreset::Center, {0, -38}, {420, 4}, kAccent);
    shadowedLabel("Subtitle", canvas, "Dinosaurs. Wild animals. One steady shot.", 32, AnchorPreset::Center,
                  {0, 8}, {1000, 48}, {0.98f, 0.86f, 0.74f, 1.0f});
    eng::GameObject::create("Loading")->addComponent<Loading>();
}

void buildConsent(const std::vector<std::string>& testDevices) {
    eng::Transform& canvas = makeCanvas("ConsentCanvas");
    backdrop(canvas, kCalm);
    shadowedLabel("Title", canvas, kGameTitle, 50, AnchorPreset::TopCenter, {0, 26}, {1000, 64},
                  {0.90f, 0.96f, 0.94f, 1.0f});
    label({.name = "Status",
           .parent = canvas,
           .text = "Checking your privacy settings...",
           .fontSize = 26,
           .preset = AnchorPreset::BottomCenter,
           .pos = {0, -48},
           .size = {900, 40}})
        ->setColour({0.80f, 0.90f, 0.88f, 0.9f});
    auto* script = eng::GameObject::create("GDPR_Script")->addComponent<GDPR_Script>();
    script->testDeviceHashedIds = testDevices;
}

// The maker's logo: a square frame with a crosshair and a centre mark, the name and "presents".
eng::GameObject* buildLogoScreen(eng::Transform& canvas) {
    constexpr glm::vec4 kBack{0.06f, 0.065f, 0.075f, 1.0f};
    constexpr glm::vec4 kInk{0.93f, 0.91f, 0.86f, 1.0f};
    eng::GameObject* screen = box("CompanyLogo", canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0}, kBack);
    eng::GameObject* emblem = box("Emblem", screen->transform(), AnchorPreset::Center, {0, -110}, {190, 190},
                                  {0.11f, 0.12f, 0.13f, 1.0f});
    eng::Transform& e = emblem->transform();
    // The stretched presets take their length from the emblem, so each bar gives only its
    // thickness and leaves the other extent 0.
    constexpr float kBar = 12.0f;
    box("FrameTop", e, AnchorPreset::StretchTop, {0, 0}, {0, kBar}, kAccent);
    box("FrameBottom", e, AnchorPreset::StretchBottom, {0, 0}, {0, kBar}, kAccent);
    box("FrameLeft", e, AnchorPreset::StretchLeft, {0, 0}, {kBar, 0}, kAccent);
    box("FrameRight", e, AnchorPreset::StretchRight, {0, 0}, {kBar, 0}, kAccent);
    // Each arm is 58 long and centred 50 from the middle, so it spans 21 to 79. That leaves 10 to
    // the centre mark, which ends at 11, and 4 to the frame, whose inner side is at 95 - 12 = 83.
    box("CrossLeft", e, AnchorPreset::Center, {-50, 0}, {58, 6}, kInk);
    box("CrossRight", e, AnchorPreset::Center, {50, 0}, {58, 6}, kInk);
    box("CrossUp", e, AnchorPreset::Center, {0, -50}, {6, 58}, kInk);
    box("CrossDown", e, AnchorPreset::Center, {0, 50}, {6, 58}, kInk);
    box("Mark", e, AnchorPreset::Center, {0, 0}, {22, 22}, kAccent);
    label({.name = "Maker",
           .parent = screen->transform(),
           .text = "IRONBARK  STUDIO",
           .fontSize = 64,
           .pos = {0, 60},
           .size = {1000, 80}})
        ->setColour(kInk);
    label({.name = "Presents",
           .parent = screen->transform(),
           .text = "presents",
           .fontSize = 28,
           .pos = {0, 118},
           .size = {600, 40}})
        ->setColour({0.60f, 0.60f, 0.58f, 1.0f});
    return screen;
}

// Builds the second splash screen and stores the parts that change at run time (text, bar, tap box
// and the screen itself) in splash, which must already exist.
void buildLoadingScreen(eng::Transform& canvas, LoadMainMenu& splash) {
    eng::GameObject* screen =
        box("GameLoading", canvas, AnchorPreset::StretchFull, {0, 0}, {0, 0}, glm::vec4(1));
    screen->getComponent<eng::Image>()->setSprite(landscape(kDawn));
    eng::Transform& s = screen->transform();
    shadowedLabel("Title", s, kGameTitle, 80, AnchorPreset::TopCenter, {0, 70}, {1200, 100}, kTitleInk);
    box("Rule", s, AnchorPreset::TopCenter, {0, 178}, {320, 4}, kAccent);

    // The bar and its label sit on a shaded strip, which keeps them readable over the bright horizon.
    eng::GameObject* strip = box("LoadingPanel", s, AnchorPreset::BottomCenter, {0, -36}, {860, 150},
                                 {0.02f, 0.04f, 0.03f, 0.45f});
    eng::Transform& p = strip->transform();
    splash.LoadingText = label({.name = "LoadingText",
                                .parent = p,
                                .text = "Loading 0",
                                .fontSize = 34,
                                .preset = AnchorPreset::TopCenter,
                                .pos = {0, 12},
                                .size = {600, 44}});
    splash.LoadingText->setColour(kTitleInk);
    eng::GameObject* back =
        box("LoadingBarBack", p, AnchorPreset::TopCenter, {0, 62}, {760, 30}, {0.03f, 0.04f, 0.03f, 0.8f});
    eng::GameObject* fill =
        box("LoadingBar", back->transform(), AnchorPreset::StretchFull, {0, 0}, {-8, -8}, kAccent);
    auto* bar = fill->getComponent<eng::Image>();
    bar->setFillMethod(eng::FillMethod::Horizontal);
    bar->setFillAmount(0.0f);
    splash.LoadingBar = bar;
    label({.name = "Hint",
           .parent = p,
           .text = "Preparing the hunting grounds",
           .fontSize = 24,
           .preset = AnchorPreset::TopCenter,
           .pos = {0, 104},
           .size = {800, 34}})
        ->setColour({0.92f, 0.88f, 0.78f, 0.85f});
    eng::GameObject* tap = box("TapToPlay", s, AnchorPreset::BottomCenter, {0, -60}, {320, 72}, kAccent);
    label({.name = "Label",
           .parent = tap->transform(),
           .text = "Tap To Play",
           .fontSize = 34,
           .preset = AnchorPreset::StretchFull});
    // Starts hidden because it shares the bottom centre of the screen with the loading strip.
    tap->setActive(false);
    splash.TapToPlay = tap;
    // The bar's seconds are spent on the main menu: its pictures on other cores, its glyphs
    // here, on the loading screen's first frame.
    warmMainMenuGlyphs(s);
    splash.gameLoading = screen;
    // The logo screen stays active, so it is the one visible when the scene starts.
    screen->setActive(false);
}

void buildSplash(eng::Scene&, std::any&) {
    eng::Transform& canvas = makeCanvas("SplashCanvas");
    // Created before the screens, since buildLoadingScreen writes into it.
    auto* splash = eng::GameObject::create("LoadMainMenu")->addComponent<LoadMainMenu>();
    splash->companyLogoDelayTime = 2.0f;
    splash->loadingTime = 5.0f;
    splash->compnayLogo = buildLogoScreen(canvas);
    buildLoadingScreen(canvas, *splash);
}

std::vector<std::string> consentTestDevices(const std::string& dataDir) {
    const std::string path = dataDir + "/consent_sim.json";
    const eng::ConsentSettingsResult settings = eng::loadConsentSettings(path);
    if (!settings.settings) {
        eng::log::error(eng::cat(settings.error, "; the consent request names no test device"));
        return {};
    }
    return settings.settings->testDeviceIds;
}

} // namespace

// Starts a worker for each picture nobody has begun, and returns without waiting. A repeated call,
// or one after a scene has painted its own, leaves the filled slots alone. A future from
// std::async blocks when its last copy goes, so at program end the static table waits for any
// painting still under way.
void paintBootPicturesAhead() {
    Landscapes& all = landscapes();
    const std::lock_guard<std::mutex> lock(all.mutex);
    for (std::size_t i = 0; i < std::size(kPalettes); ++i) {
        if (!all.byPalette[i].valid()) {
            all.byPalette[i] =
                std::async(std::launch::async, [i] { return paintLandscape(*kPalettes[i]); }).share();
        }
    }
}

// The consent settings are read here, once, and the scene's builder keeps its own copy of the
// device list. A later change to the file has no effect until the scenes are registered again.
void registerBootScenes(eng::SceneManager& scenes, const std::string& dataDir) {
    scenes.registerScene("Boot", buildBoot);
    scenes.registerScene("Consent", [devices = consentTestDevices(dataDir)](eng::Scene&, std::any&) {
        buildConsent(devices);
    });
    scenes.registerScene("Splash", buildSplash);
}

} // namespace game

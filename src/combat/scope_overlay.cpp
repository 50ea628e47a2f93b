#include "combat/scope_overlay.h"

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{220, 20, 20, 255};

Rgba reticlePixel(float x, float y, float pixel) {
    // x, y in [-1, 1] from the centre; pixel = the width of one texel in those units.
    const float r = std::sqrt(x * x + y * y);
    if (r > 0.96f) {
        return kBlack;
    }
    if (r > 0.93f) {
        return Rgba{10, 10, 10, 200}; // the rim shades the edge of the view
    }
    if (r < 4.0f * pixel) {
        return kRed;
    }
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);
    const bool thin = ax < 1.0f * pixel || ay < 1.0f * pixel;
    const bool post = (ax < 5.0f * pixel && ay > 0.45f) || (ay < 5.0f * pixel && ax > 0.45f);
    if (post || thin) {
        return Rgba{0, 0, 0, 235};
    }
    return kClear;
}

eng::UiRect* addImage(eng::Transform& parent, const char* name, const glm::vec4& colour) {
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    auto* rect = go->addComponent<eng::UiRect>();
    auto* image = go->addComponent<eng::Image>(colour);
    image->setRaycastTarget(false);
    return rect;
}

} // namespace

std::shared_ptr<eng::TextureData> makeScopeReticleTexture(int size) {
    size = std::max(size, 16);
    auto tex = std::make_shared<eng::TextureData>();
    tex->width = size;
    tex->height = size;
    tex->rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    const float pixel = 2.0f / static_cast<float>(size);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const float x = (static_cast<float>(i) + 0.5f) * pixel - 1.0f;
            const float y = (static_cast<float>(j) + 0.5f) * pixel - 1.0f;
            const Rgba p = reticlePixel(x, y, pixel);
            std::uint8_t* out = &tex->rgba[(static_cast<std::size_t>(j) * static_cast<std::size_t>(size) +
                                            static_cast<std::size_t>(i)) *
                                           4];
            out[0] = p.r;
            out[1] = p.g;
            out[2] = p.b;
            out[3] = p.a;
        }
    }
    tex->revision = 1;
    return tex;
}

ScopeOverlay* ScopeOverlay::build(int sortOrder) {
    eng::GameObject* root = eng::GameObject::create("ScopeOverlay");
    // The mask belongs to the view, not to the controls: it covers the whole screen (under a banner
    // too), so its lens stays centred on the point the rifle aims at and no unzoomed view shows beside it.
    root->addComponent<eng::Canvas>(sortOrder)->setKeepsClearOfReservedBands(false);
    auto* overlay = root->addComponent<ScopeOverlay>();

    eng::UiRect* lensRect = addImage(root->transform(), "Lens", glm::vec4(1.0f));
    lensRect->setAnchor(eng::AnchorPreset::Center);
    auto* lensImage = lensRect->gameObject().getComponent<eng::Image>();
    lensImage->setSprite(makeScopeReticleTexture());
    // The lens is clear but for its rim and reticle: the view inside is not painted over again.
    lensImage->setSkipsClearTiles(true);
    overlay->lens = lensRect;

    eng::UiRect* left = addImage(root->transform(), "MaskLeft", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    left->setAnchor(eng::AnchorPreset::StretchLeft);
    overlay->leftMask = left;
    eng::UiRect* right = addImage(root->transform(), "MaskRight", glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    right->setAnchor(eng::AnchorPreset::StretchRight);
    overlay->rightMask = right;

    overlay->fit();
    root->setActive(false);
    return overlay;
}

void ScopeOverlay::fit() {
    const auto* canvas = getComponent<eng::Canvas>();
    const glm::vec2 size = canvas ? canvas->size() : eng::Canvas::kReferenceResolution;
    const float side = size.y;
    // A pixel of overlap so no seam shows between the lens and the masks.
    const float mask = std::max(0.0f, (size.x - side) * 0.5f) + 1.0f;
    if (eng::UiRect* l = lens.get()) {
        l->setAnchoredPosition(glm::vec2(0.0f));
        l->setSizeDelta(glm::vec2(side, side));
    }
    if (eng::UiRect* l = leftMask.get()) {
        l->setAnchoredPosition(glm::vec2(0.0f));
        l->setSizeDelta(glm::vec2(mask, 0.0f));
    }
    if (eng::UiRect* r = rightMask.get()) {
        r->setAnchoredPosition(glm::vec2(0.0f));
        r->setSizeDelta(glm::vec2(mask, 0.0f));
    }
    if (eng::Camera* camera = view.get(); camera && isActiveAndEnabled()) {
        const float share = std::min(1.0f, side / std::max(size.x, 1.0f));
        camera->visibleRect = {(1.0f - share) * 0.5f, 0.0f, share, 1.0f};
    }
}

void ScopeOverlay::onEnable() {
    fit();
}

void ScopeOverlay::lateUpdate() {
    fit();
}

void ScopeOverlay::onDisable() {
    if (eng::Camera* camera = view.get()) {
        camera->visibleRect = {0.0f, 0.0f, 1.0f, 1.0f};
    }
}

} // namespace game

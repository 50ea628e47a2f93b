/*
 * Puts a level badge on screen and opens a picture popup when the badge is clicked. start() counts
 * the level, copies the badge template and binds its button to showPopup(), which fills a popup
 * copy with the texture from loadSpriteResource() and binds that copy's closing button.
 * makeTrophy() computes the texture pixel by pixel on the first request, and it is then kept for
 * the life of the program.
 */
#include "game/achievement_records.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace game {
namespace {

// A trophy cup on a round medallion: drawn by distance fields so the edges come out smooth.
std::shared_ptr<const eng::TextureData> makeTrophy() {
    auto tex = std::make_shared<eng::TextureData>();
    constexpr int kSize = 128;
    tex->width = kSize;
    tex->height = kSize;
    tex->rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    tex->revision = 1;
    const glm::vec3 gold{0.98f, 0.78f, 0.22f};
    const glm::vec3 shade{0.72f, 0.5f, 0.1f};
    const glm::vec3 disc{0.12f, 0.2f, 0.16f};
    const glm::vec3 rim{0.86f, 0.66f, 0.2f};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres map to -1..1 on both axes: x = 0 gives 0.5 / 64 - 1 = -0.992 and x =
            // 127 gives 0.992. The divisor is half of kSize, so the two must change together.
            const glm::vec2 p =
                (glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) / 64.0f - 1.0f;
            const float r = glm::length(p);
            glm::vec3 colour = disc * (1.0f - 0.3f * r);
            // One pixel is 1/64 wide here, so the rim fades out over the last pixel: r = 0.99
            // gives 0.64, and r of 1 or more gives 0.
            float alpha = std::clamp((1.0f - r) * 64.0f, 0.0f, 1.0f);
            if (r > 0.88f) {
                colour = rim;
            }
            // Cup: a bowl (lower half of an ellipse) on a stem and a base; two handles.
            const glm::vec2 bowl = (p - glm::vec2(0.0f, -0.28f)) / glm::vec2(0.42f, 0.38f);
            const bool inBowl = glm::length(bowl) < 1.0f && p.y > -0.42f;
            // The bowl reaches down to -0.28 + 0.38 = 0.10, so a stem starting at 0.05 overlaps it
            // without a gap.
            const bool stem = std::abs(p.x) < 0.07f && p.y > 0.05f && p.y < 0.38f;
            const bool base = std::abs(p.x) < 0.28f && p.y > 0.38f && p.y < 0.5f;
            // Taking the absolute x mirrors one ring into both handles.
            const float handle = glm::length((glm::vec2(std::abs(p.x), p.y) - glm::vec2(0.42f, -0.2f)));
            const bool inHandle = handle < 0.16f && handle > 0.08f && std::abs(p.x) > 0.38f;
            if (inBowl || stem || base || inHandle) {
                // Brighter towards the left: x = 0 gives 0.65, and from about x = 0.19 rightwards
                // it stays at 0.5.
                const float light = 0.5f + 0.5f * std::clamp(-p.x * 1.6f + 0.3f, 0.0f, 1.0f);
                colour = glm::mix(shade, gold, light);
            }
            const std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
            tex->rgba[i + 0] = static_cast<std::uint8_t>(std::clamp(colour.r, 0.0f, 1.0f) * 255.0f);
            tex->rgba[i + 1] = static_cast<std::uint8_t>(std::clamp(colour.g, 0.0f, 1.0f) * 255.0f);
            tex->rgba[i + 2] = static_cast<std::uint8_t>(std::clamp(colour.b, 0.0f, 1.0f) * 255.0f);
            tex->rgba[i + 3] = static_cast<std::uint8_t>(alpha * 255.0f);
        }
    }
    return tex;
}

// The first T on a descendant of root (root itself excluded: a popup's backdrop is an image too).
template <class T>
T* inChildren(eng::GameObject& root) {
    for (int i = 0; i < root.transform().childCount(); ++i) {
        if (T* found = root.transform().child(i)->gameObject().getComponentInChildren<T>(true)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

std::shared_ptr<const eng::TextureData> loadSpriteResource(std::string_view name) {
    if (name == "Level1") {
        static const std::shared_ptr<const eng::TextureData> trophy = makeTrophy();
        return trophy;
    }
    eng::log::error(eng::cat("sprite resource \"", name, "\" does not exist"));
    return nullptr;
}

void AchievementRecords::start() {
    // Counted before the template is tried, so an empty template still advances the level. A scene
    // value of 2 makes the label read "Level 3 Complete".
    ++currentLevel;
    eng::GameObject* badge = levelCompleteButtonTemplate.instantiateUnder(transform());
    if (!badge) {
        return;
    }
    m_badge = badge;
    if (auto* caption = badge->getComponentInChildren<eng::Text>(true)) {
        caption->setText("Level " + std::to_string(currentLevel) + " Complete");
    }
    if (auto* button = badge->getComponentInChildren<eng::Button>(true)) {
        button->onClick.addListener(eng::whileAlive(this, &AchievementRecords::showPopup));
    }
}

void AchievementRecords::showPopup() {
    eng::GameObject* popup = popupTemplate.instantiateUnder(transform());
    if (!popup) {
        return;
    }
    m_popup = popup;
    if (auto* picture = inChildren<eng::Image>(*popup)) {
        picture->setSprite(loadSpriteResource("Level1"));
    }
    if (auto* close = inChildren<eng::Button>(*popup)) {
        // Captures a reference to this very copy instead of reading m_popup, which a further click
        // on the badge points at a newer popup.
        close->onClick.addListener([copy = eng::Ref<eng::GameObject>(popup)] {
            if (eng::GameObject* go = copy.get()) {
                eng::destroy(go);
            }
        });
    }
}

} // namespace game

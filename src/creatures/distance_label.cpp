#include "creatures/distance_label.h"

#include "engine/core/game_object.h"
#include "engine/render/text_3d.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace game {

namespace {

// Upper bound of each band (inclusive) and its scale; a scale of 0 keeps the label's last scale.
struct ScaleBand {
    float upTo;
    float scale;
};
constexpr std::array<ScaleBand, 19> kScaleBands{{
    {50.0f, 1.0f},   {100.0f, 2.0f},  {150.0f, 3.0f},  {200.0f, 4.0f},   {250.0f, 5.0f},
    {300.0f, 6.0f},  {350.0f, 7.0f},  {400.0f, 8.0f},  {450.0f, 9.0f},   {500.0f, 10.0f},
    {550.0f, 11.0f}, {600.0f, 12.0f}, {650.0f, 13.0f}, {700.0f, 14.0f},  {800.0f, 0.0f},
    {850.0f, 15.0f}, {900.0f, 16.0f}, {950.0f, 17.0f}, {1000.0f, 18.0f},
}};

} // namespace

std::string distanceLabelText(float distance) {
    if (!(distance >= 0.0f) || !std::isfinite(distance)) {
        return "(0)";
    }
    // Integral part only: the label never rounds a 99.9-unit shot up to 100. Capped so that the
    // conversion stays in range.
    char text[32];
    std::snprintf(text, sizeof text, "(%lld)", static_cast<long long>(std::fmin(distance, 1.0e15f)));
    return text;
}

std::optional<float> distanceLabelScale(float distance) {
    for (const ScaleBand& band : kScaleBands) {
        if (distance <= band.upTo) {
            return band.scale > 0.0f ? std::optional<float>(band.scale) : std::nullopt;
        }
    }
    return std::nullopt;
}

void updateDistanceLabel(eng::Text3D* label, const eng::Transform& player, float distance) {
    if (!label) {
        return;
    }
    std::string text = distanceLabelText(distance);
    if (label->text != text) {
        label->text = std::move(text);
    }
    eng::Transform& self = label->transform();
    if (eng::Transform* pivot = self.parent()) {
        pivot->lookAt(player);
    }
    // Only a change of band touches the transform, so a steady label moves nothing under it.
    if (const std::optional<float> scale = distanceLabelScale(distance);
        scale && self.localScale() != glm::vec3(*scale)) {
        self.setLocalScale(glm::vec3(*scale));
    }
}

} // namespace game

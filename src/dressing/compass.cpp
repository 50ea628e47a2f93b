#include "dressing/compass.h"

#include "engine/core/transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

#include <cmath>

namespace game {

float Compass::headingOf(const glm::vec3& forward) {
    const glm::vec2 flat(forward.x, forward.z);
    if (glm::dot(flat, flat) < 1e-12f) {
        return 0.0f;
    }
    // +X is right of +Z in our left-handed frame, so atan2(x, z) grows clockwise seen from above.
    float degrees = glm::degrees(std::atan2(flat.x, flat.y));
    if (degrees < 0.0f) {
        degrees += 360.0f;
    }
    return degrees >= 360.0f ? 0.0f : degrees;
}

int Compass::roundToFive(float degrees) {
    // nearbyint rounds halves to even under the default rounding mode, which nobody here changes.
    return static_cast<int>(std::nearbyint(degrees / 5.0f)) * 5;
}

std::string Compass::label(int roundedHeading) {
    switch (roundedHeading) {
        case 0:
        case 360:
            return "N";
        case 45:
            return "NE";
        case 90:
            return "E";
        case 135:
            return "SE";
        case 180:
            return "S";
        case 225:
            return "SW";
        case 270:
            return "W";
        default:
            return std::to_string(roundedHeading);
    }
}

void Compass::start() {
    // The letters of the rose, ready before the player first turns to them (the numbers always are).
    if (eng::Text* text = CompassDirectionText.get()) {
        text->setUpcomingText("NESW");
    }
}

void Compass::update() {
    const eng::Transform* player = Player.get();
    if (!player) {
        return;
    }
    if (eng::Image* strip = CompassImage.get()) {
        const float x = player->localEulerAngles().y / 360.0f;
        strip->setSprite(strip->sprite(), {x, 0.0f, x + 1.0f, 1.0f});
    }
    if (eng::Text* text = CompassDirectionText.get()) {
        text->setText(label(roundToFive(headingOf(player->forward()))));
    }
}

} // namespace game

// Compass: the HUD's heading strip and label. Every frame it scrolls a horizontally repeating strip
// texture one full texture width per turn of the player, and writes the heading rounded to a multiple
// of five: the cardinal and intercardinal names where the rounded heading has one, else its number.
//
// Reads only the player's transform and writes only its two UI fields; unset fields are skipped.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {
class Image;
class Text;
class Transform;
} // namespace eng

namespace game {

class Compass : public eng::Component {
public:
    eng::Ref<eng::Transform> Player;
    eng::Ref<eng::Image> CompassImage; // its sprite repeats horizontally; one width covers 360 degrees
    eng::Ref<eng::Text> CompassDirectionText;

    // The compass rose bearing of a flat direction, in degrees [0, 360) clockwise from +Z (north); a
    // direction with no horizontal part reads 0.
    static float headingOf(const glm::vec3& forward);
    // The multiple of 5 nearest to degrees; an exact half goes to the even count of fives (12.5 -> 10).
    static int roundToFive(float degrees);
    // "N", "NE", "E", "SE", "S", "SW", "W" for 0, 45, 90, 135, 180, 225, 270 and 360, else the number.
    static std::string label(int roundedHeading);

protected:
    void start() override;
    void update() override;
};

} // namespace game

// The sound of a mission's world: wind, birds, insects, rain and the pond, mixed by the map's
// environment and the weather the player chose.
//
// buildAmbience makes an "Ambience" object of looping beds heard everywhere (wind, birds, insects,
// rain) and a positional stream at the water. Its MissionAmbience component reads the saved "Env" and
// "Weather" when the mission starts and sets the beds: snow is windy and nearly birdless, the forest
// full of birds, the desert dry wind and cicadas, night brings crickets in place of birds, and rain
// its own bed. Call inside a mission scene builder.
#pragma once

#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <string>

namespace game {

struct AmbienceMix {
    float wind = 0.0f, birds = 0.0f, insects = 0.0f, rain = 0.0f;
};
// The bed levels for an environment ("Snow", "Forest", "Desert", anything else: open country) and a
// weather ("Sunny", "Night", "Rainy", anything else: the scene's own day).
AmbienceMix ambienceFor(const std::string& env, const std::string& weather);

class MissionAmbience : public eng::Component {
protected:
    void start() override;
};

void buildAmbience(const glm::vec3& waterPosition);

} // namespace game

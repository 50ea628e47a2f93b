// WeatherLook: what the chosen environment and weather add to a mission's look, on top of the
// mission's own weather values (the sky's "_Exposure" and the sun's intensity, which it never
// touches).
//
//   Sunny  a few fair-weather clouds, a light haze towards the horizon.
//   Night  stars and a moon, a blue-grey moonlight strong enough to hunt by, a moonlit ambient and
//          night glow in the sky, dark blue fog, and a torch on the rifle (a spot light that follows
//          the main camera).
//   Rainy  overcast sky hiding the sun, grey fog, rain streaks round the camera (the mission's ambience
//          plays their sound), and ground that gets wetter (darker, with a sheen) over the first half
//          minute.
// The environment tints the haze and the wind: cold and still in the snow (with flakes that drift down
// and settle, thicker when the weather is rainy), warm and dusty in the desert, fresh in the forest.
//
// It reads the saved weather and environment in start(); main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <functional>
#include <string>

namespace eng {
class GameObject;
class Light;
class ParticleEffect;
} // namespace eng

namespace game {

class WeatherLook : public eng::Component {
public:
    // Set before start, or read from saved progress when empty.
    std::string weather;
    std::string environment;
    // The height of the ground (or water) at (x, z), where falling snow settles; may be empty.
    std::function<float(float x, float z)> groundHeight;

    // For tests: what was made.
    eng::Light* moonlight() const;
    eng::Light* rifleLight() const;
    eng::ParticleEffect* rain() const; // rain, or the falling snow

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;

private:
    void applyEnvironment();
    void applyNight();
    void applyRain();

    eng::Ref<eng::Light> m_moon;
    eng::Ref<eng::Light> m_torch;
    eng::Ref<eng::ParticleEffect> m_rain;
    float m_wetFrom = -1.0f; // time the rain started; < 0 while it does not rain
};

} // namespace game

// Light: a directional light (sun, moon) shining along its object's forward axis, or a spot light (a
// torch on a rifle) at its object's position, along its forward, reaching `range` metres within a cone
// of `spotAngle` degrees.
//
// The first active-and-enabled directional light is the sun: it casts the shadows when the quality
// preset has them. Up to kMaxLights directional lights and one spot light (the first) shade a frame;
// later ones are ignored. Intensity 0 turns a light off
// without disabling it (night weather does that). Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

enum class LightKind { Directional, Spot };

class Light : public Component {
public:
    static constexpr int kMaxLights = 4;

    Light() = default;
    explicit Light(const glm::vec3& colour, float intensity = 1.0f) : colour(colour), intensity(intensity) {}

    glm::vec3 colour{1.0f, 0.96f, 0.9f};
    float intensity = 1.0f; // >= 0; 1 is a clear midday sun
    bool shadows = true;    // only the sun's counts
    LightKind kind = LightKind::Directional;
    float range = 40.0f;     // spot: metres, > 0
    float spotAngle = 30.0f; // spot: full cone angle in degrees, in (0, 180)

    // The direction the light travels (its object's forward), unit length.
    glm::vec3 direction() const;

    static const std::vector<Ref<Light>>& all();
    // The first active-and-enabled directional light, or null.
    static Light* sun();

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace eng

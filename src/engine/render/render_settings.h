// RenderSettings: the lighting environment of the current scene — the sky material, the ambient light
// and the fog.
//
// One process-wide record that scene builders fill in and game code changes at run time (weather sets
// the sky's "_Exposure"). The RenderSystem resets it to the defaults when a scene unloads, so a scene
// never inherits the previous one's night or fog. Main thread only.
#pragma once

#include "engine/render/material.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::Linear;
    glm::vec3 colour{0.62f, 0.68f, 0.74f};
    float start = 60.0f;   // linear: metres from the camera where fog begins
    float end = 400.0f;    // linear: where it is complete
    float density = 0.01f; // exponential modes, per metre
};

class RenderSettings {
public:
    // The sky drawn behind everything by cameras that clear to the sky (a ShaderKind::Sky material).
    // Never null while the settings are in their reset state; a scene may set its own.
    std::shared_ptr<Material> skybox;
    glm::vec3 ambientColour{0.4f, 0.44f, 0.52f};
    float ambientIntensity = 1.0f;
    // When on, the ambient light follows the sky's "_Exposure" (down to a floor), so a dark night sky
    // also darkens the shadows.
    bool ambientFollowsSky = true;
    FogSettings fog;

    // The settings in force.
    static RenderSettings& active();
    // Puts everything back to the defaults, with a fresh default sky material.
    static void reset();
    static std::shared_ptr<Material> makeDefaultSky();
};

} // namespace eng

// RenderSettings: the lighting environment of the current scene — the sky material, the ambient light
// and the fog.
//
// One process-wide record that scene builders fill in and game code changes at run time (weather sets
// the sky's "_Exposure"). The sky material also reads "_CloudCover", "_CloudDarkness" and "_Stars"
// (0..1), "_CloudSpeed" (m/s), the vector "_MoonDir" (direction towards the moon, w its disc size,
// 0 = none) and the vector "_NightGlow" (a colour added after the exposure). The RenderSystem resets it to
// the defaults when a scene unloads, so a scene never inherits the previous one's night or fog. Main thread
// only.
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
    // The wind that bends foliage (ShaderKind::Foliage): the tips' lean in metres along x and z, how much
    // gusts rock it (0 steady .. 1 wild), and how much leaves flutter (0 .. 1).
    glm::vec2 wind{0.35f, 0.12f};
    float windGusts = 0.6f;
    float windFlutter = 1.0f;
    // Weather on the ground: how much cloud hides the sun (0 clear .. 1 overcast; dims its direct light
    // and its glint on water) and how wet surfaces are (0 dry .. 1 soaked; darker, with a sheen).
    float sunOcclusion = 0.0f;
    float wetness = 0.0f;

    // The settings in force.
    static RenderSettings& active();
    // Puts everything back to the defaults, with a fresh default sky material.
    static void reset();
    static std::shared_ptr<Material> makeDefaultSky();
};

} // namespace eng

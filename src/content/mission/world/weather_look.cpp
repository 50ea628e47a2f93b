/*
 * Sets the global render settings, sky material, lights and particles for a mission's environment
 * and weather. The work happens once in start(): the environment writes a complete daytime look,
 * then night or rain writes over part of it, so the order of the two decides the result. After
 * that, update() only raises the ground's wetness while it rains, and lateUpdate() only moves the
 * torch. The settings are shared by the whole renderer, while the moon, torch and particles hang
 * under this object's transform.
 */
#include "content/mission/world/weather_look.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_settings.h"
#include "game/saved_progress.h"

#include <algorithm>

namespace game {

// Null unless the night look was applied.
eng::Light* WeatherLook::moonlight() const {
    return m_moon.get();
}
eng::Light* WeatherLook::rifleLight() const {
    return m_torch.get();
}
eng::ParticleEffect* WeatherLook::rain() const {
    return m_rain.get();
}

void WeatherLook::start() {
    // Both strings must be settled before applyEnvironment(), because the snowfall reads the
    // weather too. A value set beforehand wins over the saved one.
    if (weather.empty()) {
        weather = progress::read(progress::kWeather);
    }
    if (environment.empty()) {
        environment = progress::read(progress::kEnv);
    }
    applyEnvironment();
    // Any weather other than these two keeps the environment's look as it is.
    if (weather == "Night") {
        applyNight();
    } else if (weather == "Rainy") {
        applyRain();
    }
}

void WeatherLook::applyEnvironment() {
    eng::RenderSettings& rs = eng::RenderSettings::active();
    rs.fog.enabled = true;
    rs.fog.mode = eng::FogMode::Linear;
    rs.fog.start = 90.0f;
    rs.fog.end = 520.0f;
    // These colours and the fog range above stand for any environment that is neither snow nor
    // desert.
    glm::vec3 zenith(0.24f, 0.46f, 0.82f), horizon(0.7f, 0.8f, 0.9f);
    if (environment == "Snow") {
        zenith = {0.36f, 0.5f, 0.72f};
        horizon = {0.82f, 0.86f, 0.92f};
        rs.wind = {0.12f, 0.05f};
        rs.windGusts = 0.3f;
        rs.ambientColour = {0.5f, 0.55f, 0.64f};
        rs.fog.start = 60.0f;
        rs.fog.end = 380.0f;
        // Snow falls, heavier in bad weather, and settles on the ground (or melts into the water).
        eng::GameObject* flakes = eng::GameObject::create("Snowfall", &transform());
        auto* fx = flakes->addComponent<eng::ParticleEffect>(eng::ParticlePreset::Snow);
        fx->emissionScale = weather == "Rainy" ? 1.4f : 1.0f;
        fx->groundHeight = groundHeight;
        // Filling m_rain here makes applyRain() skip its streaks, so rainy weather in the snow
        // gives thicker flakes instead.
        m_rain = fx;
    } else if (environment == "Desert") {
        zenith = {0.3f, 0.5f, 0.8f};
        horizon = {0.86f, 0.8f, 0.68f};
        rs.wind = {0.28f, 0.1f};
        rs.ambientColour = {0.5f, 0.46f, 0.42f};
    } else {
        rs.ambientColour = {0.4f, 0.45f, 0.5f};
    }
    // Fog takes the horizon's colour so that distant ground fades into the sky behind it. Night
    // and rain replace it afterwards.
    rs.fog.colour = horizon;
    if (const auto& sky = rs.skybox) {
        sky->setColour({zenith, 1.0f});
        sky->setVector("_HorizonColor", {horizon, 1.0f});
        sky->setVector("_GroundColor", {horizon * 0.7f, 1.0f});
        sky->setFloat("_CloudCover", environment == "Desert" ? 0.18f : 0.4f);
        sky->setFloat("_CloudSpeed", 5.0f);
    }
}

void WeatherLook::applyNight() {
    eng::RenderSettings& rs = eng::RenderSettings::active();
    // The sun is out and the sky's exposure is low; the moon and the night sky's own glow take over.
    rs.ambientFollowsSky = false;
    rs.ambientColour = {0.2f, 0.25f, 0.36f};
    rs.ambientIntensity = 1.0f;
    rs.fog.colour = {0.05f, 0.07f, 0.12f};
    rs.fog.start = 40.0f;
    rs.fog.end = 260.0f;
    const glm::vec3 moonDir = glm::normalize(glm::vec3(-0.4f, 0.55f, 0.6f));
    if (const auto& sky = rs.skybox) {
        sky->setFloat("_Stars", 1.0f);
        sky->setFloat("_CloudDarkness", 0.85f);
        sky->setFloat("_CloudCover", 0.3f);
        // The sky and the light below share moonDir, negated for the light, so change the
        // direction in one place.
        sky->setVector("_MoonDir", {moonDir, 0.0009f});
        sky->setVector("_NightGlow", {0.04f, 0.06f, 0.11f, 0.0f});
    }
    eng::GameObject* moon = eng::GameObject::create("Moonlight", &transform());
    moon->transform().lookAt(-moonDir);
    auto* light = moon->addComponent<eng::Light>(glm::vec3(0.55f, 0.64f, 0.85f), 0.65f);
    light->shadows = false;
    m_moon = light;
    // The rifle's torch rides with the main camera (see lateUpdate).
    eng::GameObject* torch = eng::GameObject::create("RifleLight", &transform());
    auto* spot = torch->addComponent<eng::Light>(glm::vec3(1.0f, 0.93f, 0.8f), 2.2f);
    spot->kind = eng::LightKind::Spot;
    spot->range = 90.0f;
    spot->spotAngle = 26.0f;
    spot->shadows = false;
    m_torch = spot;
}

void WeatherLook::applyRain() {
    eng::RenderSettings& rs = eng::RenderSettings::active();
    rs.sunOcclusion = 0.85f;
    rs.ambientColour = {0.42f, 0.45f, 0.5f};
    rs.fog.colour = {0.5f, 0.53f, 0.57f};
    rs.fog.start = 25.0f;
    rs.fog.end = 280.0f;
    rs.wind = {0.5f, 0.25f};
    rs.windGusts = 0.9f;
    if (const auto& sky = rs.skybox) {
        sky->setColour({0.42f, 0.45f, 0.5f, 1.0f});
        sky->setVector("_HorizonColor", {0.6f, 0.62f, 0.66f, 1.0f});
        sky->setFloat("_CloudCover", 0.97f);
        sky->setFloat("_CloudDarkness", 0.75f);
        sky->setFloat("_CloudSpeed", 14.0f);
    }
    if (!m_rain) {
        eng::GameObject* rain = eng::GameObject::create("Rain", &transform());
        m_rain = rain->addComponent<eng::ParticleEffect>(eng::ParticlePreset::Rain);
    }
    // A start time of zero or more is what switches on the wetting in update().
    m_wetFrom = static_cast<float>(eng::Time::time());
    rs.wetness = 0.35f;
}

void WeatherLook::update() {
    if (m_wetFrom >= 0.0f) {
        const float soaked = (static_cast<float>(eng::Time::time()) - m_wetFrom) / 30.0f;
        // Wetness climbs by 1/30 a second from 0.35: after 6 seconds it is 0.55, and after 19.5 it
        // reaches the cap of 1.
        eng::RenderSettings::active().wetness = std::clamp(0.35f + soaked, 0.35f, 1.0f);
    }
}

void WeatherLook::lateUpdate() {
    eng::Light* torch = m_torch.get();
    const eng::Camera* camera = eng::Camera::main();
    // There is no torch outside the night look, and without a main camera the torch keeps its last
    // pose.
    if (!torch || !camera) {
        return;
    }
    // Slightly below and right of the eye, as a torch clamped under the barrel.
    const eng::Transform& eye = camera->transform();
    // The offsets run along the camera's own axes, so the torch keeps its place in the view when
    // the camera turns or tilts.
    torch->transform().setPosition(eye.position() + eye.right() * 0.15f - eye.up() * 0.12f);
    torch->transform().setRotation(eye.rotation());
}

} // namespace game

/*
 * Holds one settings record, built on the first call to active() and overwritten in place by
 * reset(). References from active() therefore stay good across a reset, while the skybox pointer
 * inside is replaced.
 */
#include "engine/render/render_settings.h"

namespace eng {
namespace {

RenderSettings makeDefaults() {
    RenderSettings settings;
    settings.skybox = RenderSettings::makeDefaultSky();
    return settings;
}

} // namespace

RenderSettings& RenderSettings::active() {
    static RenderSettings settings = makeDefaults();
    return settings;
}

void RenderSettings::reset() {
    active() = makeDefaults();
}

// Makes a new material on each call, so changes to one scene's default sky do not carry over to
// the next.
std::shared_ptr<Material> RenderSettings::makeDefaultSky() {
    auto sky = Material::create(ShaderKind::Sky, glm::vec4(0.22f, 0.45f, 0.85f, 1.0f));
    sky->name = "Default Sky";
    sky->setFloat("_Exposure", 1.0f);
    sky->setVector("_HorizonColor", glm::vec4(0.72f, 0.82f, 0.95f, 1.0f));
    sky->setVector("_GroundColor", glm::vec4(0.38f, 0.36f, 0.33f, 1.0f));
    return sky;
}

} // namespace eng

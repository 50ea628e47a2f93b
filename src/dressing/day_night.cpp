/*
 * Pushes three public values into the active sky material and two lights each frame, looking the
 * skybox up again every time.
 */
#include "dressing/day_night.h"

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace game {

eng::Ref<DayNight> DayNight::instance;

void DayNight::start() {
    // Only an empty slot is claimed, so a later component does not replace the first.
    if (!instance.get()) {
        instance = this;
    }
}

void DayNight::update() {
    if (const auto& sky = eng::RenderSettings::active().skybox) {
        sky->setFloat("_Exposure", Skybox_eValue);
    }
    if (eng::Light* sun = Sun.get()) {
        sun->intensity = SunValue;
    }
    if (eng::Light* light = DirectionalLight.get()) {
        light->intensity = DLValue;
    }
}

} // namespace game

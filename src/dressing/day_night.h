// DayNight: drives the sky and the two scene lights from three values the scene supplies (fixed, or
// animated by whoever owns the scene's time of day). Every frame it writes the sky material's
// "_Exposure" and the two lights' intensities, so in a scene that has one it overrides the weather's
// light set-up done at level start. The first DayNight that becomes active is DayNight::instance.
//
// The sky material is RenderSettings' skybox of the running scene; unset lights are skipped.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace eng {
class Light;
}

namespace game {

class DayNight : public eng::Component {
public:
    static eng::Ref<DayNight> instance;

    eng::Ref<eng::Light> Sun;
    eng::Ref<eng::Light> DirectionalLight;
    float SunValue = 1.0f;      // intensity of Sun
    float DLValue = 1.0f;       // intensity of DirectionalLight
    float Skybox_eValue = 1.0f; // the sky's exposure

protected:
    void start() override;
    void update() override;
};

} // namespace game

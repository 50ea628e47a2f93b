#include "engine/render/light.h"

#include "engine/core/transform.h"
#include "engine/render/render_registry_internal.h"

namespace eng {

glm::vec3 Light::direction() const {
    return transform().forward();
}
const std::vector<Ref<Light>>& Light::all() {
    return RenderRegistry<Light>::list();
}
Light* Light::sun() {
    const auto& lights = all();
    return lights.empty() ? nullptr : lights.front().get();
}
void Light::onEnable() {
    RenderRegistry<Light>::add(this);
}
void Light::onDisable() {
    RenderRegistry<Light>::remove(this);
}

} // namespace eng

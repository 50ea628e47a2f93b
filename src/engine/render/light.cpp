/*
 * Lists lights in a shared RenderRegistry from onEnable until onDisable, and finds the sun among
 * them.
 */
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
    // The first directional light in the list wins; empty refs are skipped, and null means there
    // is none.
    for (const Ref<Light>& ref : all()) {
        if (Light* light = ref.get(); light && light->kind == LightKind::Directional) {
            return light;
        }
    }
    return nullptr;
}
void Light::onEnable() {
    RenderRegistry<Light>::add(this);
}
void Light::onDisable() {
    RenderRegistry<Light>::remove(this);
}

} // namespace eng

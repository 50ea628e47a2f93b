/*
 * Scrolls a texture by adding to the offset stored in the material, so the running total lives
 * there and this component keeps no state.
 */
#include "dressing/water_motion.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"

namespace game {

void WaterMotion::update() {
    const eng::MeshRenderer* renderer = gameObject().getComponent<eng::MeshRenderer>();
    eng::Material* material = renderer ? renderer->material().get() : nullptr;
    if (!material) {
        return;
    }
    material->setMainTextureOffset(material->mainTextureOffset() + glm::vec2(motionSpeed));
}

} // namespace game

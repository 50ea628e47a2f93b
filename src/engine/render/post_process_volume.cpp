/*
 * Adds the component's effect to the RenderSystem on enable and removes it by pointer on disable.
 * onEnable skips a null effect, which addPostEffect asserts against.
 */
#include "engine/render/post_process_volume.h"

#include "engine/core/engine.h"
#include "engine/render/render_system.h"

namespace eng {

void PostProcessVolume::onEnable() {
    if (RenderSystem* render = Engine::current().system<RenderSystem>(); render && m_effect) {
        render->addPostEffect(m_effect);
    }
}

void PostProcessVolume::onDisable() {
    if (RenderSystem* render = Engine::current().system<RenderSystem>()) {
        render->removePostEffect(m_effect.get());
    }
}

} // namespace eng

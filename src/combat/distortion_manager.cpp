/*
 * Collects distortion emitters and issues their draws into whatever target the post context has
 * current. DistortionEffect adds itself in onEnable and takes itself out in onDisable;
 * PopulateCommandBuffer then walks the list, pairing each emitter's mesh with the shared emitter
 * shader and its own uniforms.
 */
#include "combat/distortion_manager.h"

#include "combat/distortion_effect.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_effect.h"

#include <algorithm>

namespace game {

DistortionManager& DistortionManager::Instance() {
    static DistortionManager manager;
    return manager;
}

void DistortionManager::Register(DistortionEffect& distortionEffect) {
    _distortionEffects.emplace_back(&distortionEffect);
}

void DistortionManager::Deregister(DistortionEffect& distortionEffect) {
    // Handles are matched by the object they resolve to, so one whose emitter is gone yields null
    // and cannot match.
    const auto it =
        std::find_if(_distortionEffects.begin(), _distortionEffects.end(),
                     [&](const eng::Ref<DistortionEffect>& e) { return e.get() == &distortionEffect; });
    if (it != _distortionEffects.end()) {
        _distortionEffects.erase(it);
    }
}

void DistortionManager::PopulateCommandBuffer(eng::PostContext& commandBuffer) {
    // Emitters of an unloaded scene are gone without having said so.
    std::erase_if(_distortionEffects, [](const eng::Ref<DistortionEffect>& e) { return !e.get(); });
    const eng::PostTarget depth = commandBuffer.depth();
    const eng::PostTarget target = commandBuffer.currentTarget();
    // The shader divides gl_FragCoord by this size to find its depth sample: in a target 960 wide,
    // x = 480 reads the depth at 0.5.
    const glm::vec4 targetSize(static_cast<float>(target.width), static_cast<float>(target.height), 0.0f,
                               0.0f);
    for (const eng::Ref<DistortionEffect>& ref : _distortionEffects) {
        // Used without a null check because the erase above has just dropped the dead handles.
        const DistortionEffect* effect = ref.get();
        const eng::MeshRenderer* renderer = effect->Renderer.get();
        // The renderer's own enabled flag is not tested: onEnable switches it off, so such a test
        // would skip the emitters.
        if (!renderer || !effect->gameObject().activeInHierarchy()) {
            continue;
        }
        // Read anew on each call, so a changed material value shows in the next draw.
        const eng::Material* m = effect->Material.get();
        eng::PostUniforms uniforms;
        uniforms
            .setFloat("_Strength", m ? m->getFloat("_Strength", DistortionEffect::kDefaultStrength)
                                     : DistortionEffect::kDefaultStrength)
            .setFloat("_Frequency", m ? m->getFloat("_Frequency", DistortionEffect::kDefaultFrequency)
                                      : DistortionEffect::kDefaultFrequency)
            .setFloat("_Speed", m ? m->getFloat("_Speed", DistortionEffect::kDefaultSpeed)
                                  : DistortionEffect::kDefaultSpeed)
            .setFloat("_DebugView", m_debugView ? 1.0f : 0.0f)
            .setVector("_TargetSize", targetSize)
            .setTexture("_CameraDepthTexture", depth);
        commandBuffer.drawRenderer(*renderer, DistortionEffect::emitterShader(), uniforms);
    }
}

} // namespace game

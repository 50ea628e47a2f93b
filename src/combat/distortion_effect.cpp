#include "combat/distortion_effect.h"

#include "combat/distortion_manager.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

const char* DistortionEffect::emitterShader() {
    // A rising shimmer: two layers of sines over the world position, faded to zero at the edges of
    // the mesh's texture square. Fragments behind the scene's geometry push nothing, so a hot spot
    // hidden by a rock does not ripple the rock. The window depth of this fragment and the scene's
    // depth texture are in the same 0..1 range even when the target is smaller than the picture.
    return R"(
uniform float _Strength;
uniform float _Frequency;
uniform float _Speed;
uniform float _DebugView;
uniform sampler2D _CameraDepthTexture;
uniform vec4 _TargetSize;
void main() {
    vec2 screen = gl_FragCoord.xy / max(_TargetSize.xy, vec2(1.0));
    if (gl_FragCoord.z > texture(_CameraDepthTexture, screen).r + 1e-5) {
        discard;
    }
    vec2 edge = min(v_uv, 1.0 - v_uv) * 2.0;
    float fade = smoothstep(0.0, 0.6, min(edge.x, edge.y));
    float rise = u_time * _Speed;
    vec3 p = v_worldPos * _Frequency;
    vec2 push = vec2(sin(p.x * 3.1 + p.y * 1.7 - rise * 4.0) + 0.5 * sin(p.z * 5.3 - rise * 6.1),
                     cos(p.y * 2.3 - rise * 5.0 + p.x * 1.3) + 0.5 * cos(p.z * 4.1 + rise * 3.7));
    vec2 shift = push * (_Strength * fade / 1.5);
    o_colour = _DebugView > 0.5 ? vec4(0.5 + 0.5 * shift / max(_Strength, 1e-4), 0.5, 1.0)
                                : vec4(shift, 0.0, 1.0);
}
)";
}

void DistortionEffect::onEnable() {
    Renderer = gameObject().getComponent<eng::MeshRenderer>();
    if (eng::MeshRenderer* renderer = Renderer.get()) {
        renderer->setEnabled(false);
        Material = renderer->material();
    }
    DistortionManager::Instance().Register(*this);
}

void DistortionEffect::onDisable() {
    DistortionManager::Instance().Deregister(*this);
}

} // namespace game

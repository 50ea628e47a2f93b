/*
 * Warps the rendered picture by a texture of pushes that the emitters draw each frame. Render
 * clears a temporary texture, lets DistortionManager fill it, then runs the full-screen shader
 * from source to destination. The early exits for a missing shader and for the debug view still
 * write the destination.
 */
#include "combat/distortion.h"

#include "combat/distortion_manager.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace game {
namespace {

// Pass 0 of "Hidden/Custom/Distortion": the picture sampled at the pixel pushed by the distortion
// texture. A zero texture reads every pixel from where it is.
constexpr std::string_view kDistortionPass = R"(
uniform sampler2D _GlobalDistortionTex;
uniform float _Magnitude;
void main() {
    vec2 push = texture(_GlobalDistortionTex, v_uv).rg * _Magnitude;
    o_colour = vec4(texture(u_source, clamp(v_uv + push, vec2(0.0), vec2(1.0))).rgb, 1.0);
}
)";

// The shaders this effect knows by name.
std::string_view findShader(std::string_view name) {
    // An unknown name gives an empty view, which Init and Render read as a missing shader.
    return name == DistortionRenderer::kShaderName ? kDistortionPass : std::string_view{};
}

} // namespace

DistortionRenderer::DistortionRenderer(std::shared_ptr<const Distortion> settings)
    : m_settings(std::move(settings)) {
    assert(m_settings);
}

void DistortionRenderer::Init() {
    // Render takes a set name as proof that Init has run, so a missing shader is not looked up and
    // logged again every frame.
    _globalDistortionTexID = kGlobalDistortionTex;
    _distortionShader = findShader(kShaderName);
    if (_distortionShader.empty()) {
        eng::log::error(
            eng::cat("Distortion: shader \"", kShaderName, "\" not found; the picture passes through"));
    }
}

glm::ivec2 DistortionRenderer::distortionTextureSize(glm::ivec2 cameraPixels, int downScaleFactor) {
    // The clamp keeps the shift in range, and the lower limit of 1 keeps the texture from
    // vanishing: 1920x1080 shifted by 2 gives 480x270, by 12 gives 1x1.
    const int shift = std::clamp(downScaleFactor, 0, Distortion::kMaxDownScale);
    return {std::max(cameraPixels.x >> shift, 1), std::max(cameraPixels.y >> shift, 1)};
}

void DistortionRenderer::Render(eng::PostContext& context) {
    if (!_globalDistortionTexID) {
        Init();
    }
    const Distortion& s = *m_settings;
    const eng::PostTarget source = context.source();
    const eng::PostTarget destination = context.destination();
    if (_distortionShader.empty()) {
        context.copy(source, destination);
        return;
    }
    eng::PostUniforms sheet;
    // Scales the stored push: 0.1 at a magnitude of 0.5 samples 0.05 widths away, 96 pixels on a
    // picture 1920 wide.
    sheet.setFloat(kMagnitude, s.Magnitude);
    // Set every frame before the emitters draw, so switching the debug view off reaches the
    // manager too.
    DistortionManager::Instance().setDebugView(s.DebugView);
    if (s.DebugView) {
        // The emitters' pushes drawn over the unchanged picture, so a designer sees where they act.
        context.copy(source, destination);
        context.setTarget(destination);
        DistortionManager::Instance().PopulateCommandBuffer(context);
        return;
    }
    const glm::vec4 rect = context.camera().pixelRect();
    const glm::ivec2 size =
        distortionTextureSize({static_cast<int>(rect.z), static_cast<int>(rect.w)}, s.DownScaleFactor);
    const eng::PostTarget distortion = context.temporary(size.x, size.y, eng::TargetFormat::Rg32f, true);
    context.setTarget(distortion);
    // Zero means no push, so pixels that no emitter covers keep their place. It must come before
    // the emitters draw.
    context.clear(glm::vec4(0.0f));
    DistortionManager::Instance().PopulateCommandBuffer(context);
    sheet.setTexture(_globalDistortionTexID, distortion);
    context.blit(source, destination, _distortionShader, sheet);
}

} // namespace game

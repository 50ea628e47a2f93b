// DistortionEffect: makes its object a distortion emitter. While enabled the object's MeshRenderer does
// not draw normally; instead the distortion pass draws its mesh each frame into the distortion texture
// with the emitter shader, tuned by the renderer's shared material:
//   "_Strength"   peak push in texture widths (default 0.012)
//   "_Frequency"  ripples per metre of the shimmer (default 1.4)
//   "_Speed"      how fast the shimmer rises, metres per second (default 1.2)
// and fading to nothing at the edges of the mesh's texture square, so a quad or a disc blends in.
//
// Enabling takes the renderer and its material, switches the renderer off and registers with the
// DistortionManager (at the end of its list); disabling deregisters (the renderer stays off: the
// object is an emitter, not scenery). An object without a MeshRenderer registers nothing drawable.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <memory>

namespace eng {
class Material;
class MeshRenderer;
} // namespace eng

namespace game {

class DistortionEffect : public eng::Component {
public:
    static constexpr float kDefaultStrength = 0.012f;
    static constexpr float kDefaultFrequency = 1.4f;
    static constexpr float kDefaultSpeed = 1.2f;

    eng::Ref<eng::MeshRenderer> Renderer;
    std::shared_ptr<eng::Material> Material;

    // The emitter's fragment shader (for the post context's drawRenderer).
    static const char* emitterShader();

protected:
    void onEnable() override;
    void onDisable() override;
};

} // namespace game

// Heat distortion: a screen-space effect for heat haze and shock waves. Chosen objects (emitters,
// DistortionEffect) do not render normally; each frame they draw into an off-screen two-channel float
// texture how far the picture behind them is to be pushed (red: along x, green: along y, in texture
// widths), and a full-screen pass then samples the rendered picture displaced by that texture.
//
// Distortion is the effect's settings record, one per post-processing profile; DistortionRenderer is
// the pass the render pipeline runs while the profile has it on (see render/post_effect.h and
// render/post_process_volume.h). Main thread only.
#pragma once

#include "engine/render/post_effect.h"

#include <glm/glm.hpp>

#include <memory>
#include <string_view>

namespace game {

struct Distortion {
    bool enabled = false;   // the profile switches the effect on
    float Magnitude = 1.0f; // strength, handed to the full-screen pass as "_Magnitude"
    // The distortion texture is the camera's pixel size shifted right by this many bits (0: full size,
    // 1: half, 2: quarter). Values below 0 read as 0 and above kMaxDownScale as kMaxDownScale.
    int DownScaleFactor = 0;
    bool DebugView = false; // show the emitters' displacement over the picture instead of applying it

    static constexpr int kMaxDownScale = 12;
};

// What the pass needs of the camera besides its picture.
enum class DistortionCameraFlags { None, Depth };

class DistortionRenderer final : public eng::PostEffect {
public:
    static constexpr const char* kShaderName = "Hidden/Custom/Distortion";
    static constexpr const char* kGlobalDistortionTex = "_GlobalDistortionTex";
    static constexpr const char* kMagnitude = "_Magnitude";
    static constexpr const char* kCameraDepthTexture = "_CameraDepthTexture";

    explicit DistortionRenderer(std::shared_ptr<const Distortion> settings);

    const Distortion& settings() const { return *m_settings; }

    // Looks up the shader and the texture's property name. Called by the pipeline before the first
    // Render (Render calls it itself when it was not).
    void Init();
    // The pass needs the camera's depth: emitters hidden behind scene geometry push nothing.
    DistortionCameraFlags GetCameraFlags() const { return DistortionCameraFlags::Depth; }
    // One camera frame: the distortion texture is requested anew (cleared to zero, sized by
    // DownScaleFactor, bilinear, two float channels), every registered emitter draws into it in list
    // order, and the picture is warped from the context's source into its destination. With no emitter
    // the pass still runs, over the zero texture, and copies the picture unchanged.
    void Render(eng::PostContext& context);

    // The distortion texture's size for a camera of cameraPixels.
    static glm::ivec2 distortionTextureSize(glm::ivec2 cameraPixels, int downScaleFactor);

    // eng::PostEffect
    bool active() const override { return m_settings->enabled; }
    void apply(eng::PostContext& context) override { Render(context); }

    const char* _globalDistortionTexID = nullptr; // the property name the shaders read the texture by
    std::string_view _distortionShader;           // the full-screen pass's fragment source

private:
    std::shared_ptr<const Distortion> m_settings;
};

} // namespace game

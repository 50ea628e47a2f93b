// Material: how a surface is shaded — a shader kind, a colour, a main texture with its offset and
// scale ("_MainTex"), and named float and vector parameters (e.g. the sky's "_Exposure").
//
// Materials are shared (std::shared_ptr) by every renderer that uses them, so changing one changes
// all of them at once; the game relies on that to re-skin guns and creatures. Nothing here touches
// GL: the renderer reads the values when it draws. Main thread only.
//
// Parameters each shader kind reads (names as the game writes them):
//   Lit, Unlit  colour x vertex colour x main texture; Lit adds sun, ambient light, shadows and fog.
//   Water       see-through, waves, fresnel reflection of the sky; ripples also move with the "_MainTex"
//               offset; vertex colour alpha is the depth (0 shore with foam, 1 deep).
//   Terrain     splatted ground: vectors "_Grass", "_DryGrass", "_Dirt", "_Rock", "_Sand", "_Snow",
//               "_Mud" (rgb; "_Dirt" alpha = how much dirt shows, "_Rock" alpha = the slope where rock
//               starts, 1 - normal.y; "_Sand" alpha = how strongly wind ripples mark open sand, 0 none
//               .. 1); vertex colour = moisture, mud, sand, snow masks; main texture =
//               a tiling noise (rg bumps, b detail, a macro variation).
//   Foliage     like Lit, two-sided and alpha-tested at 0.5, bent by the wind by vertex colour alpha
//               (0 rigid .. 1 free); vector "_Fade" (x start, y end metres) dithers it out with distance;
//               within about a metre of the camera it dithers away too.
//   Sky         "_Exposure" (brightness, default 1), colour = zenith, vector "_HorizonColor",
//               vector "_GroundColor"; used as RenderSettings' sky, not on meshes.
//   Particle, Text  unlit, alpha-blended, no shadows (used by particle effects and 3D text).
#pragma once

#include "engine/render/draw_list_2d.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

enum class ShaderKind { Lit, Unlit, Sky, Water, Particle, Text, Terrain, Foliage };

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, const glm::vec4& colour = glm::vec4(1.0f));
    static std::shared_ptr<Material> create(ShaderKind shader = ShaderKind::Lit,
                                            const glm::vec4& colour = glm::vec4(1.0f)) {
        return std::make_shared<Material>(shader, colour);
    }

    std::string name;

    ShaderKind shader() const { return m_shader; }
    void setShader(ShaderKind shader) { m_shader = shader; }
    // Straight RGBA in [0, 1].
    const glm::vec4& colour() const { return m_colour; }
    void setColour(const glm::vec4& colour) { m_colour = colour; }
    // Alpha-blended after the opaque objects (water, particle and text materials always are).
    bool transparent() const {
        return m_transparent || m_shader == ShaderKind::Water || m_shader == ShaderKind::Particle ||
               m_shader == ShaderKind::Text;
    }
    void setTransparent(bool transparent) { m_transparent = transparent; }

    // The main texture: a CPU image (uploaded when its revision changes) or a render target's texture
    // (RenderTexture::texture()); null means plain white.
    const std::shared_ptr<const TextureData>& mainTexture() const { return m_mainTexture; }
    void setMainTexture(std::shared_ptr<const TextureData> texture) { m_mainTexture = std::move(texture); }
    // uv' = uv * scale + offset, in texture widths.
    glm::vec2 mainTextureOffset() const { return m_offset; }
    void setMainTextureOffset(const glm::vec2& offset) { m_offset = offset; }
    glm::vec2 mainTextureScale() const { return m_scale; }
    void setMainTextureScale(const glm::vec2& scale) { m_scale = scale; }
    // By property name; only "_MainTex" exists. Other names are logged as errors and ignored / read 0.
    void setTextureOffset(std::string_view property, const glm::vec2& offset);
    glm::vec2 textureOffset(std::string_view property) const;

    // Named floats and vectors. Reading a name never set gives the fallback.
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name, float fallback = 0.0f) const;
    bool hasFloat(std::string_view name) const;
    void setVector(std::string_view name, const glm::vec4& value);
    glm::vec4 getVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;

private:
    ShaderKind m_shader;
    glm::vec4 m_colour;
    bool m_transparent = false;
    std::shared_ptr<const TextureData> m_mainTexture;
    glm::vec2 m_offset{0.0f};
    glm::vec2 m_scale{1.0f};
    std::vector<std::pair<std::string, float>> m_floats;
    std::vector<std::pair<std::string, glm::vec4>> m_vectors;
};

// A picture that a camera renders into instead of the screen (e.g. the minimap), shown by UI images
// or used as a material's main texture through texture(). The GPU side is made by the renderer on the
// first frame a camera draws into it; headless it stays empty. Size in pixels, at least 1 x 1.
class RenderTexture {
public:
    RenderTexture(int width, int height);
    static std::shared_ptr<RenderTexture> create(int width, int height) {
        return std::make_shared<RenderTexture>(width, height);
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Changes the size; the renderer makes the GPU side again on the next frame.
    void resize(int width, int height);
    // The colour result as a texture handle for DrawList2D commands and materials.
    std::shared_ptr<const TextureData> texture() const { return m_texture; }
    // For the renderer: the colour texture it made (0 when its GPU side went away).
    void setGpuTexture(std::uint32_t name) { m_texture->gpuTexture = name; }

private:
    int m_width;
    int m_height;
    std::shared_ptr<TextureData> m_texture;
};

} // namespace eng

// Post-processing: full-screen effects that run on the 3D picture after the cameras have drawn it and
// before the 2D overlay (e.g. the heat-distortion effect).
//
// Effects are registered with the RenderSystem and run in registration order once per frame, over the
// picture of the screen cameras (cameras with a target texture are not post-processed). Each effect
// reads context.source() and must write every pixel of context.destination(); the pipeline then
// passes that on as the next effect's source. All handles and temporary targets are valid only during
// apply().
//
// Shader sources given to the context are GLSL ES 300 compatible fragment bodies without a #version
// line; the renderer prepends the version header and a prelude that declares:
//   blit:          in vec2 v_uv; out vec4 o_colour; uniform sampler2D u_source; uniform vec2 u_texelSize;
//   drawRenderer:  in vec3 v_worldPos; in vec3 v_normal; in vec2 v_uv; in vec4 v_colour;
//                  out vec4 o_colour; uniform vec4 u_colour; uniform float u_time;
// The body declares its own further uniforms (floats, vec4s, sampler2Ds set through PostUniforms) and
// main(). A source that does not compile is logged once and the call draws nothing.
#pragma once

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <string_view>

namespace eng {

class Camera;
class MeshRenderer;

enum class TargetFormat {
    Rgba8,
    Rg16f, // two half-float channels (red, green); on phones needs EXT_color_buffer_half_float
    Rg32f, // two float channels; on phones needs EXT_color_buffer_float (and OES_texture_float_linear
           // to be filtered)
};

// A GPU picture valid during one apply() call.
struct PostTarget {
    std::uint32_t texture = 0;     // GL texture name (0: none)
    std::uint32_t framebuffer = 0; // GL framebuffer name (0 with texture 0: none)
    int width = 0;
    int height = 0;
    bool valid() const { return texture != 0; }
};

// Named values for a custom shader. Names must outlive the call (string literals are typical). At most
// kMax of each kind; more are refused (asserted).
class PostUniforms {
public:
    static constexpr int kMax = 8;
    PostUniforms& setFloat(const char* name, float value);
    PostUniforms& setVector(const char* name, const glm::vec4& value);
    PostUniforms& setTexture(const char* name, const PostTarget& target);

    struct FloatValue {
        const char* name;
        float value;
    };
    struct VectorValue {
        const char* name;
        glm::vec4 value;
    };
    struct TextureValue {
        const char* name;
        PostTarget target;
    };
    std::array<FloatValue, kMax> floats{};
    std::array<VectorValue, kMax> vectors{};
    std::array<TextureValue, kMax> textures{};
    int floatCount = 0;
    int vectorCount = 0;
    int textureCount = 0;
};

class PostContext {
public:
    virtual ~PostContext() = default;

    // The camera whose picture this is (the last screen camera drawn), and its size in pixels.
    virtual const Camera& camera() const = 0;
    virtual glm::ivec2 size() const = 0;
    virtual PostTarget source() const = 0;
    virtual PostTarget destination() const = 0;
    // The scene's depth buffer as a texture (window depth in [0, 1]).
    virtual PostTarget depth() const = 0;
    // A scratch target without depth, cleared to transparent black, released after the frame.
    virtual PostTarget temporary(int width, int height, TargetFormat format, bool linear = true) = 0;

    // Draws into target from now on (viewport = its size).
    virtual void setTarget(const PostTarget& target) = 0;
    // The target draws go to now: the last one set (by setTarget, temporary or a blit), at first the
    // destination.
    virtual PostTarget currentTarget() const = 0;
    virtual void clear(const glm::vec4& colour) = 0;
    // Draws a renderer's mesh at its transform as the camera sees it, into the current target, with a
    // custom fragment shader (prelude above) and no depth test. Works on disabled renderers too.
    virtual void drawRenderer(const MeshRenderer& renderer, std::string_view fragmentSource,
                              const PostUniforms& uniforms = {}) = 0;
    // A full-screen pass: reads `from` as u_source, writes `to`.
    virtual void blit(const PostTarget& from, const PostTarget& to, std::string_view fragmentSource,
                      const PostUniforms& uniforms = {}) = 0;
    // A plain copy.
    virtual void copy(const PostTarget& from, const PostTarget& to) = 0;
};

class PostEffect {
public:
    virtual ~PostEffect() = default;
    // Effects that are off are skipped (the picture passes through unchanged).
    virtual bool active() const { return true; }
    virtual void apply(PostContext& context) = 0;
};

} // namespace eng

#include "engine/render/shader_sources.h"

namespace eng {
namespace {

// Instanced meshes: per-vertex position, normal, uv, colour; per-instance model and normal matrices.
// The SKINNED variant also reads per vertex four bone indices and weights, per instance the first row of
// its bones in the palette texture (three texels per bone, 256 bones to a row, world-space 3x4 skin
// matrices by rows); the model matrix is then unused, since the palette already places the bones.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
layout(location = 4) in vec4 a_model0;
layout(location = 5) in vec4 a_model1;
layout(location = 6) in vec4 a_model2;
layout(location = 7) in vec4 a_model3;
layout(location = 8) in vec3 a_normal0;
layout(location = 9) in vec3 a_normal1;
layout(location = 10) in vec3 a_normal2;
#ifdef SKINNED
layout(location = 11) in float a_boneBase;
layout(location = 12) in vec4 a_boneIndex;
layout(location = 13) in vec4 a_boneWeight;
uniform highp sampler2D u_bones;
void addBone(float index, float weight, inout vec4 r0, inout vec4 r1, inout vec4 r2) {
    int b = int(a_boneBase + index + 0.5);
    ivec2 at = ivec2((b % 256) * 3, b / 256);
    r0 += weight * texelFetch(u_bones, at, 0);
    r1 += weight * texelFetch(u_bones, at + ivec2(1, 0), 0);
    r2 += weight * texelFetch(u_bones, at + ivec2(2, 0), 0);
}
#endif
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec4 u_texST;
uniform float u_flipV;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_shadowPos;
void main() {
#ifdef SKINNED
    vec4 r0 = vec4(0.0), r1 = vec4(0.0), r2 = vec4(0.0);
    addBone(a_boneIndex.x, a_boneWeight.x, r0, r1, r2);
    addBone(a_boneIndex.y, a_boneWeight.y, r0, r1, r2);
    addBone(a_boneIndex.z, a_boneWeight.z, r0, r1, r2);
    addBone(a_boneIndex.w, a_boneWeight.w, r0, r1, r2);
    vec4 p = vec4(a_position, 1.0);
    vec4 world = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
    v_worldPos = world.xyz;
    v_normal = vec3(dot(r0.xyz, a_normal), dot(r1.xyz, a_normal), dot(r2.xyz, a_normal));
#else
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
#endif
    vec2 uv = a_uv * u_texST.xy + u_texST.zw;
    v_uv = vec2(uv.x, mix(uv.y, 1.0 - uv.y, u_flipV));
    v_colour = a_colour;
    v_shadowPos = u_shadowMatrix * world;
    gl_Position = u_viewProj * world;
}
)";

// Fog shared by the surface and sprite shaders: returns how much of the surface still shows.
#define ZK_FOG_FUNCTION                                                                                      \
    "uniform int u_fogMode;\n"                                                                               \
    "uniform vec3 u_fogColour;\n"                                                                            \
    "uniform vec3 u_fogParams;\n"                                                                            \
    "float fogVisibility(float d) {\n"                                                                       \
    "    if (u_fogMode == 1) return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 0.001), " \
    "0.0, 1.0);\n"                                                                                           \
    "    if (u_fogMode == 2) return exp(-u_fogParams.z * d);\n"                                              \
    "    if (u_fogMode == 3) { float k = u_fogParams.z * d; return exp(-k * k); }\n"                         \
    "    return 1.0;\n"                                                                                      \
    "}\n"

// Lit, unlit and water surfaces (variants by #define LIT / WATER).
constexpr std::string_view kSurfaceFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shadowPos;
uniform vec4 u_colour;
uniform sampler2D u_mainTex;
uniform int u_lightCount;
uniform vec3 u_lightDir[4];
uniform vec3 u_lightColour[4];
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowOn;
uniform vec2 u_shadowTexel;
out vec4 o_colour;
)" ZK_FOG_FUNCTION R"(
float sunShadow(vec3 n) {
    if (u_shadowOn < 0.5) return 1.0;
    vec3 p = v_shadowPos.xyz / v_shadowPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - abs(dot(n, u_lightDir[0])));
    float lit = 0.0;
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, -0.5) * u_shadowTexel, p.z - bias));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(0.5, -0.5) * u_shadowTexel, p.z - bias));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, 0.5) * u_shadowTexel, p.z - bias));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(0.5, 0.5) * u_shadowTexel, p.z - bias));
    return lit * 0.25;
}
void main() {
#ifdef SKINNED
    // Skinned bodies: the vertex colour's alpha says how much of the hide (main texture) shows, so eyes,
    // horns and teeth keep their own colours on any hide.
    vec4 hide = texture(u_mainTex, v_uv);
    vec4 albedo = u_colour * vec4(v_colour.rgb * mix(vec3(1.0), hide.rgb, v_colour.a), hide.a);
#else
    vec4 albedo = u_colour * v_colour * texture(u_mainTex, v_uv);
#endif
    vec3 colour = albedo.rgb;
    float alpha = albedo.a;
#if defined(LIT) || defined(WATER)
    vec3 n = normalize(v_normal);
#ifdef WATER
    n = normalize(n + vec3(sin(v_uv.x * 37.0 + v_uv.y * 11.0), 0.0, cos(v_uv.y * 29.0 - v_uv.x * 7.0)) * 0.06);
    float ripple = 0.5 + 0.5 * sin(v_uv.x * 23.0 + sin(v_uv.y * 17.0) * 2.0);
    colour *= 0.85 + 0.3 * ripple;
    alpha *= 0.78;
#endif
    vec3 light = u_ambient * (0.8 + 0.2 * n.y);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_lightCount) break;
        float ndl = max(dot(n, -u_lightDir[i]), 0.0);
        if (i == 0) ndl *= sunShadow(n);
        light += u_lightColour[i] * ndl;
    }
    colour *= light;
#ifdef WATER
    if (u_lightCount > 0) {
        vec3 v = normalize(u_cameraPos - v_worldPos);
        vec3 h = normalize(v - u_lightDir[0]);
        colour += u_lightColour[0] * pow(max(dot(n, h), 0.0), 80.0) * 0.6;
    }
#endif
#endif
    float visible = fogVisibility(length(v_worldPos - u_cameraPos));
    o_colour = vec4(mix(u_fogColour, colour, visible), alpha);
}
)";

constexpr std::string_view kFullscreenVertex = R"(
out vec2 v_uv;
out vec2 v_ndc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    v_ndc = p * 2.0 - 1.0;
    gl_Position = vec4(v_ndc, 1.0, 1.0);
}
)";

constexpr std::string_view kSkyFragment = R"(
in vec2 v_ndc;
uniform mat4 u_invViewProj;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_exposure;
uniform vec3 u_sunDir;
uniform vec3 u_sunColour;
uniform int u_fogMode;
uniform vec3 u_fogColour;
out vec4 o_colour;
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec4 near = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = dir.y;
    vec3 colour = up >= 0.0 ? mix(u_horizon, u_zenith, pow(up, 0.6)) : mix(u_horizon, u_ground, clamp(-up * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, u_sunDir), 0.0);
    colour += u_sunColour * (pow(sun, 900.0) * 3.0 + pow(sun, 12.0) * 0.12);
    colour *= u_exposure;
    if (u_fogMode > 0) colour = mix(colour, u_fogColour, pow(1.0 - clamp(abs(up), 0.0, 1.0), 6.0));
    o_colour = vec4(colour, 1.0);
}
)";

constexpr std::string_view kBlitFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
out vec4 o_colour;
void main() {
    o_colour = texture(u_source, v_uv);
}
)";

// Camera-facing sprites (particles, 3D text), already in world space.
constexpr std::string_view kSpriteVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform mat4 u_viewProj;
out vec3 v_worldPos;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_worldPos = a_position;
    v_uv = a_uv;
    v_colour = a_colour;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

constexpr std::string_view kSpriteFragment = R"(
in vec3 v_worldPos;
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_mainTex;
uniform vec3 u_cameraPos;
out vec4 o_colour;
)" ZK_FOG_FUNCTION R"(
void main() {
    vec4 c = v_colour * texture(u_mainTex, v_uv);
    if (c.a < 0.01) discard;
    float visible = fogVisibility(length(v_worldPos - u_cameraPos));
    o_colour = vec4(mix(u_fogColour, c.rgb, visible), c.a);
}
)";

constexpr std::string_view kDepthFragment = R"(
void main() {
}
)";

// The 2D overlay: canvas pixels (origin top left) to clip space.
constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_colour;
uniform vec2 u_canvas;
uniform float u_flipV;
out vec2 v_uv;
out vec4 v_colour;
void main() {
    v_uv = vec2(a_uv.x, mix(a_uv.y, 1.0 - a_uv.y, u_flipV));
    v_colour = a_colour;
    gl_Position = vec4(a_position.x / u_canvas.x * 2.0 - 1.0, 1.0 - a_position.y / u_canvas.y * 2.0, 0.0, 1.0);
}
)";

constexpr std::string_view kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_mainTex;
out vec4 o_colour;
void main() {
    o_colour = v_colour * texture(u_mainTex, v_uv);
}
)";

constexpr std::string_view kPostBlitPrelude = R"(
in vec2 v_uv;
out vec4 o_colour;
uniform sampler2D u_source;
uniform vec2 u_texelSize;
)";

constexpr std::string_view kPostMeshPrelude = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shadowPos;
out vec4 o_colour;
uniform vec4 u_colour;
uniform float u_time;
)";

} // namespace

std::string_view shaderHeader(ShaderDialect dialect) {
    if (dialect == ShaderDialect::GlslEs300) {
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

std::string withShaderHeader(std::string_view body, ShaderDialect dialect, std::string_view defines) {
    std::string out(shaderHeader(dialect));
    out += defines;
    out += body;
    return out;
}

const std::vector<ShaderProgramSource>& builtInShaderPrograms() {
    static const std::vector<ShaderProgramSource> programs = {
        {"lit", kMeshVertex, kSurfaceFragment, "#define LIT\n"},
        {"unlit", kMeshVertex, kSurfaceFragment, ""},
        {"water", kMeshVertex, kSurfaceFragment, "#define WATER\n"},
        {"sky", kFullscreenVertex, kSkyFragment, ""},
        {"sprite", kSpriteVertex, kSpriteFragment, ""},
        {"depth", kMeshVertex, kDepthFragment, ""},
        {"lit_skinned", kMeshVertex, kSurfaceFragment, "#define LIT\n#define SKINNED\n"},
        {"unlit_skinned", kMeshVertex, kSurfaceFragment, "#define SKINNED\n"},
        {"depth_skinned", kMeshVertex, kDepthFragment, "#define SKINNED\n"},
        {"overlay", kOverlayVertex, kOverlayFragment, ""},
        {"blit", kFullscreenVertex, kBlitFragment, ""},
    };
    return programs;
}

std::string_view postBlitPrelude() {
    return kPostBlitPrelude;
}
std::string_view postMeshPrelude() {
    return kPostMeshPrelude;
}
std::string_view fullscreenVertexSource() {
    return kFullscreenVertex;
}
std::string_view meshVertexSource() {
    return kMeshVertex;
}

} // namespace eng

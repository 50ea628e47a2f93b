/*
 * Holds GLSL bodies for the sky, sprites, depth, overlay and blits, and the table that pairs them
 * with the shared mesh and surface sources. The bodies carry no version line: withShaderHeader()
 * puts the dialect's header and the program's defines in front, so one body serves desktop GL and
 * GLES and several variants. A vertex stage's outputs must match its fragment stage's inputs by
 * name and type, or the program does not link. The sky shader finds each pixel's view direction by
 * unprojecting its points on the near and far planes.
 */
#include "engine/render/shader_sources_internal.h"

namespace eng {
namespace {

// Covers the screen with one triangle and no vertex buffer, from gl_VertexID alone. Vertices 0, 1
// and 2 give p = (0,0), (2,0), (0,2), hence clip positions (-1,-1), (3,-1), (-1,3); the parts
// outside the screen are clipped and v_uv runs 0 to 1 over what is left. With z and w both 1 the
// triangle lies on the far plane. Draw it as three vertices.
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

// The sky: gradient, sun disc and glow, two layers of drifting cloud, and by night stars and a moon that
// shine on top of the exposure.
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
uniform float u_time;
uniform vec4 u_clouds;    // x cover (0..1), y darkness (0..1), z drift speed (m/s), w night (0..1)
uniform vec4 u_moon;      // xyz direction towards the moon, w disc size (0: no moon)
uniform vec3 u_nightGlow; // added after the exposure, so a night sky is never pitch black
out vec4 o_colour;
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float valueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), f.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0)), f.x), f.y);
}
float fbm(vec2 p) {
    float sum = 0.0, amp = 0.5;
    for (int i = 0; i < 3; ++i) { sum += valueNoise(p) * amp; p = p * 2.03 + vec2(1.7, 9.2); amp *= 0.5; }
    return sum;
}
void main() {
    vec4 far = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
    vec4 near = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
    float up = dir.y;
    vec3 colour = up >= 0.0 ? mix(u_horizon, u_zenith, pow(up, 0.6)) : mix(u_horizon, u_ground, clamp(-up * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, u_sunDir), 0.0);
    float cloud = 0.0;
    if (up > 0.0 && u_clouds.x > 0.01) {
        vec2 p = dir.xz / (up + 0.12) * 1.6 + vec2(u_time * u_clouds.z * 0.004, u_time * u_clouds.z * 0.0015);
        float n = fbm(p) + valueNoise(p * 9.0) * 0.08 - 0.04;
        cloud = smoothstep(1.0 - u_clouds.x, 1.0 - u_clouds.x + 0.35, n) * smoothstep(0.0, 0.12, up);
    }
    colour += u_sunColour * (pow(sun, 900.0) * 3.0 * (1.0 - cloud) + pow(sun, 12.0) * 0.12 + pow(sun, 3.0) * 0.05);
    vec3 cloudLit = mix(vec3(1.0, 0.98, 0.95), vec3(0.45, 0.47, 0.5), u_clouds.y);
    cloudLit += u_sunColour * pow(sun, 6.0) * 0.25;
    colour = mix(colour, cloudLit * (0.75 + 0.25 * up), cloud * 0.9);
    colour *= u_exposure;
    if (u_clouds.w > 0.0 && up > 0.0) {
        vec2 cell = floor(dir.xz / (up + 0.6) * 260.0);
        float star = step(0.9975, hash(cell)) * hash(cell + 3.7) * smoothstep(0.02, 0.25, up);
        colour += vec3(0.9, 0.93, 1.0) * star * u_clouds.w * (1.0 - cloud);
        colour += u_nightGlow * (0.6 + 0.4 * (1.0 - up)) + cloud * u_nightGlow * 0.6;
    }
    if (u_moon.w > 0.0) {
        float m = dot(dir, normalize(u_moon.xyz));
        float disc = smoothstep(1.0 - u_moon.w, 1.0 - u_moon.w * 0.8, m);
        colour += vec3(0.85, 0.88, 0.95) * disc * (0.85 + 0.15 * valueNoise(dir.xy * 400.0)) + vec3(0.1, 0.13, 0.2) * pow(max(m, 0.0), 60.0);
    }
    if (u_fogMode > 0) colour = mix(colour, u_fogColour, pow(1.0 - clamp(abs(up), 0.0, 1.0), 6.0));
    o_colour = vec4(colour, 1.0);
}
)";

// Plain copy: the source is stretched over the whole viewport, and the texture's own filter
// decides how it is scaled.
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

// ZK_FOG_FUNCTION is a string literal joined in by the compiler; it has to supply fogVisibility()
// and u_fogColour, which main() uses. Fog changes the colour only and leaves alpha as it is, so a
// distant sprite takes on the fog's colour without becoming more opaque. Nearly clear pixels, with
// alpha under 0.01, are discarded and so write no depth either.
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
in vec2 v_uv;
uniform sampler2D u_mainTex;
void main() {
#ifdef FOLIAGE
    if (texture(u_mainTex, v_uv).a < 0.5) discard;
#endif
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

// The vertex colour tints the texture, so a white texel shows the vertex colour unchanged, alpha
// included.
constexpr std::string_view kOverlayFragment = R"(
in vec2 v_uv;
in vec4 v_colour;
uniform sampler2D u_mainTex;
out vec4 o_colour;
void main() {
    o_colour = v_colour * texture(u_mainTex, v_uv);
}
)";

// Declarations to go in front of a fragment body that runs over kFullscreenVertex, which writes
// v_uv. A body placed after it must not declare these names again, and writes its result to
// o_colour.
constexpr std::string_view kPostBlitPrelude = R"(
in vec2 v_uv;
out vec4 o_colour;
uniform sampler2D u_source;
uniform vec2 u_texelSize;
)";

// The counterpart for fragment bodies drawn on meshes. The four inputs have to be written by the
// vertex stage under the same names and types, so a change here must be made there too.
constexpr std::string_view kPostMeshPrelude = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
out vec4 o_colour;
uniform vec4 u_colour;
uniform float u_time;
)";

} // namespace

// GLSL ES has no default precision for floats in fragment shaders, nor for sampler2DShadow in
// either stage, so a shader using them would not compile without these lines. Desktop GLSL needs
// the version line alone.
std::string_view shaderHeader(ShaderDialect dialect) {
    if (dialect == ShaderDialect::GlslEs300) {
        return "#version 300 es\n"
               "precision highp float;\n"
               "precision highp int;\n"
               "precision highp sampler2DShadow;\n";
    }
    return "#version 330 core\n";
}

// The order matters: #version must come before everything but blanks and comments, and the defines
// must precede the #ifdef lines that test them. For "depth_foliage" on desktop the result is the
// version line, then #define FOLIAGE, then the depth body with its discard switched on. Each
// define has to end in its own newline.
std::string withShaderHeader(std::string_view body, ShaderDialect dialect, std::string_view defines) {
    std::string out(shaderHeader(dialect));
    out += defines;
    out += body;
    return out;
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::vector<ShaderProgramSource>& builtInShaderPrograms() {
    // Each row is name, vertex source, fragment source and defines. Both stages get the same
    // defines, which is how SKINNED or FOLIAGE can change the vertex and the fragment side
    // together. The rows that share meshVertexSource() and surfaceFragmentSource() differ only in
    // their defines, so an edit to either source affects all of them; check it with
    // checkBuiltInShaders(), which builds every row.
    static const std::vector<ShaderProgramSource> programs = {
        {"lit", meshVertexSource(), surfaceFragmentSource(), "#define LIT\n"},
        {"unlit", meshVertexSource(), surfaceFragmentSource(), ""},
        {"water", meshVertexSource(), surfaceFragmentSource(), "#define WATER\n"},
        {"terrain", meshVertexSource(), surfaceFragmentSource(), "#define TERRAIN\n"},
        {"terrain_coarse", meshVertexSource(), surfaceFragmentSource(),
         "#define TERRAIN\n#define COARSE_GROUND\n"},
        {"foliage", meshVertexSource(), surfaceFragmentSource(), "#define FOLIAGE\n"},
        {"sky", kFullscreenVertex, kSkyFragment, ""},
        {"sprite", kSpriteVertex, kSpriteFragment, ""},
        {"depth", meshVertexSource(), kDepthFragment, ""},
        {"lit_skinned", meshVertexSource(), surfaceFragmentSource(), "#define LIT\n#define SKINNED\n"},
        {"unlit_skinned", meshVertexSource(), surfaceFragmentSource(), "#define SKINNED\n"},
        {"depth_skinned", meshVertexSource(), kDepthFragment, "#define SKINNED\n"},
        {"depth_foliage", meshVertexSource(), kDepthFragment, "#define FOLIAGE\n"},
        {"overlay", kOverlayVertex, kOverlayFragment, ""},
        {"blit", kFullscreenVertex, kBlitFragment, ""},
    };
    return programs;
}

// A view of a string literal, so callers may keep it for as long as the program runs.
std::string_view postBlitPrelude() {
    return kPostBlitPrelude;
}
std::string_view postMeshPrelude() {
    return kPostMeshPrelude;
}
// Lets code outside this unit pair its own fragment shader with the same triangle the sky and blit
// programs use.
std::string_view fullscreenVertexSource() {
    return kFullscreenVertex;
}

} // namespace eng

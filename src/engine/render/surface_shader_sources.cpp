/*
 * Holds the GLSL bodies of the two mesh stages as compile-time strings and hands out views of
 * them. The vertex stage places a vertex in the world by its instance matrix or bone palette,
 * moves it for wind or waves, and passes world position, normal, uv and colour on; the fragment
 * stage turns these into a surface colour, lights it and fades it into fog. Both stages must be
 * built with the same defines, since FOLIAGE adds a varying to each and COARSE_GROUND changes what
 * v_uv carries. A dialect header has to go in front before either compiles.
 */
#include "engine/render/shader_sources_internal.h"

namespace eng {
namespace {

// Instanced meshes: per-vertex position, normal, uv, colour; per-instance model and normal matrices.
// The SKINNED variant also reads per vertex four bone indices and weights, per instance the first row of
// its bones in the palette texture (three texels per bone, 256 bones to a row, world-space 3x4 skin
// matrices by rows); the model matrix is then unused, since the palette already places the bones.
// FOLIAGE bends the mesh in the wind by its vertex colour's alpha (0 rigid at the root, 1 free at the
// tips); WATER rolls the surface in slow waves. COARSE_GROUND (terrain, which has no uv of its own) reads
// the main texture's macro variation at the vertex and hands it on in v_uv.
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
uniform vec4 u_texST;
uniform float u_flipV;
uniform float u_time;
uniform vec4 u_wind;
#ifdef COARSE_GROUND
uniform sampler2D u_mainTex;
#endif
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_colour;
#ifdef FOLIAGE
// Foliage is lit per vertex: its cards' normals are smooth over the crown anyway, and the many layers
// of alpha-tested leaves are the costliest pixels of a frame on a slow renderer.
uniform int u_lightCount;
uniform vec3 u_lightDir[4];
uniform vec3 u_lightColour[4];
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform vec4 u_weather;
uniform vec4 u_spotPos;
uniform vec4 u_spotDir;
uniform vec3 u_spotColour;
out vec3 v_light;
vec3 foliageLight(vec3 p, vec3 n) {
    vec3 light = u_ambient * mix(0.55, 1.05, n.y * 0.5 + 0.5);
    vec3 v = normalize(u_cameraPos - p);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_lightCount) break;
        float ndl = max((dot(n, -u_lightDir[i]) + 0.45) / 1.45, 0.0);
        vec3 c = u_lightColour[i];
        if (i == 0) {
            c *= 1.0 - 0.75 * u_weather.x;
            // Light through the leaves when looking towards the sun.
            light += c * pow(max(dot(v, u_lightDir[0]), 0.0), 4.0) * 0.35;
        }
        light += c * ndl;
    }
    if (u_spotPos.w > 0.0) {
        vec3 toPoint = p - u_spotPos.xyz;
        float d = length(toPoint);
        vec3 l = toPoint / max(d, 0.001);
        float cone = smoothstep(u_spotDir.w, mix(u_spotDir.w, 1.0, 0.5), dot(l, u_spotDir.xyz));
        float fall = clamp(1.0 - d / u_spotPos.w, 0.0, 1.0);
        light += u_spotColour * cone * fall * fall * max(dot(n, -l), 0.2);
    }
    return light;
}
#endif
void main() {
    v_colour = a_colour;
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
#ifdef FOLIAGE
    // Trunk bend grows with the square of the flex weight; gusts roll across the map, so neighbours
    // sway a little out of step; leaves flutter on top.
    float flex = a_colour.a;
    float phase = dot(a_model3.xz, vec2(0.37, 0.21));
    float gust = 0.65 + 0.35 * sin(u_time * 0.45 + dot(a_model3.xz, u_wind.xy) * 0.02);
    float sway = sin(u_time * 1.3 + phase) * 0.55 + sin(u_time * 2.7 + phase * 1.9) * 0.2;
    vec2 bend = u_wind.xy * (gust + sway * u_wind.w) * flex * flex;
    world.xz += bend;
    world.y -= dot(bend, bend) * 0.2;
    world.xyz += vec3(sin(u_time * 7.3 + world.x * 2.3 + world.z * 1.7), sin(u_time * 6.1 + world.z * 2.9),
                      cos(u_time * 8.1 + world.x * 1.9)) * 0.025 * flex * u_wind.z;
    v_colour.a = 1.0;
#endif
#ifdef WATER
    world.y += (sin(world.x * 0.21 + u_time * 1.1) + sin(world.z * 0.17 - u_time * 0.9)) * 0.06;
#endif
    v_worldPos = world.xyz;
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
#ifdef FOLIAGE
    v_light = foliageLight(world.xyz, normalize(v_normal));
#endif
#endif
#ifdef COARSE_GROUND
    // The macro variation's blotches are tens of metres across: its third mip level (4 m a texel) reads
    // the same at the vertices of the finest ground mesh as at those of the coarsest.
    v_uv = textureLod(u_mainTex, world.xz * 0.0071, 3.0).ba;
#else
    vec2 uv = a_uv * u_texST.xy + u_texST.zw;
    v_uv = vec2(uv.x, mix(uv.y, 1.0 - uv.y, u_flipV));
#endif
    gl_Position = u_viewProj * world;
}
)";

// Lit, unlit, water, terrain and foliage surfaces (variants by #define LIT / WATER / TERRAIN / FOLIAGE).
// Terrain splats its layers by slope, height and the masks in its vertex colour (r moisture, g mud,
// b sand, a snow), with the main texture as a tiling noise (rg bumps, b detail, a macro variation),
// read at three scales: fine (2.7 m), detail (12 m) and macro (140 m). COARSE_GROUND, for slow
// renderers, reads only the detail scale per fragment: the macro comes from the vertex, and the fine
// grain, which only shows within a few metres, is left out with the dry ground's faint sheen.
constexpr std::string_view kSurfaceFragment = R"(
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_colour;
#ifdef FOLIAGE
in vec3 v_light;
#endif
uniform vec4 u_colour;
uniform sampler2D u_mainTex;
uniform int u_lightCount;
uniform vec3 u_lightDir[4];
uniform vec3 u_lightColour[4];
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
uniform sampler2DShadow u_shadowMap;
uniform mat4 u_shadowMatrix;
uniform float u_shadowOn;
uniform vec2 u_shadowTexel;
uniform float u_time;
uniform vec4 u_weather;    // x sun hidden by cloud (0..1), y ground wetness (0..1)
uniform vec4 u_spotPos;    // xyz position, w range (0: no spot light)
uniform vec4 u_spotDir;    // xyz direction, w cosine of the cone's edge
uniform vec3 u_spotColour;
uniform vec3 u_skyZenith;
uniform vec3 u_skyHorizon;
uniform vec4 u_layers[7];  // terrain: grass, dry grass, dirt, rock, sand, snow, mud
uniform vec4 u_params;     // foliage: x fade start, y fade end (metres, 0: no fade), z the view's zoom
out vec4 o_colour;
)" ZK_FOG_FUNCTION R"(
float sunShadow(vec3 n) {
    if (u_shadowOn < 0.5) return 1.0;
    // The light's projection is orthographic, so projecting the interpolated world position here gives
    // what an interpolated light-space position would, with one varying fewer: llvmpipe stores every
    // varying's plane equations with each binned triangle, a frame's largest block of driver memory.
    vec4 s = u_shadowMatrix * vec4(v_worldPos, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = 0.0008 + 0.002 * (1.0 - abs(dot(n, u_lightDir[0])));
    float lit = 0.0;
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, -0.5) * u_shadowTexel, p.z - bias));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(0.5, -0.5) * u_shadowTexel, p.z - bias));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(-0.5, 0.5) * u_shadowTexel, p.z - bias));
    lit += texture(u_shadowMap, vec3(p.xy + vec2(0.5, 0.5) * u_shadowTexel, p.z - bias));
    return lit * 0.25;
}
// Ambient from the sky above and the ground's bounce below, the lights, and the rifle's spot.
vec3 lighting(vec3 n, float shininess, float sheen, float wrap) {
    vec3 light = u_ambient * mix(0.55, 1.05, n.y * 0.5 + 0.5);
    vec3 v = normalize(u_cameraPos - v_worldPos);
    for (int i = 0; i < 4; ++i) {
        if (i >= u_lightCount) break;
        float ndl = max((dot(n, -u_lightDir[i]) + wrap) / (1.0 + wrap), 0.0);
        vec3 c = u_lightColour[i];
        if (i == 0) { ndl *= sunShadow(n); c *= 1.0 - 0.75 * u_weather.x; }
        light += c * ndl;
        if (sheen > 0.0) {
            vec3 h = normalize(v - u_lightDir[i]);
            light += c * pow(max(dot(n, h), 0.0), shininess) * sheen * ndl;
        }
    }
    if (u_spotPos.w > 0.0) {
        vec3 toPoint = v_worldPos - u_spotPos.xyz;
        float d = length(toPoint);
        vec3 l = toPoint / max(d, 0.001);
        float cone = smoothstep(u_spotDir.w, mix(u_spotDir.w, 1.0, 0.5), dot(l, u_spotDir.xyz));
        float fall = clamp(1.0 - d / u_spotPos.w, 0.0, 1.0);
        light += u_spotColour * cone * fall * fall * max(dot(n, -l), 0.0);
    }
    return light;
}
float ditherHash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}
#ifdef WATER
// Smooth noise in [0, 1] with features about a unit across: breaks the shore's foam into patches.
float foamNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(ditherHash(i), ditherHash(i + vec2(1.0, 0.0)), f.x),
               mix(ditherHash(i + vec2(0.0, 1.0)), ditherHash(i + vec2(1.0)), f.x), f.y);
}
#endif
#ifdef TERRAIN
vec3 terrainAlbedo(inout vec3 n, out float wetMask) {
    vec2 p = v_worldPos.xz;
    vec4 detail = texture(u_mainTex, p * 0.083);
#ifdef COARSE_GROUND
    // The fine grain's noise averages to its middle; the macro's two channels come from the vertex.
    const vec4 fine = vec4(0.5);
    vec4 macro = vec4(0.5, 0.5, v_uv.x, v_uv.y);
#else
    vec4 fine = texture(u_mainTex, p * 0.37);
    vec4 macro = texture(u_mainTex, p * 0.0071);
#endif
    float slope = 1.0 - n.y;
    float moisture = clamp(v_colour.r + (macro.a - 0.5) * 0.5, 0.0, 1.0);
    vec3 grass = mix(u_layers[1].rgb, u_layers[0].rgb, smoothstep(0.25, 0.75, moisture + (detail.b - 0.5) * 0.3));
    grass *= 0.82 + 0.36 * fine.b;
    vec3 dirt = u_layers[2].rgb * (0.8 + 0.4 * detail.b) * (0.9 + 0.2 * fine.a);
    float dirtPatch = smoothstep(0.58, 0.7, macro.b * 0.6 + detail.a * 0.5 + (1.0 - moisture) * 0.15);
    vec3 albedo = mix(grass, dirt, dirtPatch * u_layers[2].a);
    // Rock: triplanar, so steep faces do not stretch; strata across the height.
#ifdef COARSE_GROUND
    float rockNoise = detail.b;
#else
    vec3 w = pow(abs(n), vec3(4.0));
    w /= w.x + w.y + w.z;
    // Steep faces take their grain from the side projections of the detail already fetched.
    float rockNoise = mix(detail.b, fine.a, clamp(w.x + w.z, 0.0, 1.0));
#endif
    float strata = 0.5 + 0.5 * sin(v_worldPos.y * 1.9 + rockNoise * 4.0);
    vec3 rock = u_layers[3].rgb * (0.7 + 0.45 * rockNoise) * (0.88 + 0.2 * strata);
    float rockW = smoothstep(u_layers[3].a, u_layers[3].a + 0.12, slope + (rockNoise - 0.5) * 0.18);
    vec3 sand = u_layers[4].rgb * (0.9 + 0.18 * fine.b) * (0.93 + 0.14 * macro.b);
    float sandW = smoothstep(0.35, 0.65, v_colour.b + (detail.b - 0.5) * 0.4);
    // Wind ripples across open sand (the sand layer's alpha says how strong): they catch the low light
    // and give flat dunes a grain.
    float ripplePhase = dot(p, vec2(0.83, 0.55)) * 2.3 + detail.b * 7.0 + macro.b * 3.0;
    float ripple = u_layers[4].a * sandW * (1.0 - smoothstep(0.15, 0.35, slope));
    sand *= 1.0 + 0.08 * ripple * sin(ripplePhase);
    vec3 mud = u_layers[6].rgb * (0.85 + 0.3 * detail.b);
    float mudW = smoothstep(0.4, 0.7, v_colour.g + (fine.b - 0.5) * 0.3);
    albedo = mix(albedo, sand, sandW);
    albedo = mix(albedo, mud, mudW);
    albedo = mix(albedo, rock, rockW);
    float snowW = smoothstep(0.35, 0.6, v_colour.a + (detail.b - 0.5) * 0.35 - rockW * 0.45);
    vec3 snow = u_layers[5].rgb * (0.93 + 0.07 * fine.b);
    albedo = mix(albedo, snow, snowW);
    // The detail bumps: stronger on rock, softer under snow.
    float bump = mix(0.35, 0.8, rockW) * (1.0 - 0.6 * snowW);
#ifdef COARSE_GROUND
    // Without the fine grain the rock's bumps ride on the detail scale.
    n = normalize(n + vec3(detail.r - 0.5, 0.0, detail.g - 0.5) * (0.3 + 0.4 * bump) +
                  vec3(0.83, 0.0, 0.55) * cos(ripplePhase) * 0.22 * ripple);
#else
    n = normalize(n + vec3(fine.r - 0.5, 0.0, fine.g - 0.5) * bump + vec3(detail.r - 0.5, 0.0, detail.g - 0.5) * 0.3 +
                  vec3(0.83, 0.0, 0.55) * cos(ripplePhase) * 0.22 * ripple);
#endif
    wetMask = max(mudW, 1.0 - snowW);
    return albedo;
}
#endif
void main() {
#ifdef TERRAIN
    vec3 n = normalize(v_normal);
    float wetMask = 0.0;
    vec3 colour = terrainAlbedo(n, wetMask) * u_colour.rgb;
    float alpha = 1.0;
    float wet = u_weather.y * wetMask;
    colour *= 1.0 - 0.45 * wet;
#ifdef COARSE_GROUND
    colour *= lighting(n, 60.0, 0.6 * wet, 0.0);
#else
    colour *= lighting(n, 60.0, 0.05 + 0.6 * wet, 0.0);
#endif
#else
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
#ifdef FOLIAGE
    if (alpha < 0.5) discard;
    float dist = length(v_worldPos - u_cameraPos);
    // Leaves right at the eye (a hunter pushing through a bush, or against a crown) dither away instead
    // of filling the view; grass at the feet is farther than this. Through a scope the reach grows with
    // the zoom, so the grass in front of the hunter does not hide what the scope is laid on.
    float zoom = max(u_params.z, 1.0);
    float reach = zoom * (1.0 + min(zoom - 1.0, 1.0));
    if (ditherHash(floor(gl_FragCoord.xy) + 17.0) > clamp((dist - 0.35 * reach) / (0.9 * reach), 0.0, 1.0)) discard;
    if (u_params.y > 0.0) {
        float keep = clamp((u_params.y - dist) / max(u_params.y - u_params.x, 0.001), 0.0, 1.0);
        if (ditherHash(floor(gl_FragCoord.xy)) > keep) discard;
    }
    alpha = 1.0;
    colour *= 1.0 - 0.3 * u_weather.y;
    // Cards carry normals bent out of the crown (or up, for grass), right for both faces; in the sun's
    // shadow only the ambient part of the vertex light is left.
    float shade = u_shadowOn > 0.5 ? mix(0.45, 1.0, sunShadow(normalize(v_normal))) : 1.0;
    colour *= v_light * shade;
#elif defined(WATER)
    vec3 v = normalize(u_cameraPos - v_worldPos);
    vec2 p = v_worldPos.xz;
    vec2 drift = v_uv * 6.0;
    vec3 n = vec3(0.0, 1.0, 0.0);
    n.x += sin(p.x * 0.9 + p.y * 0.3 + u_time * 1.7 + drift.x) * 0.045 + sin(p.x * 2.7 - u_time * 2.3) * 0.025;
    n.z += cos(p.y * 0.8 - p.x * 0.4 + u_time * 1.3 + drift.y) * 0.045 + cos(p.y * 3.1 + u_time * 2.9) * 0.02;
    n.xz += (vec2(ditherHash(floor(p * 3.0)), ditherHash(floor(p * 3.0) + 7.0)) - 0.5) * 0.02 * u_weather.y;
    n = normalize(n);
    float fresnel = 0.03 + 0.97 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 r = reflect(-v, n);
    vec3 sky = mix(u_skyHorizon, u_skyZenith, pow(clamp(r.y, 0.0, 1.0), 0.5));
    float depth = v_colour.a;
    vec3 body = mix(vec3(0.32, 0.5, 0.42) * u_colour.rgb * 1.6, u_colour.rgb * 0.55, depth);
    colour = body * lighting(n, 200.0, 0.0, 0.0);
    colour = mix(colour, sky, fresnel * 0.85);
    if (u_lightCount > 0) {
        vec3 h = normalize(v - u_lightDir[0]);
        colour += u_lightColour[0] * pow(max(dot(n, h), 0.0), 220.0) * 1.2 * (1.0 - 0.8 * u_weather.x);
    }
    // Foam only where the water is a hand deep at the shore, in drifting patches that lap in and out:
    // a band of plain waves here reads as stripes painted over every shallow.
    float foam = 0.0;
    float shore = smoothstep(0.07, 0.0, depth);
    if (shore > 0.0) {
        float lap = 0.5 + 0.5 * sin(u_time * 1.2 + depth * 60.0);
        foam = shore * smoothstep(0.35, 0.75, foamNoise(p * 0.8 + vec2(u_time * 0.07, 0.0)) * 0.7 + lap * 0.3);
    }
    colour = mix(colour, vec3(0.9) * lighting(vec3(0.0, 1.0, 0.0), 1.0, 0.0, 0.0), foam * 0.6);
    alpha = clamp(mix(0.45, 0.92, depth) + fresnel * 0.5 + foam * 0.4, 0.0, 1.0);
#elif defined(LIT)
    vec3 n = normalize(v_normal);
    float wet = u_weather.y * clamp(n.y, 0.0, 1.0);
    colour *= 1.0 - 0.3 * wet;
    colour *= lighting(n, 50.0, 0.5 * wet, 0.0);
#endif
#endif
    float visible = fogVisibility(length(v_worldPos - u_cameraPos));
    o_colour = vec4(mix(u_fogColour, colour, visible), alpha);
}
)";
} // namespace

// In the SKINNED variant a bone's matrix is found from the instance's base plus the vertex's
// index: base 300 and index 5 give bone 305, whose rows are texels 147 to 149 of palette row 1.
// The added 0.5 rounds the float sum, so that 304.999 does not fall to bone 304. The weights must
// sum to 1: nothing divides by their total, and a smaller sum would pull the vertex towards the
// world's origin. The wind and wave steps sit in the other branch, so they do not move skinned
// meshes.
std::string_view meshVertexSource() {
    // For FOLIAGE the flex is read from the colour's alpha before that alpha is set to 1;
    // otherwise the wind weight would reach the fragment stage as opacity and cut the rigid parts
    // away. A flex of 0.5 takes a quarter of the full bend, and a bend of 1 m also lowers the
    // vertex by 0.2 m. Displacement comes before v_worldPos is written, so shadow, fog and
    // distance fades use the place where the vertex is drawn. COARSE_GROUND names its mip level
    // because a vertex stage has no derivatives to choose one from.
    return kMeshVertex;
}
// main() tests TERRAIN first, then FOLIAGE, WATER and LIT, so an earlier define wins over a later
// one, and with none of them the albedo goes to the fog unlit. Terrain lays sand, mud, rock and
// snow over grass and dirt in that order, each hiding what lies below by its weight. With a rock
// threshold of 0.3 and a rock noise of 0.5, a slope of 0.36 is half rock. terrainAlbedo() also
// bends the normal, so it must run before lighting() reads it. Fog comes last and leaves alpha
// alone.
std::string_view surfaceFragmentSource() {
    // Light 0 is treated as the sun: it alone is shadowed and dimmed by cloud, down to a quarter
    // at full cover. Points outside the shadow map count as lit; inside, four comparisons half a
    // texel off centre are averaged, with a bias growing from 0.0008 facing the light to 0.0028
    // edge-on. Foliage near the eye dithers in between 0.35 m and 1.25 m without zoom, and between
    // 2.8 m and 10 m at zoom 4. The far fade hashes the pixel without the offset of 17, so the two
    // fades do not share one pattern.
    return kSurfaceFragment;
}

} // namespace eng

/*
 * Draws what one camera sees. It gathers mesh renderers and instance sets into m_items, culls and
 * sorts them, packs their matrices into m_instances and the bone palette, uploads those, and then
 * draws each run of like items with one instanced call. drawCamera fixes the order: clear, opaque
 * items, sky, see-through items, sprites. collectItems has to run before drawItems, because both
 * drawItems calls walk the same m_items and read the same instance buffer. The shaders get their
 * lighting from m_lighting, which drawCamera changes for its own camera and puts back at the end.
 */
#include "engine/render/gl_renderer_internal.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_instances.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/text_3d.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

// The order is relied on: the values index kFillOfProgram and the programs array in drawItems, and
// the skinned programs come last so that a test for >= kLitSkinnedProgram finds them.
enum SurfaceProgram {
    kLitProgram,
    kUnlitProgram,
    kWaterProgram,
    kTerrainProgram,
    kFoliageProgram,
    kLitSkinnedProgram,
    kUnlitSkinnedProgram
};

// Indexed by SurfaceProgram, so it must keep that order and length; both skinned programs are
// charged to the same pass.
constexpr FillPass kFillOfProgram[] = {FillPass::Lit,     FillPass::Unlit,   FillPass::Water,
                                       FillPass::Terrain, FillPass::Foliage, FillPass::Skinned,
                                       FillPass::Skinned};

// The terrain's layer colours, in the order of the shader's u_layers.
constexpr const char* kTerrainLayers[7] = {"_Grass", "_DryGrass", "_Dirt", "_Rock", "_Sand", "_Snow", "_Mud"};

// Distance from p to the nearest point of the box, 0 inside it. On each axis at most one of the
// two differences is positive: for a box from 0 to 2 and p at 5 they are -5 and 3, so that axis
// adds 3.
float distanceToBox(const glm::vec3& p, const Bounds& b) {
    return glm::length(glm::max(glm::max(b.min - p, p - b.max), glm::vec3(0.0f)));
}

// The six planes of a view-projection (Gribb and Hartmann), pointing inwards, not normalised.
struct Frustum {
    // xyz is the plane's normal and w its offset: a point c is on the inner side when dot(xyz, c)
    // + w >= 0.
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) {
        // glm indexes by column first, so r0 to r3 gather the rows of m. A point's clip x is its
        // product with r0 and its clip w that with r3; -w <= x then becomes (r3 + r0) >= 0, and
        // the other five planes follow likewise.
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // Scaling each plane to a normal of length 1 makes its value at a point a distance in
        // world units, which touchesSphere compares with a radius.
        for (glm::vec4& p : planes) {
            p /= glm::length(glm::vec3(p));
        }
    }
    // False only if the sphere lies wholly behind one plane. A sphere near a corner can be outside
    // the frustum and still pass, which costs a needless draw but never drops a visible object.
    bool touchesSphere(const glm::vec3& c, float r) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), c) + p.w < -r) {
                return false;
            }
        }
        return true;
    }
};

bool onLayer(const GameObject& go, std::uint32_t mask) {
    return (mask >> go.layer()) & 1u;
}

} // namespace

// There are only two skinned programs, so skinned water is drawn as lit, and every skinned kind
// other than Lit and Water as unlit. Unskinned kinds without a case of their own get the unlit
// program too.
int surfaceProgramOf(ShaderKind kind, bool skinned) {
    if (skinned) {
        return kind == ShaderKind::Lit || kind == ShaderKind::Water ? kLitSkinnedProgram
                                                                    : kUnlitSkinnedProgram;
    }
    switch (kind) {
        case ShaderKind::Lit:
            return kLitProgram;
        case ShaderKind::Water:
            return kWaterProgram;
        case ShaderKind::Terrain:
            return kTerrainProgram;
        case ShaderKind::Foliage:
            return kFoliageProgram;
        default:
            return kUnlitProgram;
    }
}

// The program must be in use already, since glUniform calls write to the current one. A uniform
// the program lacks keeps location -1, which GL ignores.
void GlRenderer::setCameraUniforms(const GlProgram& p, const glm::mat4& viewProj,
                                   const glm::vec3& cameraPos) {
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(p.cameraPos, 1, &cameraPos[0]);
}

// Needs p in use, like setCameraUniforms. Programs that use only some of these values can be
// passed as well, because location -1 is skipped.
void GlRenderer::setLightingUniforms(const GlProgram& p) {
    const FrameLighting& l = m_lighting;
    glUniform1i(p.lightCount, l.lightCount);
    // All four array slots are sent whatever lightCount says; the vec3 elements lie back to back,
    // so the address of the first float serves for the whole array.
    glUniform3fv(p.lightDir, 4, &l.lightDir[0][0]);
    glUniform3fv(p.lightColour, 4, &l.lightColour[0][0]);
    glUniform3fv(p.ambient, 1, &l.ambient[0]);
    glUniform1i(p.fogMode, l.fogMode);
    glUniform3fv(p.fogColour, 1, &l.fogColour[0]);
    glUniform3fv(p.fogParams, 1, &l.fogParams[0]);
    glUniform1f(p.shadowOn, l.shadowOn ? 1.0f : 0.0f);
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &l.shadowMatrix[0][0]);
    glUniform2f(p.shadowTexel, l.shadowTexel, l.shadowTexel);
    glUniform1f(p.time, static_cast<float>(m_time));
    glUniform4fv(p.wind, 1, &l.wind[0]);
    glUniform4fv(p.weather, 1, &l.weather[0]);
    glUniform4fv(p.spotPos, 1, &l.spotPos[0]);
    glUniform4fv(p.spotDir, 1, &l.spotDir[0]);
    glUniform3fv(p.spotColour, 1, &l.spotColour[0]);
    glUniform3fv(p.skyZenith, 1, &l.skyZenith[0]);
    glUniform3fv(p.skyHorizon, 1, &l.skyHorizon[0]);
    // The shadow map goes on unit 1, as unit 0 holds the material's texture. Sampler 0 unbinds any
    // sampler object there, so the depth texture's own parameters apply. Unit 1 is left active.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, m_shadow.depth);
    glBindSampler(1, 0);
}

// Works in three steps: cull into m_items, sort, then write the instances in sorted order. Both
// lists are replaced on each call, so the items of an earlier pass must have been drawn by then.
void GlRenderer::collectItems(const glm::mat4& viewProj, std::uint32_t mask, bool shadowCasters,
                              const glm::vec3& eye) {
    const Frustum frustum(viewProj);
    m_items.clear();
    int culled = 0;
    // Sky materials are left to drawSky. In a shadow pass see-through materials are dropped even
    // if their renderer casts.
    const auto wanted = [&](const Material* material, bool casts) {
        return material->shader() != ShaderKind::Sky &&
               (!shadowCasters || (casts && !material->transparent()));
    };
    for (const Ref<MeshRenderer>& ref : MeshRenderer::all()) {
        const MeshRenderer* r = ref.get();
        if (!r || !r->mesh() || !r->material() || r->mesh()->indices.empty() ||
            !onLayer(r->gameObject(), mask) || !wanted(r->material().get(), r->castShadows)) {
            continue;
        }
        const Bounds b = r->worldBounds();
        // The bounds are tested as the sphere around their centre, with the length of the extents
        // as radius: one dot product per plane instead of eight corners.
        if (!frustum.touchesSphere(b.centre(), glm::length(b.extents()))) {
            ++culled;
            continue;
        }
        const Material* material = r->material().get();
        // Both the renderer and its mesh must be skinned; otherwise the item takes the plain path
        // with its transform's matrix.
        const bool skinned = r->skinned() && r->mesh()->skinned();
        const glm::vec3 toItem = b.centre() - eye;
        m_items.push_back({surfaceProgramOf(material->shader(), skinned), material, &r->mesh(), r, nullptr,
                           material->transparent(), 0, 1, glm::dot(toItem, toItem)});
    }
    for (const Ref<MeshInstances>& ref : MeshInstances::all()) {
        const MeshInstances* set = ref.get();
        if (!set || set->count() == 0 || !set->mesh() || !set->material() || set->mesh()->indices.empty() ||
            !onLayer(set->gameObject(), mask) || !wanted(set->material().get(), set->castShadows)) {
            continue;
        }
        const Bounds& b = set->worldBounds();
        // A set is kept or culled as a whole, and its draw distance is measured to the nearest
        // point of its bounds. With a limit of 100, a set reaching from 90 to 130 ahead of the eye
        // is still drawn. A limit of 0 means none.
        if ((set->maxDrawDistance > 0.0f && distanceToBox(eye, b) > set->maxDrawDistance) ||
            !frustum.touchesSphere(b.centre(), glm::length(b.extents()))) {
            ++culled;
            continue;
        }
        const Material* material = set->material().get();
        // The distance keeps its default of 0, so among items of equal program, material and mesh
        // a set sorts as if it were at the eye.
        m_items.push_back({surfaceProgramOf(material->shader(), false), material, &set->mesh(), nullptr, set,
                           material->transparent(), 0, static_cast<std::uint32_t>(set->count())});
    }
    // Shadow passes are left out of the statistics. A set counts as one renderer however many
    // instances it has.
    if (!shadowCasters) {
        m_stats.renderersDrawn += static_cast<int>(m_items.size());
        m_stats.renderersCulled += culled;
    }
    // Opaque items come first, since b.transparent is true here only when a is opaque. Ordering by
    // the material and mesh addresses has no meaning of its own; it just puts equal ones side by
    // side so that drawItems can merge them.
    std::sort(m_items.begin(), m_items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.transparent != b.transparent) {
            return b.transparent;
        }
        if (a.program != b.program) {
            return a.program < b.program;
        }
        if (a.material != b.material) {
            return a.material < b.material;
        }
        if (a.mesh->get() != b.mesh->get()) {
            return a.mesh->get() < b.mesh->get();
        }
        // Within one instanced draw, opaque ones near to far (the depth test then spares the hidden
        // pixels' shading) and see-through ones far to near (so they blend over what lies behind them).
        return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });
    m_instances.clear();
    m_bonePalette.clear();
    // Instances are written in the order of the sorted items, so a run of neighbouring items fills
    // one unbroken range. drawItems depends on this when it draws from the first item's
    // firstInstance with the summed count.
    for (DrawItem& item : m_items) {
        item.firstInstance = static_cast<std::uint32_t>(m_instances.size());
        if (item.program >= kLitSkinnedProgram) {
            // The pose goes to the palette; the instance only says where it starts.
            const SkinnedMeshRenderer& skin = *item.renderer->skinned();
            // The palette holds three vec4 per bone, so its size over 3 is the next free bone:
            // after one pose of 20 bones it has 60 entries and the next pose starts at 20.
            const float base = static_cast<float>(m_bonePalette.size() / 3);
            for (int b = 0; b < skin.boneCount(); ++b) {
                const glm::mat4 m = skin.skinMatrix(b);
                for (int row = 0; row < 3; ++row) {
                    // One row of the matrix, read across glm's columns. The fourth row is not
                    // stored, being 0, 0, 0, 1 for an affine matrix.
                    m_bonePalette.emplace_back(m[0][row], m[1][row], m[2][row], m[3][row]);
                }
            }
            // The instance's own matrix is the identity, so the palette alone places the vertices.
            const glm::mat4 id(1.0f);
            m_instances.push_back({{id[0], id[1], id[2], id[3]}, {id[0], id[1], id[2]}, base});
            continue;
        }
        if (item.renderer) {
            const glm::mat4 model = item.renderer->transform().localToWorldMatrix();
            // The inverse transpose keeps normals perpendicular to the surface under uneven scale:
            // a scale of (2, 1, 1) gives (0.5, 1, 1) for normals.
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
            m_instances.push_back(
                {{model[0], model[1], model[2], model[3]}, {normal[0], normal[1], normal[2]}, 0.0f});
            continue;
        }
        // The two lists must be equally long, and as long as the count() stored in instanceCount,
        // or the ranges of later items would no longer match the buffer.
        const std::vector<glm::mat4>& models = item.batch->instances();
        const std::vector<glm::mat3>& normals = item.batch->normalMatrices();
        for (std::size_t k = 0; k < models.size(); ++k) {
            const glm::mat4& m = models[k];
            const glm::mat3& n = normals[k];
            m_instances.push_back({{m[0], m[1], m[2], m[3]}, {n[0], n[1], n[2]}, 0.0f});
        }
    }
    uploadInstanceData();
}

void GlRenderer::uploadInstanceData() {
    uploadBonePalette();
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const std::size_t bytes = m_instances.size() * sizeof(InstanceData);
    // The capacity is in bytes and at least doubles when it grows, so that a slowly rising count
    // does not reallocate each time: from 1000, a need of 1200 gives 2000 and a need of 5000 gives
    // 5000.
    if (bytes > m_instanceCapacity) {
        m_instanceCapacity = std::max(bytes, m_instanceCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan the store so the driver need not wait for the previous pass's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_instances.data());
    }
}

// Needs p in use. It leaves the material's texture on unit 0, repeating.
void GlRenderer::setSurfaceUniforms(const GlProgram& p, const Material& m) {
    glUniform4fv(p.colour, 1, &m.colour()[0]);
    const glm::vec2 s = m.mainTextureScale(), o = m.mainTextureOffset();
    glUniform4f(p.texST, s.x, s.y, o.x, o.y);
    const bool gpuPicture = bindTexture(0, m.mainTexture(), true);
    // bindTexture returns true for a picture made on the GPU, which is already bottom-up; only the
    // others have v flipped.
    glUniform1f(p.flipV, gpuPicture ? 0.0f : 1.0f);
    // Only a program that declares the uniform has a location of 0 or more, so other surfaces skip
    // the seven lookups. A layer the material does not set is mid grey, with 0.3 as fourth value
    // for index 3 and 1 for the rest.
    if (p.layers >= 0) {
        glm::vec4 layers[7];
        for (int k = 0; k < 7; ++k) {
            layers[k] = m.getVector(kTerrainLayers[k], glm::vec4(0.5f, 0.5f, 0.5f, k == 3 ? 0.3f : 1.0f));
        }
        glUniform4fv(p.layers, 7, &layers[0][0]);
    }
    if (p.params >= 0) {
        // The first two values come from the material, the third from the camera being drawn, so
        // m_viewZoom must be set before any item is.
        const glm::vec4 fade(glm::vec2(m.getVector("_Fade")), m_viewZoom, 0.0f);
        glUniform4fv(p.params, 1, &fade[0]);
    }
}

void GlRenderer::drawCamera(const Camera& camera, const GlTarget& target, float scale) {
    const glm::vec4 rect = camera.pixelRect() * scale;
    const GLint x = static_cast<GLint>(rect.x), y = static_cast<GLint>(rect.y);
    // Rounding down could leave a small view with no pixels, so each side is kept at 1 or more.
    const GLsizei w = std::max(1, static_cast<GLsizei>(rect.z)),
                  h = std::max(1, static_cast<GLsizei>(rect.w));
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glViewport(x, y, w, h);
    // Only the visible part of the viewport is cleared and drawn, and culling keeps to it: the frustum
    // is narrowed by stretching that part of clip space over the whole.
    const glm::vec4 seen = glm::clamp(camera.visibleRect, glm::vec4(0.0f), glm::vec4(1.0f));
    // The start is rounded down and the end up, so partly covered pixels are included. With w =
    // 101, a seen.x of 0.25 and a seen.z of 0.5 run from 25 to 76.
    const GLint sx = x + static_cast<GLint>(std::floor(seen.x * static_cast<float>(w)));
    const GLint sy = y + static_cast<GLint>(std::floor(seen.y * static_cast<float>(h)));
    const GLint sx1 = x + static_cast<GLint>(std::ceil((seen.x + seen.z) * static_cast<float>(w)));
    const GLint sy1 = y + static_cast<GLint>(std::ceil((seen.y + seen.w) * static_cast<float>(h)));
    // The scissor must be on before the clear below, because glClear ignores the viewport and
    // would wipe the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(sx, sy, std::max(0, sx1 - sx), std::max(0, sy1 - sy));
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    const glm::mat4 viewProj = camera.viewProjection();
    glm::mat4 cullViewProj = viewProj;
    // An empty visible part is skipped, as it would divide by zero. For the right half, seen is
    // (0.5, 0, 0.5, 1): size.x is 0.5 and centre.x 0.5, so x becomes 2x - 1, taking 0 to -1 and 1
    // to 1. The shift sits in the fourth column, so it is multiplied by w and holds before the
    // perspective division. Drawing itself keeps the full viewProj.
    if (seen.z > 0.0f && seen.w > 0.0f && (seen.z < 1.0f || seen.w < 1.0f)) {
        const glm::vec2 size(seen.z, seen.w), centre = glm::vec2(seen) * 2.0f + size - 1.0f;
        glm::mat4 narrow(1.0f);
        narrow[0][0] = 1.0f / size.x;
        narrow[1][1] = 1.0f / size.y;
        narrow[3][0] = -centre.x / size.x;
        narrow[3][1] = -centre.y / size.y;
        cullViewProj = narrow * viewProj;
    }
    // The ratio of the half-angle tangents is the magnification: 60 degrees gives 1, and 20
    // degrees gives 0.577 / 0.176, about 3.3.
    m_viewZoom = camera.orthographic
                     ? 1.0f
                     : std::max(1.0f, std::tan(glm::radians(30.0f)) /
                                          std::tan(glm::radians(camera.fieldOfView() * 0.5f)));
    switch (camera.clearFlags) {
        case CameraClear::Sky:
            // The sky is drawn after the opaque objects, so that only the pixels they leave are shaded.
            if (RenderSettings::active().skybox) {
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            }
            // Without a skybox nothing would fill the pixels left by the opaque items, so the
            // background colour is cleared instead.
            [[fallthrough]];
        case CameraClear::SolidColour:
            glClearColor(camera.backgroundColour.r, camera.backgroundColour.g, camera.backgroundColour.b,
                         1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::Nothing:
            break;
    }

    const glm::vec3 cameraPos = camera.transform().position();
    // A map's camera keeps its land readable by night and in the rain: the ambient light is raised to
    // its floor, and the fog (which would grey or blacken a view from high above) may be left out.
    const glm::vec3 frameAmbient = m_lighting.ambient;
    const int frameFog = m_lighting.fogMode;
    // m_lighting is changed in place because the items, sky and sprites all read it; the saved
    // values go back below, so the next camera starts from the frame's own. The floor works per
    // channel: (0.1, 0.3, 0.2) with a floor of 0.25 becomes (0.25, 0.3, 0.25).
    m_lighting.ambient = glm::max(frameAmbient, glm::vec3(camera.ambientFloor));
    m_lighting.fogMode = camera.fog ? frameFog : 0;
    // Collected once for both drawItems calls, which each pick out their half.
    collectItems(cullViewProj, camera.cullingMask, false, cameraPos);
    beginItems(false);
    drawItems(viewProj, cameraPos, false);
    if (const Material* sky = RenderSettings::active().skybox.get();
        sky && camera.clearFlags == CameraClear::Sky) {
        drawSky(*sky, viewProj);
    }
    beginItems(true);
    drawItems(viewProj, cameraPos, true);
    // Sprites are drawn from either side. They keep the blending, depth test and disabled depth
    // writes set by beginItems(true).
    glDisable(GL_CULL_FACE);
    drawSprites(camera, viewProj);
    m_lighting.ambient = frameAmbient;
    m_lighting.fogMode = frameFog;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::beginItems(bool transparent) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (transparent) {
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that coverage adds up: 0.5 drawn over 0.5 gives 0.5 +
        // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// A linear search is enough, since the list holds each combination of shader kind, skinning,
// blending and texture kind only once.
void GlRenderer::noteDrawn(const DrawVariant& variant) {
    if (std::find(m_drawnVariants.begin(), m_drawnVariants.end(), variant) == m_drawnVariants.end()) {
        m_drawnVariants.push_back(variant);
    }
}

// Walks m_items run by run, a run being neighbours that share transparency, program, material and
// mesh, and draws those of the wanted transparency. The instance data must have been uploaded
// first.
void GlRenderer::drawItems(const glm::mat4& viewProj, const glm::vec3& cameraPos, bool transparent) {
    // The ground's program is looked up only when there is ground to draw: it is built on first use.
    GlProgram* programs[] = {&m_lit, &m_unlit, &m_water, nullptr, &m_foliage, &m_litSkinned, &m_unlitSkinned};
    int current = -1;
    const Material* boundMaterial = nullptr;
    for (std::size_t i = 0; i < m_items.size();) {
        const DrawItem& first = m_items[i];
        std::size_t end = i + 1;
        std::uint32_t count = first.instanceCount;
        while (end < m_items.size() && m_items[end].transparent == first.transparent &&
               m_items[end].program == first.program && m_items[end].material == first.material &&
               m_items[end].mesh->get() == first.mesh->get()) {
            count += m_items[end].instanceCount;
            ++end;
        }
        // Runs of the other half are stepped over whole; drawCamera draws them in its other call.
        if (first.transparent != transparent) {
            i = end;
            continue;
        }
        const GlProgram& p = first.program == kTerrainProgram ? terrainProgram() : *programs[first.program];
        if (first.program != current) {
            current = first.program;
            // Uniform values belong to the program, so after a switch even the same material has
            // to be set again.
            boundMaterial = nullptr;
            glUseProgram(p.id);
            setCameraUniforms(p, viewProj, cameraPos);
            setLightingUniforms(p);
            // Leaf cards and grass blades show both faces.
            if (first.program == kFoliageProgram) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
            }
        }
        if (first.material != boundMaterial) {
            boundMaterial = first.material;
            setSurfaceUniforms(p, *first.material);
        }
        // With no GPU mesh the run is skipped, and is neither noted as drawn nor counted.
        if (const GpuMesh* gpu = gpuMesh(*first.mesh)) {
            noteDrawn({first.material->shader(), first.program >= kLitSkinnedProgram, first.transparent,
                       textureKindOf(first.material->mainTexture().get())});
            countFill(kFillOfProgram[first.program]);
            glBindVertexArray(gpu->vao);
            bindInstances(first.firstInstance);
            drawElementsInstanced(gpu->indexCount, static_cast<GLsizei>(count));
        }
        i = end;
    }
    // The last run may have been foliage, which leaves culling off.
    glEnable(GL_CULL_FACE);
}

void GlRenderer::drawSky(const Material& sky, const glm::mat4& viewProj) {
    // The full-screen triangle lies on the far plane: the depth test keeps it behind everything drawn.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is that of the far plane itself, so a strict less-than would reject the
    // sky everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(m_sky.id);
    // The inverse leads from clip space back to the world. It is taken of the full viewProj, not
    // the narrowed one used for culling.
    const glm::mat4 inv = glm::inverse(viewProj);
    glUniformMatrix4fv(m_sky.invViewProj, 1, GL_FALSE, &inv[0][0]);
    const glm::vec3 zenith(sky.colour());
    const glm::vec3 horizon(sky.getVector("_HorizonColor", glm::vec4(0.72f, 0.82f, 0.95f, 1.0f)));
    const glm::vec3 ground(sky.getVector("_GroundColor", glm::vec4(0.38f, 0.36f, 0.33f, 1.0f)));
    glUniform3fv(m_sky.zenith, 1, &zenith[0]);
    glUniform3fv(m_sky.horizon, 1, &horizon[0]);
    glUniform3fv(m_sky.ground, 1, &ground[0]);
    glUniform1f(m_sky.exposure, std::max(sky.getFloat("_Exposure", 1.0f), 0.0f));
    glUniform3fv(m_sky.sunDir, 1, &m_lighting.sunDir[0]);
    glUniform3fv(m_sky.sunColour, 1, &m_lighting.sunColour[0]);
    glUniform1i(m_sky.fogMode, m_lighting.fogMode);
    glUniform3fv(m_sky.fogColour, 1, &m_lighting.fogColour[0]);
    glUniform1f(m_sky.time, static_cast<float>(m_time));
    // Cover, darkness and stars are held to 0 to 1; the speed is passed on as it is.
    glUniform4f(m_sky.clouds, std::clamp(sky.getFloat("_CloudCover", 0.35f), 0.0f, 1.0f),
                std::clamp(sky.getFloat("_CloudDarkness", 0.0f), 0.0f, 1.0f),
                sky.getFloat("_CloudSpeed", 6.0f), std::clamp(sky.getFloat("_Stars", 0.0f), 0.0f, 1.0f));
    const glm::vec4 moon = sky.getVector("_MoonDir");
    glUniform4fv(m_sky.moon, 1, &moon[0]);
    const glm::vec3 glow(sky.getVector("_NightGlow"));
    glUniform3fv(m_sky.nightGlow, 1, &glow[0]);
    noteDrawn({ShaderKind::Sky, false, false, {}});
    countFill(FillPass::Sky);
    drawFullscreen();
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Builds the sprites on the CPU for each camera, since their corners are spread along its right
// and up axes. Particles and texts share one buffer, particles first.
void GlRenderer::drawSprites(const Camera& camera, const glm::mat4& viewProj) {
    const glm::vec3 right = camera.transform().right(), up = camera.transform().up();
    m_sprites.clear();
    for (const Ref<ParticleEffect>& ref : ParticleEffect::all()) {
        if (const ParticleEffect* fx = ref.get(); fx && onLayer(fx->gameObject(), camera.cullingMask)) {
            fx->appendSprites(m_sprites, right, up);
        }
    }
    // Marks where the particles end and the text begins, for the two draws below.
    const std::size_t particleVertices = m_sprites.size();
    for (const Ref<Text3D>& ref : Text3D::all()) {
        if (const Text3D* text = ref.get(); text && onLayer(text->gameObject(), camera.cullingMask)) {
            text->appendSprites(m_sprites, right, up);
        }
    }
    if (m_sprites.empty()) {
        return;
    }
    // Six vertices, two triangles, make one sprite.
    m_stats.sprites += static_cast<int>(m_sprites.size() / 6);
    countFill(FillPass::Sprites);
    glBindVertexArray(m_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteVbo);
    const std::size_t bytes = m_sprites.size() * sizeof(SpriteVertex);
    if (bytes > m_spriteCapacity) {
        m_spriteCapacity = std::max(bytes, m_spriteCapacity * 2);
    }
    // Allocating anew on every call both grows the store when needed and orphans it, so the driver
    // need not wait for an earlier camera's sprites.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_spriteCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_sprites.data());
    glUseProgram(m_sprite.id);
    setCameraUniforms(m_sprite, viewProj, camera.transform().position());
    glUniform1i(m_sprite.fogMode, m_lighting.fogMode);
    glUniform3fv(m_sprite.fogColour, 1, &m_lighting.fogColour[0]);
    glUniform3fv(m_sprite.fogParams, 1, &m_lighting.fogParams[0]);
    // Two draws because the textures differ. Text comes second and so blends over particles, which
    // leave no depth behind.
    if (particleVertices > 0) {
        bindTexture(0, ParticleEffect::spriteSheet(), false);
        drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(particleVertices));
    }
    if (m_sprites.size() > particleVertices) {
        bindTexture(0, Text3D::atlas(), false);
        drawArrays(GL_TRIANGLES, static_cast<GLint>(particleVertices),
                   static_cast<GLsizei>(m_sprites.size() - particleVertices));
    }
}

} // namespace eng

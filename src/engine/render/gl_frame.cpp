#include "engine/render/gl_renderer_internal.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_registry_internal.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

void ensureTarget(GlTarget& target, const glm::ivec2& size, DepthAttachment depth) {
    if (target.fbo && target.width == size.x && target.height == size.y) {
        return;
    }
    destroyGlTarget(target);
    target = createGlTarget(size.x, size.y, TargetFormat::Rgba8, depth, true);
}

// Whether the camera clears the colour of its whole target (to its colour, or to the sky, which is drawn
// behind everything), so that nothing drawn there before it shows.
bool paintsWholeScreen(const Camera& camera) {
    const auto whole = [](const glm::vec4& r) {
        return r.x <= 0.0f && r.y <= 0.0f && r.x + r.z >= 1.0f && r.y + r.w >= 1.0f;
    };
    return whole(camera.viewportRect) && whole(camera.visibleRect) &&
           (camera.clearFlags == CameraClear::Sky || camera.clearFlags == CameraClear::SolidColour);
}

} // namespace

bool BoundPictures::Frame::holds(const TextureData* picture) const {
    return overflowed ||
           std::find(pictures.begin(), pictures.begin() + count, picture) != pictures.begin() + count;
}

void BoundPictures::bound(const TextureData* picture) {
    if (m_now.holds(picture)) {
        return;
    }
    if (m_now.count < kCapacity) {
        m_now.pictures[m_now.count++] = picture;
    } else {
        m_now.overflowed = true;
    }
}

bool BoundPictures::recentlyBound(const TextureData* picture) const {
    return m_now.holds(picture) || m_before.holds(picture);
}

void BoundPictures::nextFrame() {
    m_before = m_now;
    m_now = Frame{};
}

bool GlRenderer::pictureShown(const RenderTexture& texture, const DrawList2D* overlay) const {
    const TextureData* picture = texture.texture().get();
    if (overlay) {
        for (const DrawCommand2D& command : overlay->commands) {
            if (command.texture.get() == picture) {
                return true;
            }
        }
    }
    return m_boundPictures.recentlyBound(picture);
}

void GlRenderer::uploadPendingMeshes() {
    std::vector<std::weak_ptr<Mesh>>& pending = pendingMeshUploads();
    for (const std::weak_ptr<Mesh>& queued : pending) {
        if (const std::shared_ptr<Mesh> mesh = queued.lock()) {
            gpuMesh(mesh);
        }
    }
    pending.clear();
}

void GlRenderer::renderFrame(const glm::ivec2& drawable, const DrawList2D* overlay,
                             const std::vector<std::shared_ptr<PostEffect>>& effects, bool keepFrame) {
    ++m_frame;
    m_time = Engine::exists() ? Time::time() : 0.0;
    uploadPendingMeshes();
    const QualityPreset& quality = QualitySettings::current();
    const float scale = std::clamp(quality.resolutionScale, 0.1f, 1.0f);
    const glm::ivec2 sceneSize = glm::max(glm::ivec2(glm::round(glm::vec2(drawable) * scale)), glm::ivec2(1));
    ensureTarget(m_scene, sceneSize, DepthAttachment::Texture);

    m_cameras.clear();
    for (const Ref<Camera>& ref : Camera::all()) {
        if (const Camera* cam = ref.get()) {
            m_cameras.push_back(cam);
        }
    }
    // Insertion sort: stable like the enable order, and free of the temporary buffer std::stable_sort takes.
    for (std::size_t i = 1; i < m_cameras.size(); ++i) {
        for (std::size_t j = i; j > 0 && m_cameras[j]->depth < m_cameras[j - 1]->depth; --j) {
            std::swap(m_cameras[j], m_cameras[j - 1]);
        }
    }
    m_stats.cameras = static_cast<int>(m_cameras.size());

    const Camera* mainCamera = Camera::main();
    prepareLighting();
    const Light* sun = Light::sun();
    m_lighting.shadowOn = false;
    if (quality.shadows && sun && sun->shadows && sun->intensity > 0.0f && mainCamera &&
        buildShadowPrograms()) {
        renderShadows(*mainCamera);
    }
    m_stats.shadows = m_lighting.shadowOn;

    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CW);
    // The screen cameras come first and the render-texture cameras (the minimap, the briefing's
    // showcase: pictures in the overlay) after them. llvmpipe bins each pass into a scene that keeps its
    // triangles until that scene is used again, taking the first idle one; after the swap every scene is
    // idle, so the view, a frame's heaviest pass by far, always lands in the same scene and its triangles
    // are held once, instead of in whichever scene a smaller pass before it left free (20 MB in a
    // mission's window).
    glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
    glViewport(0, 0, m_scene.width, m_scene.height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A screen camera that paints every pixel of the whole screen (a cut scene's over the player's view)
    // hides all the screen cameras before it: they are not drawn.
    std::size_t firstShown = 0;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        if (!m_cameras[i]->targetTexture && paintsWholeScreen(*m_cameras[i])) {
            firstShown = i;
        }
    }
    const Camera* lastScreenCamera = nullptr;
    int screenCamerasDrawn = 0;
    for (std::size_t i = 0; i < m_cameras.size(); ++i) {
        const Camera* cam = m_cameras[i];
        if (!cam->targetTexture) {
            if (i >= firstShown) {
                drawCamera(*cam, m_scene, scale);
                ++screenCamerasDrawn;
            }
            lastScreenCamera = cam;
        }
    }
    // A camera drawing into a texture that nothing shows (the minimap while the scope hides it) is left
    // out. Surfaces in the view show the picture of the frame before (they are drawn first), so a
    // draw that bound it last frame keeps it drawn too.
    for (const Camera* cam : m_cameras) {
        if (cam->targetTexture && pictureShown(*cam->targetTexture, overlay)) {
            m_offscreenCamera = true;
            drawCamera(*cam, renderTextureTarget(*cam->targetTexture, cam->targetTexture), 1.0f);
            m_offscreenCamera = false;
        }
    }
    // When one camera draws the whole screen but only part of it is seen (the rest lies under opaque
    // overlays), only that part of the picture is stretched over the frame; the rest is cleared.
    glm::vec4 seen(0.0f, 0.0f, 1.0f, 1.0f);
    if (screenCamerasDrawn == 1 && lastScreenCamera->viewportRect == glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) {
        seen = glm::clamp(lastScreenCamera->visibleRect, glm::vec4(0.0f), glm::vec4(1.0f));
    }

    const GlTarget* picture = &m_scene;
    const bool anyEffect =
        std::any_of(effects.begin(), effects.end(), [](const auto& e) { return e && e->active(); });
    if (lastScreenCamera && anyEffect) {
        countFill(FillPass::PostEffects);
        picture = &runPostEffects(effects, *lastScreenCamera);
    }

    // At full resolution without effects the scene target holds the frame as it is shown; otherwise the
    // (scaled or post-processed) picture is stretched over the frame. The frame is put together in the
    // window itself, or, when it is kept for lastFrame(), in a full-size target then copied to the window.
    // The overlay goes on top.
    const bool direct = sceneSize == drawable && picture == &m_scene;
    const GlTarget window{0, 0, 0, drawable.x, drawable.y};
    const GlTarget* composed = direct ? &m_scene : &window;
    if (!direct && keepFrame) {
        ensureTarget(m_present, drawable, DepthAttachment::None);
        composed = &m_present;
    }
    if (composed != &m_scene) {
        glBindFramebuffer(GL_FRAMEBUFFER, composed->fbo);
        glViewport(0, 0, composed->width, composed->height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        if (seen != glm::vec4(0.0f, 0.0f, 1.0f, 1.0f)) {
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            const glm::vec2 size(drawable);
            const glm::ivec2 from(glm::floor(glm::vec2(seen) * size));
            const glm::ivec2 to(glm::ceil((glm::vec2(seen) + glm::vec2(seen.z, seen.w)) * size));
            glEnable(GL_SCISSOR_TEST);
            glScissor(from.x, from.y, std::max(0, to.x - from.x), std::max(0, to.y - from.y));
        }
        countFill(FillPass::Upscale);
        glUseProgram(m_blit.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, picture->colour);
        glBindSampler(0, m_samplers[0][1]);
        drawFullscreen();
        glDisable(GL_SCISSOR_TEST);
    }
    if (overlay && !overlay->commands.empty()) {
        countFill(FillPass::Overlay);
        drawOverlay(*overlay, *composed);
    }
    endFillCount();
    if (composed->fbo != 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, composed->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, drawable.x, drawable.y, 0, 0, drawable.x, drawable.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_shown = composed->fbo != 0 ? composed : nullptr;

    m_boundPictures.nextFrame();
    m_temporaryUsed.assign(m_temporaries.size(), 0);
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !m_reportedGlError) {
        m_reportedGlError = true;
        log::error(cat("Renderer: GL error 0x", std::hex, error, " in frame ", std::dec, m_frame));
    }
    if (m_frame % 300 == 0) {
        sweepCaches();
    }
}

void GlRenderer::prepareLighting() {
    const RenderSettings& settings = RenderSettings::active();
    FrameLighting& l = m_lighting;
    l.lightCount = 0;
    l.spotPos = glm::vec4(0.0f);
    for (const Ref<Light>& ref : Light::all()) {
        const Light* light = ref.get();
        if (light && light->kind == LightKind::Spot) {
            if (l.spotPos.w == 0.0f && light->intensity > 0.0f && light->range > 0.0f) {
                const float halfAngle = glm::radians(std::clamp(light->spotAngle, 1.0f, 179.0f) * 0.5f);
                l.spotPos = glm::vec4(light->transform().position(), light->range);
                l.spotDir = glm::vec4(light->direction(), std::cos(halfAngle));
                l.spotColour = light->colour * light->intensity;
            }
            continue;
        }
        if (!light || l.lightCount >= Light::kMaxLights) {
            continue;
        }
        l.lightDir[l.lightCount] = light->direction();
        l.lightColour[l.lightCount] = light->colour * std::max(light->intensity, 0.0f);
        ++l.lightCount;
    }
    const float exposure = settings.skybox ? settings.skybox->getFloat("_Exposure", 1.0f) : 1.0f;
    const float skyFactor = settings.ambientFollowsSky ? std::clamp(exposure, 0.12f, 1.0f) : 1.0f;
    l.ambient = settings.ambientColour * settings.ambientIntensity * skyFactor;
    l.sunDir = l.lightCount > 0 ? -l.lightDir[0] : glm::vec3(0.0f, 1.0f, 0.0f);
    l.sunColour = l.lightCount > 0 ? l.lightColour[0] : glm::vec3(0.0f);
    const FogSettings& fog = settings.fog;
    l.fogMode = !fog.enabled ? 0 : fog.mode == FogMode::Linear ? 1 : fog.mode == FogMode::Exponential ? 2 : 3;
    l.fogColour = fog.colour;
    l.fogParams = {fog.start, fog.end, fog.density};
    l.wind = {settings.wind.x, settings.wind.y, std::clamp(settings.windFlutter, 0.0f, 1.0f),
              std::clamp(settings.windGusts, 0.0f, 1.0f)};
    l.weather = {std::clamp(settings.sunOcclusion, 0.0f, 1.0f), std::clamp(settings.wetness, 0.0f, 1.0f),
                 0.0f, 0.0f};
    const Material* sky = settings.skybox.get();
    const float skyExposure = std::max(exposure, 0.0f);
    l.skyZenith = (sky ? glm::vec3(sky->colour()) : glm::vec3(0.3f, 0.5f, 0.8f)) * skyExposure;
    l.skyHorizon = (sky ? glm::vec3(sky->getVector("_HorizonColor", glm::vec4(0.72f, 0.82f, 0.95f, 1.0f)))
                        : glm::vec3(0.7f, 0.8f, 0.9f)) *
                       skyExposure +
                   (sky ? glm::vec3(sky->getVector("_NightGlow")) : glm::vec3(0.0f));
}

void GlRenderer::renderShadows(const Camera& mainCamera) {
    const QualityPreset& quality = QualitySettings::current();
    const int size = std::max(quality.shadowMapSize, 16);
    if (m_shadow.width != size) {
        glBindTexture(GL_TEXTURE_2D, m_shadow.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        m_shadow.width = m_shadow.height = size;
    }
    // An orthographic box around the part of the view nearest the camera, snapped to whole texels so
    // that shadow edges do not crawl as the camera moves.
    const float radius = std::max(quality.shadowDistance, 1.0f) * 0.5f;
    const Transform& view = mainCamera.transform();
    const glm::vec3 centre = view.position() + view.forward() * radius * 0.8f;
    const glm::vec3 dir = m_lighting.lightDir[0];
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAtLH(centre - dir * radius * 3.0f, centre, up);
    const float texel = 2.0f * radius / static_cast<float>(size);
    const glm::vec4 c = lightView * glm::vec4(centre, 1.0f);
    const glm::vec2 snapped = glm::round(glm::vec2(c) / texel) * texel;
    lightView = glm::translate(glm::mat4(1.0f), glm::vec3(snapped - glm::vec2(c), 0.0f)) * lightView;
    const glm::mat4 lightProj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
    const glm::mat4 lightViewProj = lightProj * lightView;

    collectItems(lightViewProj, 0xFFFFFFFFu, true, view.position());
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadow.fbo);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    countFill(FillPass::Shadows);
    // Plain casters, foliage, then skinned ones (collectItems sorts them by program), each with its
    // depth program. Foliage casts the shadow of its leaves, not of its cards: it is cut out by its
    // texture's alpha and bent by the same wind as when drawn.
    const GlProgram* bound = nullptr;
    const Material* boundMaterial = nullptr;
    for (std::size_t i = 0; i < m_items.size();) {
        const DrawItem& first = m_items[i];
        const bool foliage = first.material->shader() == ShaderKind::Foliage;
        std::size_t end = i + 1;
        std::uint32_t count = first.instanceCount;
        while (end < m_items.size() && m_items[end].mesh->get() == first.mesh->get() &&
               m_items[end].program == first.program &&
               (!foliage || m_items[end].material == first.material)) {
            count += m_items[end].instanceCount;
            ++end;
        }
        const bool skinned = first.renderer && first.renderer->skinned() && (*first.mesh)->skinned();
        const GlProgram* program = skinned ? &m_depthSkinned : foliage ? &m_depthFoliage : &m_depth;
        if (program != bound) {
            bound = program;
            boundMaterial = nullptr;
            glUseProgram(program->id);
            glUniformMatrix4fv(program->viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
            glUniform1f(program->time, static_cast<float>(m_time));
            glUniform4fv(program->wind, 1, &m_lighting.wind[0]);
        }
        if (foliage && first.material != boundMaterial) {
            boundMaterial = first.material;
            const glm::vec2 s = first.material->mainTextureScale(), o = first.material->mainTextureOffset();
            glUniform4f(program->texST, s.x, s.y, o.x, o.y);
            glUniform1f(program->flipV, bindTexture(0, first.material->mainTexture(), true) ? 0.0f : 1.0f);
        }
        if (const GpuMesh* gpu = gpuMesh(*first.mesh)) {
            glBindVertexArray(gpu->vao);
            bindInstances(first.firstInstance);
            drawElementsInstanced(gpu->indexCount, static_cast<GLsizei>(count));
        }
        i = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    m_lighting.shadowOn = true;
    m_lighting.shadowMatrix = lightViewProj;
    m_lighting.shadowTexel = 1.0f / static_cast<float>(size);
}

} // namespace eng

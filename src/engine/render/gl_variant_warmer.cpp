/*
 * Draws queued draw variants once each on a worker thread, so that the driver compiles them there.
 * start() hands the context and the first variants to the thread; run() builds a GlRenderer in
 * that context and takes variants off the queue one by one; drawVariant sets up the smallest scene
 * that uses a variant, and finishVariant waits for it and reads the GL error. m_mutex guards the
 * queue and m_taking. The worker writes m_report without the lock, so other threads may read it
 * only after finished() returns true.
 */
#include "engine/render/gl_variant_warmer.h"

#include "engine/log/log.h"
#include "engine/render/gl_renderer_internal.h"
#include "engine/render/mesh.h"
#include "engine/window/window.h"

#include <chrono>
#include <cstdio>

namespace eng {
namespace {

// A picture of the kind: the driver keys its variants by the kind, so 2 or 3 texels a side will do.
std::shared_ptr<TextureData> pictureOfKind(const TextureKind& kind) {
    auto texture = std::make_shared<TextureData>();
    // 4 is a power of two and 3 is not, so a kind that is a power of two in width only gives a 4x3
    // picture. That takes 12 bytes as Coverage8 and 48 in the other formats.
    texture->width = kind.powerOfTwoWide ? 4 : 3;
    texture->height = kind.powerOfTwoHigh ? 4 : 3;
    texture->format = kind.format;
    texture->mipmaps = kind.mipmaps;
    texture->smooth = kind.smooth;
    texture->repeat = kind.wraps;
    const std::size_t bytes = kind.format == TexelFormat::Coverage8 ? 1 : 4;
    texture->rgba.assign(static_cast<std::size_t>(texture->width * texture->height) * bytes, 255);
    texture->revision = 1;
    return texture;
}

// One triangle facing the camera, with every vertex attribute the surface programs read.
std::shared_ptr<Mesh> triangle(bool skinned) {
    auto mesh = Mesh::create();
    // drawVariant uses identity matrices, so these serve as clip coordinates: z of 0.5 lies within
    // the visible range of -1 to 1.
    mesh->positions = {{-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}, {0.0f, 0.5f, 0.5f}};
    mesh->normals.assign(3, glm::vec3(0.0f, 0.0f, -1.0f));
    mesh->uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 1.0f}};
    mesh->colours.assign(3, glm::vec4(1.0f));
    mesh->indices = {0, 1, 2};
    if (skinned) {
        // Full weight on bone 0, the one bone that drawVariant puts in the palette.
        mesh->boneIndices.assign(3, glm::u8vec4(0));
        mesh->boneWeights.assign(3, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
    }
    mesh->markChanged();
    return mesh;
}

} // namespace

bool GlRenderer::drawVariant(const DrawVariant& variant, std::string* error) {
    if (variant.overlay) {
        // Into the worker's own window, whose framebuffer has the format of the game's window.
        DrawList2D list;
        list.canvasSize = {1.0f, 1.0f};
        list.addQuad({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, glm::vec4(1.0f),
                     variant.texture.present ? pictureOfKind(variant.texture) : nullptr);
        drawOverlay(list, GlTarget{0, 0, 0, 1, 1});
        return finishVariant(error);
    }
    // The scene target's format and depth, as a camera's items are drawn into it.
    if (!m_variantTarget.fbo) {
        // Made at the first variant that needs it and kept for the later ones.
        m_variantTarget = createGlTarget(4, 4, TargetFormat::Rgba8, DepthAttachment::Texture, true);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_variantTarget.fbo);
    glViewport(0, 0, m_variantTarget.width, m_variantTarget.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, m_variantTarget.width, m_variantTarget.height);
    glFrontFace(GL_CW);
    // glClear leaves depth untouched while the depth mask is off, so the mask has to be on first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const glm::mat4 viewProj(1.0f);
    if (variant.shader == ShaderKind::Sky) {
        drawSky(Material(ShaderKind::Sky), viewProj);
    } else {
        const std::shared_ptr<Mesh> mesh = triangle(variant.skinned);
        Material material(variant.shader);
        material.setTransparent(variant.transparent);
        if (variant.texture.present) {
            material.setMainTexture(pictureOfKind(variant.texture));
        }
        // The item holds the addresses of the local material and mesh. It must be drawn and then
        // cleared before this block ends, or m_items would keep dangling pointers.
        m_items.assign(1, DrawItem{surfaceProgramOf(variant.shader, variant.skinned), &material, &mesh,
                                   nullptr, nullptr, material.transparent()});
        const glm::mat4 id(1.0f);
        m_instances.assign(1, InstanceData{{id[0], id[1], id[2], id[3]}, {id[0], id[1], id[2]}, 0.0f});
        m_bonePalette.clear();
        if (variant.skinned) {
            // One identity bone, stored as three vectors like the second group in the instance
            // data above.
            m_bonePalette = {id[0], id[1], id[2]};
        }
        uploadInstanceData();
        beginItems(material.transparent());
        drawItems(viewProj, glm::vec3(0.0f), material.transparent());
        m_items.clear();
    }
    // Resets what the item's draw may have changed, such as blending for a transparent material,
    // so the next variant starts from the same state.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return finishVariant(error);
}

bool GlRenderer::finishVariant(std::string* error) {
    // The compile happens in the draw; finishing makes sure the variant has run once, as a frame's would.
    glFinish();
    // Reading the error also clears it, so a failed variant does not pass this error on to the
    // next one.
    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) {
            *error = cat("GL error 0x", std::hex, e);
        }
        return false;
    }
    return true;
}

std::unique_ptr<VariantWarmer> VariantWarmer::start(Window& window,
                                                    const std::vector<DrawVariant>& variants) {
    std::unique_ptr<WorkerGlContext> context = window.createWorkerContext();
    if (!context) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<VariantWarmer> warmer(new VariantWarmer());
    warmer->m_context = std::move(context);
    warmer->m_queue.assign(variants.begin(), variants.end());
    // The thread starts last, once the context and queue are in place. It keeps a raw pointer,
    // which stays valid when the unique_ptr moves, and the destructor joins before the members go.
    warmer->m_thread = std::thread([w = warmer.get()] { w->run(); });
    return warmer;
}

VariantWarmer::~VariantWarmer() {
    // Relaxed order is enough because the flag carries no other data; the join does the
    // synchronising. run() looks at it between variants, so one already being drawn is completed
    // first.
    m_stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

bool VariantWarmer::add(const std::vector<DrawVariant>& variants) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Checked under the lock that run() holds when it clears m_taking, so a batch is either queued
    // whole or refused whole.
    if (!m_taking) {
        return false;
    }
    m_queue.insert(m_queue.end(), variants.begin(), variants.end());
    return true;
}

void VariantWarmer::wait() {
    // Does not set m_stop, so the worker goes on until it finds the queue empty. Once joined, a
    // second call returns at once, and the destructor has nothing left to join.
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void VariantWarmer::run() {
    using Clock = std::chrono::steady_clock;
    if (!m_context->makeCurrent()) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_taking = false;
        m_report = "no current context on the worker";
        m_finished.store(true, std::memory_order_release);
        return;
    }
    {
        RenderStats stats;
        // Lives in an inner block so that it is destroyed while the context is still current,
        // before release() below.
        GlRenderer gl(stats, false);
        std::string error;
        const Clock::time_point begun = Clock::now();
        if (!gl.init(&error)) {
            m_report = cat("cannot start: ", error);
        } else {
            m_report = cat("draw variants after ",
                           std::chrono::duration<double, std::milli>(Clock::now() - begun).count(),
                           " ms of set-up:");
            while (!m_stop.load(std::memory_order_relaxed)) {
                DrawVariant variant;
                {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    if (m_queue.empty()) {
                        break;
                    }
                    // The variant is copied out under the lock and drawn after the lock is
                    // dropped, so add() on another thread does not wait for a compile.
                    variant = m_queue.front();
                    m_queue.pop_front();
                }
                const Clock::time_point t0 = Clock::now();
                const bool drawn = gl.drawVariant(variant, &error);
                char ms[32];
                std::snprintf(ms, sizeof(ms), "%.0f ms",
                              std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                // A variant that fails puts its error in the report in place of its time, and the
                // loop carries on with the next.
                m_report += cat(" [", describe(variant), ": ", drawn ? ms : error, "]");
            }
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        // From here add() returns false. What is still queued is only counted: stopping after 4 of
        // 10 variants reports 6 left.
        m_taking = false;
        if (!m_queue.empty()) {
            m_report += cat(" (", m_queue.size(), " left)");
        }
    }
    m_context->release();
    // The release store pairs with the acquire load in finished(): a thread that sees true also
    // sees the whole of m_report. It must therefore come after the last write to the report.
    m_finished.store(true, std::memory_order_release);
}

} // namespace eng

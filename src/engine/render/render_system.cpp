/*
 * Drives a GlRenderer over the window and presents its frames. m_gl is set only when there is a
 * window and the renderer started, and drawing, warming and reading back return early without it.
 * Variants declared by a loading scene are filtered against those already drawn or handed over,
 * then go to a single background warmer, which render() polls after each swap and finishWarming()
 * collects. Unloading a scene resets the shared RenderSettings; loading one sweeps the renderer's
 * caches.
 */
#include "engine/render/render_system.h"

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl_renderer_internal.h"
#include "engine/render/gl_variant_warmer.h"
#include "engine/render/render_settings.h"
#include "engine/window/window.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace eng {

glm::u8vec4 FrameImage::pixel(int x, int y) const {
    assert(x >= 0 && y >= 0 && x < width && y < height);
    // Four bytes per pixel, rows from the top: in an image 4 wide, pixel (1, 2) starts at (2 * 4 +
    // 1) * 4 = 36. The casts come before the multiplication so that it is done in size_t, not int.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

RenderSystem::RenderSystem(Window* window) : m_window(window) {
    if (!m_window) {
        log::info("Renderer: no window, frames are not drawn");
        return;
    }
    m_window->makeCurrent();
    auto gl = std::make_unique<GlRenderer>(m_stats);
    std::string reason;
    if (!gl->init(&reason)) {
        log::error(cat("Renderer: cannot start on ", m_window->glDescription(), ": ", reason,
                       "; frames are not drawn"));
        // The local renderer is destroyed here, while the window's context is still current, and
        // m_gl stays null.
        return;
    }
    // Set only after init succeeded, so a non-null m_gl also means that m_window is non-null; the
    // other methods rely on this and do not test the window again.
    m_gl = std::move(gl);
    Camera::setScreenSize(m_window->drawableSize());
}

RenderSystem::~RenderSystem() {
    // The warmer goes first, while the window and the renderer still exist. The context is then
    // made current because the renderer's destructor frees GL objects.
    m_warmer.reset();
    if (m_gl) {
        m_window->makeCurrent();
        m_gl.reset();
    }
}

void RenderSystem::render() {
    if (!m_gl) {
        return;
    }
    const glm::ivec2 drawable = m_window->drawableSize();
    if (drawable.x <= 0 || drawable.y <= 0) {
        return; // minimised
    }
    // Cleared after the early returns, so a minimised window keeps the figures of the last frame
    // it drew.
    m_stats = {};
    Camera::setScreenSize(drawable);
    m_gl->renderFrame(drawable, m_overlay, m_postEffects, m_keepLastFrame);
    m_window->swap();
    // Polled without waiting, so a warmer still at work never holds up a frame; its report is
    // logged after the first frame that finds it finished.
    if (m_warmer && m_warmer->finished()) {
        finishWarming(false);
    }
}

std::vector<DrawVariant> RenderSystem::drawnVariants() const {
    return m_gl ? m_gl->drawnVariants() : std::vector<DrawVariant>{};
}

void RenderSystem::sceneLoadStarted(std::string_view name) {
    if (m_gl && !m_window->offscreen()) {
        startWarming(sceneDrawVariants(name));
    }
}

void RenderSystem::startWarming(std::vector<DrawVariant> variants) {
    const std::vector<DrawVariant>& drawn = m_gl->drawnVariants();
    // Drops what the cameras have drawn and what an earlier warmer was given, so loading the same
    // scene again usually leaves nothing to do.
    std::erase_if(variants, [&](const DrawVariant& v) {
        return std::find(drawn.begin(), drawn.end(), v) != drawn.end() ||
               std::find(m_warmed.begin(), m_warmed.end(), v) != m_warmed.end();
    });
    if (variants.empty()) {
        return;
    }
    // Recorded at hand-over and not at completion, so a scene loaded while the worker is still
    // busy does not queue the same variants twice.
    m_warmed.insert(m_warmed.end(), variants.begin(), variants.end());
    // One worker at a time: a running one takes the new variants after its own, unless it is finishing.
    if (m_warmer && m_warmer->add(variants)) {
        return;
    }
    // Reached with no warmer, or with one that refused the variants because it is finishing. It is
    // waited for and its report logged before a new one takes its place.
    finishWarming(true);
    m_warmer = VariantWarmer::start(*m_window, variants);
}

std::string RenderSystem::finishWarming(bool wait) {
    // With wait false this returns at once while the worker is still running; with wait true it
    // blocks until the worker is done. Having no warmer is fine in both cases.
    if (!m_warmer || (!wait && !m_warmer->finished())) {
        return {};
    }
    m_warmer->wait();
    std::string report = m_warmer->report();
    m_warmer.reset();
    log::info(cat("Renderer: warmed ", report));
    return report;
}

// Skips the filter in startWarming and leaves m_warmed alone, so variants already warmed are
// warmed again. A warmer in progress is ended first, which keeps its report out of the one
// returned.
std::string RenderSystem::warmVariantsNow(std::vector<DrawVariant> variants) {
    if (!m_gl) {
        return {};
    }
    finishWarming(true);
    m_warmer = VariantWarmer::start(*m_window, variants);
    return finishWarming(true);
}

void RenderSystem::warmUp() {
    if (!m_gl || m_keepLastFrame) {
        return;
    }
    const glm::ivec2 drawable = m_window->drawableSize();
    if (drawable.x <= 0 || drawable.y <= 0) {
        return;
    }
    // llvmpipe keys a compiled shader by the sampled textures' kinds too: their format, whether their
    // sides are powers of two and whether they have more than one level. A painted backdrop is neither,
    // an icon a power of two with levels, a glyph atlas one level of coverage.
    const auto picture = [](int width, int height, bool mipmaps, TexelFormat format) {
        auto texture = std::make_shared<TextureData>();
        texture->width = width;
        texture->height = height;
        texture->format = format;
        const std::size_t bytes = format == TexelFormat::Coverage8 ? 1 : 4;
        // Every byte is 255: opaque white for Rgba8, full coverage for Coverage8. The 3 by 3
        // picture takes 3 * 3 * 4 = 36 bytes, the 4 by 4 coverage one 16.
        texture->rgba.assign(static_cast<std::size_t>(width * height) * bytes, 255);
        texture->revision = 1;
        texture->mipmaps = mipmaps;
        return texture;
    };
    DrawList2D overlay;
    const std::shared_ptr<const TextureData> kinds[] = {
        picture(3, 3, true, TexelFormat::Rgba8), picture(4, 4, true, TexelFormat::Rgba8),
        picture(4, 4, false, TexelFormat::Coverage8), nullptr};
    // One quad of one pixel for each kind; the null entry is the flat panel without a picture.
    for (const std::shared_ptr<const TextureData>& kind : kinds) {
        overlay.addQuad({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, glm::vec4(1.0f), kind);
    }
    // No window swap follows, so this frame is never presented.
    m_gl->renderFrame(drawable, &overlay, {}, false);
    // The hidden frame must not show up in stats().
    m_stats = {};
}

void RenderSystem::sceneUnloading(Scene& /*scene*/) {
    RenderSettings::reset();
}

void RenderSystem::sceneLoaded(Scene& /*scene*/) {
    if (m_gl) {
        m_window->makeCurrent();
        m_gl->sweepCaches();
    }
}

void RenderSystem::addPostEffect(std::shared_ptr<PostEffect> effect) {
    assert(effect);
    // Compared by pointer, so two separate effects of the same type both stay in the list.
    if (std::find(m_postEffects.begin(), m_postEffects.end(), effect) == m_postEffects.end()) {
        m_postEffects.push_back(std::move(effect));
    }
}

void RenderSystem::removePostEffect(const PostEffect* effect) {
    // A pointer that is not in the list removes nothing, and the remaining effects keep their
    // order.
    std::erase_if(m_postEffects, [effect](const auto& e) { return e.get() == effect; });
}

bool RenderSystem::setCountFill(bool on) {
    if (!m_gl) {
        return false;
    }
    m_window->makeCurrent();
    return m_gl->setCountFill(on);
}

FrameImage RenderSystem::lastFrame() const {
    if (!m_gl) {
        return {};
    }
    m_window->makeCurrent();
    return m_gl->readLastFrame();
}

std::string RenderSystem::checkBuiltInShaders(ShaderDialect dialect) {
    // Stops at the first program that fails to build. Those that do build are deleted straight
    // away, since only the result of compiling and linking matters here.
    for (const ShaderProgramSource& src : builtInShaderPrograms()) {
        std::string reason;
        GlProgram p = buildGlProgram(withShaderHeader(src.vertex, dialect, src.defines),
                                     withShaderHeader(src.fragment, dialect, src.defines), &reason);
        if (!p.id) {
            return cat(src.name, ": ", reason);
        }
        glDeleteProgram(p.id);
    }
    return {};
}

} // namespace eng

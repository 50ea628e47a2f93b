/*
 * Counts the fragment shader invocations of each pass with a single GL query, handed on from pass
 * to pass. countFill opens it on entering a pass, after endFillCount has closed the one before and
 * added its result to m_stats; renderFrame closes the last one after the overlay. m_fillPass is
 * the pass being counted, or -1 when no query is open.
 */
#include "engine/render/gl_renderer_internal.h"

#include "engine/log/log.h"

namespace eng {

const char* fillPassName(FillPass pass) {
    switch (pass) {
        case FillPass::Shadows:
            return "shadows";
        case FillPass::OffscreenCameras:
            return "offscreen cameras";
        case FillPass::Terrain:
            return "terrain";
        case FillPass::Foliage:
            return "foliage";
        case FillPass::Lit:
            return "lit";
        case FillPass::Unlit:
            return "unlit";
        case FillPass::Water:
            return "water";
        case FillPass::Skinned:
            return "skinned";
        case FillPass::Sky:
            return "sky";
        case FillPass::Sprites:
            return "sprites";
        case FillPass::PostEffects:
            return "post effects";
        case FillPass::Upscale:
            return "upscale";
        case FillPass::Overlay:
            return "overlay";
    }
    return "?";
}

// Closes an open query first, so none is left running when counting goes off. The query object is
// kept, so switching on again skips the driver check.
bool GlRenderer::setCountFill(bool on) {
    endFillCount();
    if (on && !m_fillQuery) {
        if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query") && epoxy_gl_version() < 46) {
            log::error("Renderer: the driver has no pipeline-statistics queries; fragments are not counted");
            return false;
        }
        glGenQueries(1, &m_fillQuery);
    }
    m_countFill = on;
    return true;
}

void GlRenderer::countFill(FillPass pass) {
    if (!m_countFill) {
        return;
    }
    // Whatever an offscreen camera draws counts as one pass, whichever pass the caller names.
    const int wanted = static_cast<int>(m_offscreenCamera ? FillPass::OffscreenCameras : pass);
    if (wanted == m_fillPass) {
        return;
    }
    // GL allows one active query per target, so the old one must end before the next begins.
    endFillCount();
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, m_fillQuery);
    m_fillPass = wanted;
}

void GlRenderer::endFillCount() {
    if (m_fillPass < 0) {
        return;
    }
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    // Waits for the pass: counting is for measuring, not for frames that are timed.
    GLuint64 fragments = 0;
    glGetQueryObjectui64v(m_fillQuery, GL_QUERY_RESULT, &fragments);
    // Added, not assigned, as a pass may be entered several times.
    m_stats.fragments[static_cast<std::size_t>(m_fillPass)] += fragments;
    m_stats.fillCounted = true;
    m_fillPass = -1;
}

} // namespace eng

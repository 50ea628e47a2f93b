/*
 * Makes and frees the framebuffers that drawing goes into, and keeps one for each render texture
 * in use. createGlTarget builds the GL objects and leaves the new framebuffer bound;
 * destroyGlTarget frees them and empties the struct. renderTextureTarget joins the two: it looks
 * up the texture's entry in m_renderTextures and rebuilds the target when the entry no longer
 * fits. GL calls run throughout, so a context must be current on the calling thread.
 */
#include "engine/render/gl_renderer_internal.h"

#include "engine/log/log.h"
#include "engine/render/material.h"

#include <algorithm>

namespace eng {

GlTarget createGlTarget(int width, int height, TargetFormat format, DepthAttachment depth, bool linear) {
    GlTarget t;
    // A zero-sized attachment would make the framebuffer incomplete, so a size of 0x600 becomes
    // 1x600. The struct holds the clamped size.
    t.width = std::max(width, 1);
    t.height = std::max(height, 1);
    t.format = format;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.colour);
    glBindTexture(GL_TEXTURE_2D, t.colour);
    switch (format) {
        case TargetFormat::Rgba8:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            break;
        case TargetFormat::Rg16f:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16F, t.width, t.height, 0, GL_RG, GL_HALF_FLOAT, nullptr);
            break;
        case TargetFormat::Rg32f:
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RG32F, t.width, t.height, 0, GL_RG, GL_FLOAT, nullptr);
            break;
    }
    // GL's default minifying filter reads mipmaps. Only level 0 exists here, so without these
    // filters the texture could not be sampled.
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    if (depth == DepthAttachment::Renderbuffer) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width, t.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    } else if (depth == DepthAttachment::Texture) {
        // destroyGlTarget needs this flag: textures and renderbuffers have separate name spaces,
        // so the number in depth alone does not tell which delete call to use.
        t.depthTexture = true;
        glGenTextures(1, &t.depth);
        glBindTexture(GL_TEXTURE_2D, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, t.width, t.height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    // An incomplete target is logged but still returned with its GL names, so the caller has to
    // destroy it like a good one.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error(cat("Renderer: a ", t.width, "x", t.height, " render target is incomplete"));
    }
    return t;
}

void destroyGlTarget(GlTarget& t) {
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
    }
    if (t.colour) {
        glDeleteTextures(1, &t.colour);
    }
    if (t.depth) {
        if (t.depthTexture) {
            glDeleteTextures(1, &t.depth);
        } else {
            glDeleteRenderbuffers(1, &t.depth);
        }
    }
    // Zeroed names make a second call do nothing, and fbo 0 tells renderTextureTarget that there
    // is no target yet.
    t = {};
}

GlTarget& GlRenderer::renderTextureTarget(RenderTexture& texture,
                                          const std::shared_ptr<RenderTexture>& owner) {
    RenderTextureTarget& entry = m_renderTextures[&texture];
    // The map key is an address, which a new texture can reuse after the old one has died. The
    // weak owner catches that: its lock() then gives null, which differs from the live owner. A
    // resize also counts as stale.
    const bool stale = !entry.target.fbo || entry.owner.lock() != owner ||
                       entry.target.width != texture.width() || entry.target.height != texture.height();
    if (stale) {
        destroyGlTarget(entry.target);
        entry.target = createGlTarget(texture.width(), texture.height(), TargetFormat::Rgba8,
                                      DepthAttachment::Renderbuffer, true);
        entry.owner = owner;
        // The old colour texture has just been deleted, so the render texture must be given the
        // new name.
        texture.setGpuTexture(entry.target.colour);
    }
    return entry.target;
}

} // namespace eng

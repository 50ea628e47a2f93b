/*
 * Runs the chain of full-screen effects that follows the scene, and gives each effect the tools to
 * draw. runPostEffects hands every active effect a GlPostContext whose source is the previous
 * result and whose destination is the other of two same-sized targets. Through that context an
 * effect borrows temporary targets, blits with its own fragment shader, copies, or redraws one
 * mesh. Shader parameters travel in a PostUniforms, filled by chained setters and applied by name
 * once the program is in use. The context works directly on the renderer's caches, instance buffer
 * and statistics.
 */
#include "engine/render/gl_renderer_internal.h"

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

#include <cassert>

namespace eng {

// kMax limits each kind of value separately. Only the name's pointer is kept, so the text must
// live until the uniforms have been applied.
PostUniforms& PostUniforms::setFloat(const char* name, float value) {
    assert(floatCount < kMax);
    floats[static_cast<std::size_t>(floatCount++)] = {name, value};
    return *this;
}

PostUniforms& PostUniforms::setVector(const char* name, const glm::vec4& value) {
    assert(vectorCount < kMax);
    vectors[static_cast<std::size_t>(vectorCount++)] = {name, value};
    return *this;
}

PostUniforms& PostUniforms::setTexture(const char* name, const PostTarget& target) {
    assert(textureCount < kMax);
    textures[static_cast<std::size_t>(textureCount++)] = {name, target};
    return *this;
}

// Lives for one effect's apply call and holds references to the camera and both targets, so it
// must not outlive them. Construction binds nothing in GL; setTarget does, directly or by way of
// temporary, blit and copy.
class GlPostContext final : public PostContext {
public:
    GlPostContext(GlRenderer& r, const Camera& camera, const GlTarget& source, const GlTarget& destination)
        : m_r(r), m_camera(camera), m_source(source), m_destination(destination),
          m_current(destination.handle()) {}

    const Camera& camera() const override { return m_camera; }
    glm::ivec2 size() const override { return {m_source.width, m_source.height}; }
    PostTarget source() const override { return m_source.handle(); }
    PostTarget destination() const override { return m_destination.handle(); }
    // This is the scene's own depth whatever the source is, since the targets that effects write
    // between them have no depth attachment.
    PostTarget depth() const override {
        return {m_r.m_scene.depth, m_r.m_scene.fbo, m_r.m_scene.width, m_r.m_scene.height};
    }

    // Takes the first unused target of the same size and format, or makes a new one, and marks it
    // used so that a second request gets a different one. Filtering is not part of the match,
    // because it can be changed on a reused target. The returned target is also left as the
    // current one, cleared to transparent black.
    PostTarget temporary(int width, int height, TargetFormat format, bool linear) override {
        std::size_t slot = m_r.m_temporaries.size();
        for (std::size_t i = 0; i < m_r.m_temporaries.size(); ++i) {
            const GlTarget& t = m_r.m_temporaries[i];
            if (!m_r.m_temporaryUsed[i] && t.width == std::max(width, 1) && t.height == std::max(height, 1) &&
                t.format == format) {
                slot = i;
                break;
            }
        }
        // The slot still equals the list's size when no target matched, and push_back then puts
        // the new one exactly there.
        if (slot == m_r.m_temporaries.size()) {
            m_r.m_temporaries.push_back(createGlTarget(width, height, format, DepthAttachment::None, linear));
            m_r.m_temporaryUsed.push_back(0);
        }
        m_r.m_temporaryUsed[slot] = 1;
        // Taken after push_back, which may move the elements and leave an earlier reference
        // dangling.
        const GlTarget& t = m_r.m_temporaries[slot];
        // Filtering follows the latest request for a reused target.
        glBindTexture(GL_TEXTURE_2D, t.colour);
        const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        setTarget(t.handle());
        clear(glm::vec4(0.0f));
        return t.handle();
    }

    void setTarget(const PostTarget& target) override {
        m_current = target;
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        glViewport(0, 0, target.width, target.height);
    }

    PostTarget currentTarget() const override { return m_current; }

    void clear(const glm::vec4& colour) override {
        // glClear obeys the scissor, so a rectangle left enabled would clear only part of the
        // target.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(colour.r, colour.g, colour.b, colour.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Draws one mesh into the current target with the effect's fragment shader, without depth
    // testing, culling or blending. Nothing is drawn when the mesh is missing or empty or the
    // shader failed to build.
    void drawRenderer(const MeshRenderer& renderer, std::string_view fragmentSource,
                      const PostUniforms& uniforms) override {
        if (!renderer.mesh() || renderer.mesh()->indices.empty()) {
            return;
        }
        const GlProgram* p = m_r.customProgram(meshVertexSource(), postMeshPrelude(), fragmentSource);
        const GlRenderer::GpuMesh* gpu = p ? m_r.gpuMesh(renderer.mesh()) : nullptr;
        if (!gpu) {
            return;
        }
        plainState();
        glUseProgram(p->id);
        const glm::mat4 viewProj = m_camera.viewProjection();
        m_r.setCameraUniforms(*p, viewProj, m_camera.transform().position());
        const glm::mat4 identity(1.0f);
        // The program gets an identity shadow matrix in place of a real light's.
        glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, &identity[0][0]);
        const Material* m = renderer.material().get();
        const glm::vec4 colour = m ? m->colour() : glm::vec4(1.0f);
        const glm::vec2 s = m ? m->mainTextureScale() : glm::vec2(1.0f),
                        o = m ? m->mainTextureOffset() : glm::vec2(0.0f);
        glUniform4fv(p->colour, 1, &colour[0]);
        glUniform4f(p->texST, s.x, s.y, o.x, o.y);
        glUniform1f(p->flipV, 1.0f);
        glUniform1f(p->time, static_cast<float>(m_r.m_time));
        applyUniforms(*p, uniforms);

        const glm::mat4 model = renderer.transform().localToWorldMatrix();
        // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
        // scales the normal's x by 0.5.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const InstanceData instance{
            {model[0], model[1], model[2], model[3]}, {normal[0], normal[1], normal[2]}, 0.0f};
        glBindBuffer(GL_ARRAY_BUFFER, m_r.m_instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof(InstanceData), &instance, GL_STREAM_DRAW);
        // glBufferData has just cut the shared instance buffer down to one instance. The recorded
        // capacity must say so, or later code would count on room that is gone.
        m_r.m_instanceCapacity = sizeof(InstanceData);
        glBindVertexArray(gpu->vao);
        // Needs the mesh's VAO bound first, because the attribute pointers are stored in it.
        m_r.bindInstances(0);
        m_r.drawElementsInstanced(gpu->indexCount, 1);
    }

    // Draws from one target into another through the effect's shader. The two must differ, since
    // sampling a texture while rendering into it is undefined in GL. If the shader failed to
    // build, the destination and the current target stay as they were.
    void blit(const PostTarget& from, const PostTarget& to, std::string_view fragmentSource,
              const PostUniforms& uniforms) override {
        const GlProgram* p = m_r.customProgram(fullscreenVertexSource(), postBlitPrelude(), fragmentSource);
        if (!p) {
            return;
        }
        runBlit(*p, from, to);
        // Must follow runBlit, as glUniform calls act on the program in use.
        applyUniforms(*p, uniforms);
        m_r.drawFullscreen();
    }

    void copy(const PostTarget& from, const PostTarget& to) override {
        runBlit(m_r.m_blit, from, to);
        m_r.drawFullscreen();
    }

private:
    void plainState() {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_FALSE);
    }

    void runBlit(const GlProgram& p, const PostTarget& from, const PostTarget& to) {
        setTarget(to);
        plainState();
        glUseProgram(p.id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from.texture);
        // A sampler object left on unit 0 by bindTexture would override the filtering that
        // temporary set on the texture itself.
        glBindSampler(0, 0);
        // The size of one source texel in texture coordinates: 1/640 across for a source 640 wide.
        glUniform2f(p.texelSize, 1.0f / static_cast<float>(std::max(from.width, 1)),
                    1.0f / static_cast<float>(std::max(from.height, 1)));
    }

    // Looks up each location by name at every call. A name the shader does not use gives location
    // -1, which GL ignores, so spare values do no harm.
    void applyUniforms(const GlProgram& p, const PostUniforms& u) {
        for (int i = 0; i < u.floatCount; ++i) {
            glUniform1f(glGetUniformLocation(p.id, u.floats[static_cast<std::size_t>(i)].name),
                        u.floats[static_cast<std::size_t>(i)].value);
        }
        for (int i = 0; i < u.vectorCount; ++i) {
            const auto& v = u.vectors[static_cast<std::size_t>(i)];
            glUniform4fv(glGetUniformLocation(p.id, v.name), 1, &v.value[0]);
        }
        for (int i = 0; i < u.textureCount; ++i) {
            const auto& t = u.textures[static_cast<std::size_t>(i)];
            // Units 0 and 1 belong to the source and the shadow map.
            const auto unit = static_cast<GLuint>(2 + i);
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, t.target.texture);
            glBindSampler(unit, 0);
            glUniform1i(glGetUniformLocation(p.id, t.name), static_cast<GLint>(unit));
        }
        // Code such as temporary binds textures without choosing a unit, so unit 0 is made active
        // again.
        glActiveTexture(GL_TEXTURE0);
    }

    GlRenderer& m_r;
    const Camera& m_camera;
    const GlTarget& m_source;
    const GlTarget& m_destination;
    PostTarget m_current;
};

const GlTarget& GlRenderer::runPostEffects(const std::vector<std::shared_ptr<PostEffect>>& effects,
                                           const Camera& camera) {
    // Both targets follow the scene's size and are made on first use or after a resize.
    for (GlTarget& t : m_post) {
        if (!t.fbo || t.width != m_scene.width || t.height != m_scene.height) {
            destroyGlTarget(t);
            t = createGlTarget(m_scene.width, m_scene.height, TargetFormat::Rgba8, DepthAttachment::None,
                               true);
        }
    }
    const GlTarget* source = &m_scene;
    int next = 0;
    // Three active effects go scene to 0, 0 to 1, then 1 to 0, and target 0 is returned. With none
    // active the scene itself comes back. An active effect must fill its destination, because that
    // becomes the next source whether or not anything was drawn there.
    for (const auto& effect : effects) {
        if (!effect || !effect->active()) {
            continue;
        }
        GlPostContext context(*this, camera, *source, m_post[next]);
        effect->apply(context);
        source = &m_post[next];
        next = 1 - next;
    }
    return *source;
}

} // namespace eng

#include "engine/render/gl_renderer_internal.h"

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mip_chain.h"
#include "engine/render/render_registry_internal.h"

#include <algorithm>
#include <cassert>

namespace eng {

// Makes no GL calls; those wait for init.
GlRenderer::GlRenderer(RenderStats& stats, bool drawsFrames) : m_stats(stats), m_drawsFrames(drawsFrames) {}

// The GL context must still be current here. GL ignores the name 0 in its delete calls, so objects
// that were not made, such as the skin buffer of an unskinned mesh, need no test.
GlRenderer::~GlRenderer() {
    for (GlProgram* p :
         {&m_lit, &m_unlit, &m_water, &m_terrain, &m_terrainCoarse, &m_foliage, &m_sky, &m_sprite, &m_depth,
          &m_depthFoliage, &m_overlayProgram, &m_blit, &m_litSkinned, &m_unlitSkinned, &m_depthSkinned}) {
        if (p->id) {
            glDeleteProgram(p->id);
        }
    }
    for (auto& [key, custom] : m_customPrograms) {
        if (custom.program.id) {
            glDeleteProgram(custom.program.id);
        }
    }
    for (auto& [key, mesh] : m_meshes) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteBuffers(1, &mesh.ibo);
        glDeleteBuffers(1, &mesh.skinVbo);
    }
    glDeleteTextures(1, &m_boneTexture);
    for (auto& [key, texture] : m_textures) {
        glDeleteTextures(1, &texture.id);
    }
    for (auto& [key, rt] : m_renderTextures) {
        // An owner that outlives the renderer must not keep the name of a deleted texture.
        if (auto owner = rt.owner.lock()) {
            owner->setGpuTexture(0);
        }
        destroyGlTarget(rt.target);
    }
    for (GlTarget* t : {&m_scene, &m_present, &m_post[0], &m_post[1], &m_variantTarget}) {
        destroyGlTarget(*t);
    }
    for (GlTarget& t : m_temporaries) {
        destroyGlTarget(t);
    }
    if (m_shadow.fbo) {
        glDeleteFramebuffers(1, &m_shadow.fbo);
    }
    if (m_shadow.depth) {
        glDeleteTextures(1, &m_shadow.depth);
    }
    GLuint buffers[] = {m_instanceVbo, m_spriteVbo, m_overlayVbo, m_overlayIbo};
    glDeleteBuffers(4, buffers);
    GLuint vaos[] = {m_emptyVao, m_spriteVao, m_overlayVao};
    glDeleteVertexArrays(3, vaos);
    glDeleteTextures(1, &m_white);
    // The table is two rows of three, contiguous in memory, so one call covers all six from its
    // first element.
    glDeleteSamplers(6, &m_samplers[0][0]);
    if (m_fillQuery) {
        glDeleteQueries(1, &m_fillQuery);
    }
    // The upload queue is shared outside this object, so only a renderer that turned it on in init
    // turns it off and empties it.
    if (m_drawsFrames) {
        meshUploadsWanted() = false;
        pendingMeshUploads().clear();
    }
}

// Returns false with a message when a program fails to build or GL reports an error; the error
// pointer must not be null.
bool GlRenderer::init(std::string* error) {
    // The shadow map's programs wait for the first frame with shadows: the quality a software renderer
    // plays at has none, and each linked program keeps about half a megabyte of the driver's memory.
    if (!buildPrograms({{"lit", &m_lit},
                        {"unlit", &m_unlit},
                        {"water", &m_water},
                        {"foliage", &m_foliage},
                        {"sky", &m_sky},
                        {"sprite", &m_sprite},
                        {"overlay", &m_overlayProgram},
                        {"blit", &m_blit},
                        {"lit_skinned", &m_litSkinned},
                        {"unlit_skinned", &m_unlitSkinned}},
                       error)) {
        return false;
    }

    // Holds no attributes. The core profile still needs some VAO bound for a draw, and
    // drawFullscreen uses this one.
    glGenVertexArrays(1, &m_emptyVao);
    glGenBuffers(1, &m_instanceVbo);

    glGenVertexArrays(1, &m_spriteVao);
    glGenBuffers(1, &m_spriteVbo);
    glBindVertexArray(m_spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, position)));
    // Position, texture coordinates and colour use locations 0, 2 and 3, as in gpuMesh. Location
    // 1, the mesh normal, is left out for sprites and overlays.
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(3);
    // Normalised bytes: a stored 255 reaches the shader as 1.0.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SpriteVertex),
                          reinterpret_cast<void*>(offsetof(SpriteVertex, colour)));

    glGenVertexArrays(1, &m_overlayVao);
    glGenBuffers(1, &m_overlayVbo);
    glGenBuffers(1, &m_overlayIbo);
    glBindVertexArray(m_overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_overlayVbo);
    // The index buffer binding belongs to the VAO, so it must be made while the overlay's VAO is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_overlayIbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, colour)));
    glBindVertexArray(0);

    // One white texel for draws without a texture: multiplying by it leaves a colour unchanged.
    const std::uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenSamplers(6, &m_samplers[0][0]);
    for (int repeat = 0; repeat < 2; ++repeat) {
        // The second index picks nearest, linear or linear with mipmaps; the first picks clamping
        // or repeating. bindTexture relies on this order.
        const GLint filters[3][2] = {
            {GL_NEAREST, GL_NEAREST}, {GL_LINEAR, GL_LINEAR}, {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}};
        for (int f = 0; f < 3; ++f) {
            GLuint s = m_samplers[repeat][f];
            glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filters[f][0]);
            glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filters[f][1]);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
            glSamplerParameteri(s, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        }
    }

    // A 1x1 shadow map stands in while shadows are off, so the shadow sampler always has a depth texture.
    glGenFramebuffers(1, &m_shadow.fbo);
    glGenTextures(1, &m_shadow.depth);
    m_shadow.depthTexture = true;
    glBindTexture(GL_TEXTURE_2D, m_shadow.depth);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // In compare mode a lookup returns the result of testing a reference depth against the stored
    // one, with less or equal passing, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    m_shadow.width = m_shadow.height = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadow.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadow.depth, 0);
    // The framebuffer has no colour attachment, so drawing and reading colour are both switched
    // off.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL keeps an error until it is asked for, so this one check covers the calls above, and also
    // catches an error left from before them.
    if (glGetError() != GL_NO_ERROR) {
        *error = "GL error during set-up";
        return false;
    }
    // From now on renderers queue their meshes for uploadPendingMeshes.
    if (m_drawsFrames) {
        meshUploadsWanted() = true;
    }
    return true;
}

void GlRenderer::drawArrays(GLenum mode, GLint first, GLsizei count) {
    glDrawArrays(mode, first, count);
    ++m_stats.drawCalls;
    // Counts plain triangle lists, three vertices to a triangle; strips and lines would be
    // miscounted.
    m_stats.triangles += count / 3;
}

void GlRenderer::drawElements(GLenum mode, GLsizei count, GLenum type, std::size_t offset) {
    glDrawElements(mode, count, type, reinterpret_cast<void*>(offset));
    ++m_stats.drawCalls;
    m_stats.triangles += count / 3;
}

void GlRenderer::drawElementsInstanced(GLsizei count, GLsizei instances) {
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
    ++m_stats.drawCalls;
    // 36 indices and 10 instances count as one call and 120 triangles.
    m_stats.triangles += count / 3 * instances;
}

// Draws three vertices with no vertex data, so the vertex shader must make their positions itself.
void GlRenderer::drawFullscreen() {
    glBindVertexArray(m_emptyVao);
    drawArrays(GL_TRIANGLES, 0, 3);
}

// Binds a picture and a matching sampler, uploading the texels if needed. Returns true only when
// the picture already lives on the GPU through gpuTexture, which drawOverlay passes on as its flip
// flag. The given unit stays active afterwards.
bool GlRenderer::bindTexture(GLuint unit, const std::shared_ptr<const TextureData>& owner, bool repeat) {
    const TextureData* texture = owner.get();
    glActiveTexture(GL_TEXTURE0 + unit);
    if (texture && texture->rgba.empty() && texture->width > 0) {
        m_boundPictures.bound(texture); // a render texture's, drawn into or not yet
    }
    // Covers a missing texture, one without usable texels, and a render texture that has no GPU
    // texture yet.
    if (!texture || (texture->gpuTexture == 0 && (texture->rgba.empty() || texture->width <= 0))) {
        glBindTexture(GL_TEXTURE_2D, m_white);
        glBindSampler(unit, m_samplers[repeat][0]);
        return false;
    }
    if (texture->gpuTexture != 0) {
        glBindTexture(GL_TEXTURE_2D, texture->gpuTexture);
        glBindSampler(unit, m_samplers[repeat][texture->smooth ? 1 : 0]);
        return true;
    }
    GpuTexture& entry = m_textures[texture];
    // The cache is keyed by address, and a new texture can be allocated where a freed one was.
    // Comparing owners catches that even when the revisions agree.
    const bool stale = entry.id == 0 || entry.revision != texture->revision || entry.owner.lock() != owner;
    if (stale) {
        if (!entry.id) {
            glGenTextures(1, &entry.id);
        }
        const bool coverage = texture->format == TexelFormat::Coverage8;
        const int channels = coverage ? 1 : 4;
        assert(texture->rgba.size() >= static_cast<std::size_t>(texture->width) *
                                           static_cast<std::size_t>(texture->height) *
                                           static_cast<std::size_t>(channels));
        glBindTexture(GL_TEXTURE_2D, entry.id);
        // One-byte texels give rows of any length, such as 3 bytes for a width of 3, where GL's
        // default would expect each row padded to 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Coverage is kept as one red channel and read as white with that alpha.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, coverage ? GL_RED : GL_ALPHA};
        const GLint keep[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
        // Set for both formats, because a reused entry may have held the other one. A coverage of
        // 255 is read as (1, 1, 1, 1) and 0 as (1, 1, 1, 0).
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, coverage ? swizzle : keep);
        glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture->width, texture->height, 0,
                     coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->rgba.data());
        if (texture->mipmaps) {
            uploadMipChain(texture->rgba.data(), texture->width, texture->height, channels);
        } else {
            // Tells GL that level 0 is the whole texture, so levels left from an earlier upload
            // with mipmaps are not used.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        entry.revision = texture->revision;
        entry.owner = owner;
    } else {
        glBindTexture(GL_TEXTURE_2D, entry.id);
    }
    // Mipmaps count only for smooth textures; a texture that is not smooth uses nearest filtering
    // even if it has them.
    glBindSampler(unit, m_samplers[repeat][!texture->smooth ? 0 : texture->mipmaps ? 2 : 1]);
    return false;
}

// Builds and uploads the levels below level 0 for the texture bound on the active unit, each from
// the one above. An 8x4 picture needs 4x2, 2x1 and 1x1, so its last level is 3. A 1x1 picture
// skips the loop and ends with level 0.
void GlRenderer::uploadMipChain(const std::uint8_t* texels, int width, int height, int channels) {
    const std::uint8_t* above = texels;
    const bool coverage = channels == 1;
    int level = 0;
    while (width > 1 || height > 1) {
        // Two buffers take turns, since each level is read from one while the next is written to
        // the other.
        std::vector<std::uint8_t>& below = m_mipScratch[level % 2];
        halveTexels(above, width, height, channels, below);
        width = mipBelow(width);
        height = mipBelow(height);
        glTexImage2D(GL_TEXTURE_2D, ++level, coverage ? GL_R8 : GL_RGBA8, width, height, 0,
                     coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, below.data());
        above = below.data();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

// Returns the mesh's GPU copy, uploading it again if its revision changed or its address now
// belongs to another mesh. The mesh must not be null. The pointer leads into the cache, so it must
// not be kept across sweepCaches.
const GlRenderer::GpuMesh* GlRenderer::gpuMesh(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& entry = m_meshes[mesh.get()];
    if (entry.vao && entry.revision == mesh->revision() && entry.owner.lock() == mesh) {
        return &entry;
    }
    if (!entry.vao) {
        glGenVertexArrays(1, &entry.vao);
        glGenBuffers(1, &entry.vbo);
        glGenBuffers(1, &entry.ibo);
    }
    // Scratch space kept between uploads, so its memory can be reused.
    std::vector<GpuVertex>& vertices = m_uploadVertices;
    vertices.resize(mesh->positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = mesh->positions[i];
        // Missing attributes get defaults: an upward normal, zero texture coordinates and white.
        // An array that is present must have an entry for every position.
        vertices[i].normal = mesh->normals.empty() ? glm::vec3(0, 1, 0) : mesh->normals[i];
        vertices[i].uv = mesh->uvs.empty() ? glm::vec2(0.0f) : mesh->uvs[i];
        vertices[i].colour = mesh->colours.empty() ? 0xFFFFFFFFu : packColour(mesh->colours[i]);
    }
    glBindVertexArray(entry.vao);
    // glVertexAttribPointer records the buffer bound at that moment, so the vertex buffer must be
    // bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
    // Locations 4 to 11 advance once per instance. Only the divisors are set here; bindInstances
    // supplies the pointers, so it must run before the mesh is drawn.
    for (GLuint a = 4; a <= 11; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    if (mesh->skinned()) {
        // Bones and weights have their own buffer, so unskinned meshes do not pay for them.
        if (!entry.skinVbo) {
            glGenBuffers(1, &entry.skinVbo);
        }
        using SkinVertex = GpuSkinVertex;
        std::vector<SkinVertex>& skin = m_uploadSkin;
        skin.resize(mesh->positions.size());
        for (std::size_t i = 0; i < skin.size(); ++i) {
            skin[i] = {mesh->boneIndices[i], mesh->boneWeights[i]};
        }
        glBindBuffer(GL_ARRAY_BUFFER, entry.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size() * sizeof(SkinVertex)), skin.data(),
                     GL_STATIC_DRAW);
        const auto skinStride = static_cast<GLsizei>(sizeof(SkinVertex));
        glEnableVertexAttribArray(12);
        // Not normalised: bone index 7 arrives as 7.0, not 7/255.
        glVertexAttribPointer(12, 4, GL_UNSIGNED_BYTE, GL_FALSE, skinStride,
                              reinterpret_cast<void*>(offsetof(SkinVertex, bones)));
        glEnableVertexAttribArray(13);
        glVertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, skinStride,
                              reinterpret_cast<void*>(offsetof(SkinVertex, weights)));
    } else {
        // The entry may have held a skinned mesh before, whose arrays would otherwise stay
        // enabled.
        glDisableVertexAttribArray(12);
        glDisableVertexAttribArray(13);
    }
    // Unbinding keeps later index buffer binds from changing this mesh's VAO.
    glBindVertexArray(0);
    entry.indexCount = static_cast<GLsizei>(mesh->indices.size());
    entry.revision = mesh->revision();
    entry.owner = mesh;
    return &entry;
}

// GL 3.3 has no draw call that takes a first instance, so a group is chosen by moving the pointers
// to its first element.
void GlRenderer::bindInstances(std::size_t firstInstance) {
    // Called with a mesh's VAO bound: points its per-instance attributes at this group's slice.
    glBindBuffer(GL_ARRAY_BUFFER, m_instanceVbo);
    const std::size_t base = firstInstance * sizeof(InstanceData);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    for (GLuint i = 0; i < 4; ++i) {
        glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
    }
    // A matrix attribute takes one location per column: 4 to 7 hold the model matrix, 8 to 10 the
    // normal matrix, and 11 the bone base.
    for (GLuint i = 0; i < 3; ++i) {
        glVertexAttribPointer(
            8 + i, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + i * sizeof(glm::vec3)));
    }
    glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(InstanceData, boneBase)));
}

// Copies the frame's bone matrices into a float texture, with three texels per bone and 256 bones
// per row, so a row is 768 texels wide. An empty palette leaves the old texture alone.
void GlRenderer::uploadBonePalette() {
    if (m_bonePalette.empty()) {
        return;
    }
    constexpr int kBonesPerRow = 256;
    const int bones = static_cast<int>(m_bonePalette.size() / 3);
    // Rounds up: 300 bones give (300 + 255) / 256 = 2 rows, and the palette is then padded to 2 *
    // 256 * 3 = 1536 entries.
    const int rows = (bones + kBonesPerRow - 1) / kBonesPerRow;
    // Whole rows, so the upload never reads past the palette's end.
    m_bonePalette.resize(static_cast<std::size_t>(rows) * kBonesPerRow * 3, glm::vec4(0.0f));
    glActiveTexture(GL_TEXTURE2);
    if (!m_boneTexture) {
        glGenTextures(1, &m_boneTexture);
        glBindTexture(GL_TEXTURE_2D, m_boneTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, m_boneTexture);
    }
    // Without a sampler object the texture's own nearest filtering applies, so neighbouring
    // matrices are not blended.
    glBindSampler(2, 0);
    if (rows > m_boneTextureRows) {
        // At least doubles the height, so a slowly growing palette seldom reallocates: 3 rows on a
        // 2-row texture give 4. The old contents are lost, but the upload below rewrites the rows
        // in use.
        m_boneTextureRows = std::max(rows, m_boneTextureRows * 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kBonesPerRow * 3, m_boneTextureRows, 0, GL_RGBA, GL_FLOAT,
                     nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kBonesPerRow * 3, rows, GL_RGBA, GL_FLOAT, m_bonePalette.data());
    // Other code binds textures on the active unit and expects that to be unit 0.
    glActiveTexture(GL_TEXTURE0);
}

// Frees GPU copies whose CPU owners have been destroyed. The weak pointers let the caches watch
// the data without keeping it alive, so memory is held until this runs. Each erase returns the
// next entry, which keeps the loop valid while it removes.
void GlRenderer::sweepCaches() {
    for (auto it = m_meshes.begin(); it != m_meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            glDeleteBuffers(1, &it->second.skinVbo);
            it = m_meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_textures.begin(); it != m_textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = m_textures.erase(it);
        } else {
            ++it;
        }
    }
    // The owner is already gone here, so unlike in the destructor there is no texture name to
    // reset.
    for (auto it = m_renderTextures.begin(); it != m_renderTextures.end();) {
        if (it->second.owner.expired()) {
            destroyGlTarget(it->second.target);
            it = m_renderTextures.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace eng

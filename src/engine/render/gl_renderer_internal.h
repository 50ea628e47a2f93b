// GlRenderer: everything of the renderer that touches OpenGL, behind RenderSystem. Split over
// gl_renderer.cpp (fixed resources, mesh and texture caches), gl_programs.cpp (GLSL programs),
// gl_targets.cpp (render targets), gl_frame.cpp (frame order, lighting, shadows), gl_scene_pass.cpp
// (cameras), gl_post_pass.cpp (post effects), gl_overlay_pass.cpp (2D overlay, read-back) and
// gl_fill_count.cpp (fragments counted by pass). Only the render folder includes GL.
#pragma once

#include "engine/render/draw_list_2d.h"
#include "engine/render/draw_variant.h"
#include "engine/render/post_effect.h"
#include "engine/render/render_system.h"
#include "engine/render/shader_sources.h"
#include "engine/render/sprite_vertex.h"

#include <epoxy/gl.h>

#include <glm/glm.hpp>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Camera;
class Material;
class Mesh;
class MeshRenderer;
class MeshInstances;
class RenderTexture;

struct GlProgram {
    GLuint id = 0;
    GLint viewProj = -1, shadowMatrix = -1, texST = -1, flipV = -1, colour = -1, lightCount = -1,
          lightDir = -1, lightColour = -1, ambient = -1, cameraPos = -1, shadowOn = -1, shadowTexel = -1,
          fogMode = -1, fogColour = -1, fogParams = -1, invViewProj = -1, zenith = -1, horizon = -1,
          ground = -1, exposure = -1, sunDir = -1, sunColour = -1, canvas = -1, texelSize = -1, time = -1,
          wind = -1, weather = -1, spotPos = -1, spotDir = -1, spotColour = -1, skyZenith = -1,
          skyHorizon = -1, layers = -1, params = -1, clouds = -1, moon = -1, nightGlow = -1;
};

// Compiles and links; on failure returns a program with id 0 and the log in error.
GlProgram buildGlProgram(const std::string& vertex, const std::string& fragment, std::string* error);
// Lets the driver free what it keeps for compiling shaders, once a batch of programs is built; the next
// buildGlProgram makes it again. Needs a current context.
void releaseShaderCompiler();

struct GlTarget {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0;
    TargetFormat format = TargetFormat::Rgba8;
    bool depthTexture = false;
    PostTarget handle() const { return {colour, fbo, width, height}; }
};

enum class DepthAttachment { None, Renderbuffer, Texture };
GlTarget createGlTarget(int width, int height, TargetFormat format, DepthAttachment depth, bool linear);
void destroyGlTarget(GlTarget& target);

// Per-frame light, fog and shadow values shared by every camera.
struct FrameLighting {
    int lightCount = 0;
    glm::vec3 lightDir[4]{};
    glm::vec3 lightColour[4]{};
    glm::vec3 ambient{0.0f};
    glm::vec3 sunDir{0.0f, -1.0f, 0.0f};
    glm::vec3 sunColour{0.0f};
    int fogMode = 0;
    glm::vec3 fogColour{0.0f};
    glm::vec3 fogParams{0.0f};
    bool shadowOn = false;
    glm::mat4 shadowMatrix{1.0f};
    float shadowTexel = 0.0f;
    glm::vec4 wind{0.0f};    // lean x, z; flutter; gusts
    glm::vec4 weather{0.0f}; // sun occlusion, wetness
    glm::vec4 spotPos{0.0f}; // position, range (0: none)
    glm::vec4 spotDir{0.0f}; // direction, cosine of the half angle
    glm::vec3 spotColour{0.0f};
    glm::vec3 skyZenith{0.0f}, skyHorizon{0.0f}; // after the exposure, for reflections
};

// A mesh's vertex on the GPU: position, normal, uv, colour as four bytes; and its skinning.
struct GpuVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    std::uint32_t colour;
};
struct GpuSkinVertex {
    glm::u8vec4 bones;
    glm::vec4 weights;
};

struct InstanceData {
    glm::vec4 model[4];
    glm::vec3 normal[3];
    float boneBase; // skinned instances: the first bone of its pose in the palette
};

// The index into the surface programs of a material's shader kind, skinned or not.
int surfaceProgramOf(ShaderKind kind, bool skinned);

// One renderer or one set of instances; items of the same program, material and mesh lie next to each
// other after sorting and are drawn together.
struct DrawItem {
    int program; // index into the surface programs
    const Material* material;
    const std::shared_ptr<Mesh>* mesh;
    const MeshRenderer* renderer; // null for an instance set
    const MeshInstances* batch;   // null for a renderer
    bool transparent;
    std::uint32_t firstInstance = 0;
    std::uint32_t instanceCount = 1;
    float distance = 0.0f; // squared, from the eye to the bounds' centre: nearer opaque items go first
};

// The pictures without pixels of their own (render textures) that draws bound this frame and the last,
// so that a camera drawing into one that nothing shows can be left out. Holds a few; past that every
// picture counts as bound. Fixed size: a frame allocates nothing.
class BoundPictures {
public:
    void bound(const TextureData* picture);
    bool recentlyBound(const TextureData* picture) const;
    void nextFrame();

private:
    static constexpr std::size_t kCapacity = 8;
    struct Frame {
        std::array<const TextureData*, kCapacity> pictures{};
        std::size_t count = 0;
        bool overflowed = false;
        bool holds(const TextureData* picture) const;
    };
    Frame m_now, m_before;
};

class GlRenderer {
public:
    // drawsFrames: this renderer draws the window's frames, so renderers queue their meshes for it
    // (MeshRenderer::uploadAhead); false for one that only warms draw variants on a worker thread.
    explicit GlRenderer(RenderStats& stats, bool drawsFrames = true);
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Compiles the programs and makes the fixed resources; false with the reason on failure.
    bool init(std::string* error);
    // keepFrame: the frame stays readable by readLastFrame() (else it may be drawn straight into the
    // window, and readLastFrame() gives an empty image).
    void renderFrame(const glm::ivec2& drawable, const DrawList2D* overlay,
                     const std::vector<std::shared_ptr<PostEffect>>& effects, bool keepFrame);
    FrameImage readLastFrame() const;
    // Deletes the GPU side of the meshes, textures and render textures whose owners are gone (every 300
    // frames, and when a scene has loaded).
    void sweepCaches();

    // --- used by the passes
    RenderStats& stats() { return m_stats; }
    void drawArrays(GLenum mode, GLint first, GLsizei count);
    void drawElements(GLenum mode, GLsizei count, GLenum type, std::size_t offset);
    void drawElementsInstanced(GLsizei count, GLsizei instances);
    // Binds a texture (null: white) on a unit; returns whether it is a GPU-made (bottom-up) picture.
    bool bindTexture(GLuint unit, const std::shared_ptr<const TextureData>& texture, bool repeat);
    // Uploads the levels below level 0 of the bound texture, made on the CPU (see mip_chain.h); channels
    // is 4 for RGBA8 texels, 1 for coverage (GL_R8).
    void uploadMipChain(const std::uint8_t* texels, int width, int height, int channels);
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        std::uint64_t revision = 0;
        GLuint vao = 0, vbo = 0, ibo = 0, skinVbo = 0;
        GLsizei indexCount = 0;
    };
    const GpuMesh* gpuMesh(const std::shared_ptr<Mesh>& mesh);
    void bindInstances(std::size_t firstInstance);
    const GlProgram* customProgram(std::string_view vertexBody, std::string_view prelude,
                                   std::string_view body);
    void setCameraUniforms(const GlProgram& p, const glm::mat4& viewProj, const glm::vec3& cameraPos);
    void setLightingUniforms(const GlProgram& p);
    void drawFullscreen();

    // gl_fill_count.cpp. While counting, what is drawn from countFill(pass) on is charged to pass (to
    // OffscreenCameras instead while a camera draws into a texture), up to the next countFill or
    // endFillCount, which the frame calls last. No-ops while not counting.
    bool setCountFill(bool on);
    void countFill(FillPass pass);
    void endFillCount();

    const FrameLighting& lighting() const { return m_lighting; }
    GLuint shadowTexture() const { return m_shadow.depth; }

    // gl_variant_warmer.cpp. Draws one small triangle of the variant into a tiny target of the scene
    // target's format (an overlay variant: one quad into the default framebuffer), through the same draw
    // path and states as a frame's, so that the driver compiles the shader variant a real draw of it
    // needs. Needs only this renderer's context: any thread that has it current. The GL error, if any,
    // is returned in error. finishVariant waits for the draw and reads the error.
    bool drawVariant(const DrawVariant& variant, std::string* error);
    bool finishVariant(std::string* error);
    // Every variant drawn by the cameras so far, in the order first drawn.
    const std::vector<DrawVariant>& drawnVariants() const { return m_drawnVariants; }

private:
    struct NamedProgram {
        const char* name; // as in builtInShaderPrograms()
        GlProgram* program;
    };
    // Builds the named built-in programs; false with the first failure's reason in error.
    bool buildPrograms(std::initializer_list<NamedProgram> programs, std::string* error);
    // The shadow map's depth programs, built on first use; false (logged once, shadows stay off) if
    // they do not build.
    bool buildShadowPrograms();
    bool m_shadowProgramsFailed = false;
    // The ground's program for the quality in force (the fine or the coarse ground), built on first use
    // so that a preset's other variant never holds the driver's memory. If it does not build (logged
    // once), the ground is drawn with the lit program.
    GlProgram& terrainProgram();
    bool m_terrainProgramFailed[2] = {};

    // gl_scene_pass.cpp
    void prepareLighting();
    void renderShadows(const Camera& mainCamera);
    void drawCamera(const Camera& camera, const GlTarget& target, float scale);
    // Fills m_items (sorted for batching) and m_instances with the renderers and instance sets inside
    // the frustum of viewProj on the layers of mask, and near enough to eye for their draw distance;
    // shadowCasters keeps only those that cast, sorted by program, material and mesh.
    void collectItems(const glm::mat4& viewProj, std::uint32_t mask, bool shadowCasters,
                      const glm::vec3& eye);
    void setSurfaceUniforms(const GlProgram& p, const Material& m);
    // The states the items of a camera are drawn in: depth-tested, back faces culled, and opaque with
    // depth writes or blended without them.
    void beginItems(bool transparent);
    void drawItems(const glm::mat4& viewProj, const glm::vec3& cameraPos, bool transparent);
    // Uploads the instances and bone palette that collectItems (or the warm-up) filled.
    void uploadInstanceData();
    void drawSky(const Material& sky, const glm::mat4& viewProj);
    void noteDrawn(const DrawVariant& variant);
    void drawSprites(const Camera& camera, const glm::mat4& viewProj);
    // gl_post_pass.cpp
    const GlTarget& runPostEffects(const std::vector<std::shared_ptr<PostEffect>>& effects,
                                   const Camera& camera);
    // gl_overlay_pass.cpp
    void drawOverlay(const DrawList2D& list, const GlTarget& target);

    GlTarget& renderTextureTarget(RenderTexture& texture, const std::shared_ptr<RenderTexture>& owner);
    // Whether anything shows the picture a camera draws into: a command of this frame's overlay, or a
    // draw that bound it this frame or the last.
    bool pictureShown(const RenderTexture& texture, const DrawList2D* overlay) const;

    RenderStats& m_stats;
    bool m_drawsFrames = true;
    std::vector<DrawVariant> m_drawnVariants;
    GlTarget m_variantTarget; // the warm-up's target
    GlProgram m_lit, m_unlit, m_water, m_terrain, m_terrainCoarse, m_foliage, m_sky, m_sprite, m_depth,
        m_depthFoliage, m_overlayProgram, m_blit, m_litSkinned, m_unlitSkinned, m_depthSkinned;
    GLuint m_emptyVao = 0, m_instanceVbo = 0, m_spriteVao = 0, m_spriteVbo = 0;
    GLuint m_overlayVao = 0, m_overlayVbo = 0, m_overlayIbo = 0;
    GLuint m_white = 0;
    GLuint m_samplers[2][3] = {}; // [repeat][nearest, linear, linear+mip]
    std::size_t m_instanceCapacity = 0, m_spriteCapacity = 0, m_overlayVertexCapacity = 0,
                m_overlayIndexCapacity = 0;

    // The magnification of the camera being drawn over a plain 60-degree view (a scope's zoom; 1 for
    // wider and orthographic views): foliage near the eye fades over a distance scaled by it.
    float m_viewZoom = 1.0f;
    GlTarget m_scene, m_present, m_post[2], m_shadow;
    const GlTarget* m_shown = nullptr; // the target that holds the last presented frame (null: none kept)
    std::vector<GlTarget> m_temporaries;
    std::vector<char> m_temporaryUsed;

    struct GpuTexture {
        std::weak_ptr<const TextureData> owner;
        std::uint64_t revision = 0;
        GLuint id = 0;
    };
    std::unordered_map<const Mesh*, GpuMesh> m_meshes;
    std::unordered_map<const TextureData*, GpuTexture> m_textures;
    std::vector<std::uint8_t> m_mipScratch[2]; // the levels being made, each from the one before
    struct RenderTextureTarget {
        std::weak_ptr<RenderTexture> owner;
        GlTarget target;
    };
    std::unordered_map<const RenderTexture*, RenderTextureTarget> m_renderTextures;
    struct CustomProgram {
        std::string source;
        GlProgram program;
    };
    std::unordered_map<std::size_t, CustomProgram> m_customPrograms;

    FrameLighting m_lighting;
    std::vector<const Camera*> m_cameras;
    std::vector<DrawItem> m_items;
    std::vector<InstanceData> m_instances;
    // The bone palette of the skinned items collected last: three rows of a 3x4 matrix per bone, in a
    // float texture 256 bones wide (see the SKINNED vertex stage).
    std::vector<glm::vec4> m_bonePalette;
    GLuint m_boneTexture = 0;
    int m_boneTextureRows = 0;
    void uploadBonePalette();
    std::vector<SpriteVertex> m_sprites;
    // Reused by gpuMesh for the data of each upload.
    std::vector<GpuVertex> m_uploadVertices;
    std::vector<GpuSkinVertex> m_uploadSkin;
    // gl_frame.cpp: uploads what MeshRenderer::uploadAhead queued (at the start of a frame).
    void uploadPendingMeshes();
    std::uint64_t m_frame = 0;
    GLuint m_fillQuery = 0;
    int m_fillPass = -1; // the pass being counted, -1 for none
    bool m_countFill = false;
    bool m_offscreenCamera = false; // the camera being drawn draws into a texture
    BoundPictures m_boundPictures;
    bool m_reportedGlError = false;
    double m_time = 0.0;
    friend class GlPostContext;
};

} // namespace eng

// RenderSystem: the engine system that draws each frame — every enabled camera's view of the scene
// (sky, meshes, particles, 3D text), the sun's shadows, the post-processing effects and the UI's 2D
// overlay — into the window, and takes screenshots of it.
//
// Made with the program's Window, or with null when there is none (headless without GL): then
// render() does nothing and only the GL-free parts (cameras' maths, particle simulation, mesh
// builders) are in use. The window must outlive the system; GL resources are made lazily and freed by
// the destructor, which needs the window's context. Scene unloading resets RenderSettings. Main
// thread only.
//
// Typical set-up in the program:
//   auto window = eng::Window::create({.offscreen = headless});   // may be null
//   eng::Engine engine(...);
//   auto& render = engine.addSystem(std::make_unique<eng::RenderSystem>(window.get()));
//   render.setOverlay(&ui.drawList());
#pragma once

#include "engine/core/engine.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/draw_variant.h"
#include "engine/render/post_effect.h"
#include "engine/render/shader_sources.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Window;
class GlRenderer;
class VariantWarmer;

// The passes a frame's fragments are counted by (RenderSystem::setCountFill). The scene's items go by
// their program; everything a camera that draws into a texture (the minimap) shades counts as
// OffscreenCameras.
enum class FillPass {
    Shadows,
    OffscreenCameras,
    Terrain,
    Foliage,
    Lit,
    Unlit,
    Water,
    Skinned,
    Sky,
    Sprites,
    PostEffects,
    Upscale, // the scene's picture stretched over the window
    Overlay, // the UI
};
inline constexpr int kFillPassCount = static_cast<int>(FillPass::Overlay) + 1;
// A short lower-case name for tables ("terrain", "offscreen cameras", ...).
const char* fillPassName(FillPass pass);

struct RenderStats {
    int drawCalls = 0; // every glDraw* call of the last frame, shadow and overlay passes included
    int triangles = 0;
    int renderersDrawn = 0; // mesh renderers that passed culling, summed over cameras
    int renderersCulled = 0;
    int cameras = 0;
    int sprites = 0;      // particle and glyph quads
    bool shadows = false; // the sun's shadow map was drawn
    // Fragment shader invocations of the last frame by pass, while fill counting is on and the driver
    // has pipeline-statistics queries (fillCounted); zeros otherwise. llvmpipe counts 16 for every 4x4
    // block it shades, so a figure is the pixels shaded rounded up to whole blocks.
    std::array<std::uint64_t, kFillPassCount> fragments{};
    bool fillCounted = false;
};

// An RGBA8 picture, rows from the top.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    glm::u8vec4 pixel(int x, int y) const; // x from the left, y from the top; asserted in range
};

class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Window* window);
    ~RenderSystem() override;

    // True when a window with a working GL context is attached and the built-in shaders compiled.
    bool hasGl() const { return m_gl != nullptr; }

    // Draws the frame and presents it. Called by the engine at the render stage.
    void render() override;
    void sceneUnloading(Scene& scene) override;
    // Starts warming the draw variants the scene declared (declareSceneDrawVariants) that this renderer
    // has not drawn or warmed yet, on a worker thread with a GL context of its own (VariantWarmer), so
    // that the scene's first frame finds them compiled. Only in a window on screen: an offscreen run
    // (tests, screenshots) and a run without GL do nothing.
    void sceneLoadStarted(std::string_view name) override;
    // Deletes the GPU side of what the scene before left behind (its meshes, pictures and render
    // textures, once nothing else holds them), so that it is not held beside the new scene's.
    void sceneLoaded(Scene& scene) override;

    // The UI's draw list for the next frames; it must stay valid while set (null: no overlay).
    void setOverlay(const DrawList2D* overlay) { m_overlay = overlay; }
    // Effects run in the order added; adding one twice is ignored.
    void addPostEffect(std::shared_ptr<PostEffect> effect);
    void removePostEffect(const PostEffect* effect);

    const RenderStats& stats() const { return m_stats; }
    // Every variant the cameras have drawn so far (empty without GL).
    std::vector<DrawVariant> drawnVariants() const;
    // Warms the variants as sceneLoadStarted does, on any window (offscreen too), and waits for the
    // worker; returns its report ("" without GL, or when no worker context can be made). For tests.
    std::string warmVariantsNow(std::vector<DrawVariant> variants);

    // Whether the last frame is kept for lastFrame() and saveScreenshot() (the default). A window that
    // nobody reads back turns it off: the frame is then put together in the window itself, which saves
    // the software renderer a full-screen copy a frame, and lastFrame() is empty.
    void setKeepLastFrame(bool keep) { m_keepLastFrame = keep; }

    // Draws one frame that is never shown, of nothing but a 2D overlay with a picture of each kind the
    // first screens show (with and without a mip chain, of sizes a power of two and not, and a flat
    // panel): a driver that compiles its shaders at their first draw (llvmpipe) then compiles these
    // while the window opens instead of in the first frames. For a window whose frames are not kept
    // (see setKeepLastFrame; call it after that, before the first frame); else, or without GL, nothing.
    void warmUp();

    // Counts every frame's fragments by pass into stats().fragments from the next frame on. For
    // measuring (bench_fill): each pass then waits for the driver to finish it, so frames get slower.
    // Returns false, and counts nothing, when the driver has no pipeline-statistics queries.
    bool setCountFill(bool on);

    // The last presented frame (with overlay), or an empty image when nothing was drawn yet or frames are
    // not kept.
    FrameImage lastFrame() const;
    // Writes the last frame as a PNG. False, with the path and the reason logged, when there is no
    // frame or the file cannot be written.
    bool saveScreenshot(const std::string& path) const;

    // Compiles and links every built-in program in the current context with the given dialect; returns
    // an empty string, or the name and log of the first that failed. For the shader tests.
    static std::string checkBuiltInShaders(ShaderDialect dialect);

private:
    Window* m_window;
    std::unique_ptr<GlRenderer> m_gl;
    const DrawList2D* m_overlay = nullptr;
    std::vector<std::shared_ptr<PostEffect>> m_postEffects;
    RenderStats m_stats;
    bool m_keepLastFrame = true;
    std::unique_ptr<VariantWarmer> m_warmer;
    std::vector<DrawVariant> m_warmed; // handed to a warmer already
    void startWarming(std::vector<DrawVariant> variants);
    // Ends a finished warmer (or waits for it first), logs and returns its report ("" when none ended).
    std::string finishWarming(bool wait);
};

} // namespace eng

// Window: the game's SDL2 window with its OpenGL context, on screen or offscreen.
//
// A window build opens a resizable window with an OpenGL 3.3 core context (vsync on); a headless run
// asks for a hidden offscreen one (SDL's "offscreen" video driver with Mesa), so screenshots and render
// tests work on a machine without a display. Creation never throws: when no GL context can be had,
// create() logs why and returns null, and the game runs without rendering.
//
// The window does not read SDL events: the input module pumps them and forwards resizes and the
// fullscreen key here (handleResize, toggleFullscreen). Whoever owns the Window keeps it alive for as
// long as anything renders into its context (the RenderSystem holds a plain pointer to it). Main thread
// only; one Window at a time.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class GlApi {
    Core33, // desktop OpenGL 3.3 core profile (the game)
    Es30,   // OpenGL ES 3.0, to check that our shaders stay within what phones have
};

struct WindowOptions {
    std::string title = "Zembrak Hunter";
    int width = 1280; // window size in screen coordinates
    int height = 720;
    bool offscreen = false; // headless: hidden window on the offscreen driver, no display needed
    bool resizable = true;
    bool fullscreen = false; // desktop fullscreen at start
    bool vsync = true;       // ignored offscreen
    GlApi api = GlApi::Core33;
};

// A second GL context for a worker thread, on a hidden window of its own, so that the worker never
// touches the window the frames are drawn in. Made on the main thread by Window::createWorkerContext;
// makeCurrent() and release() are called on the worker, which draws only into framebuffers of its own.
// Objects are not shared with the window's context. Destroy it on the main thread once the worker has
// released it.
class WorkerGlContext {
public:
    ~WorkerGlContext();
    WorkerGlContext(const WorkerGlContext&) = delete;
    WorkerGlContext& operator=(const WorkerGlContext&) = delete;
    // Makes the context current on the calling thread; false when the driver refuses.
    bool makeCurrent();
    // Leaves the calling thread without a current context and frees what SDL kept for the thread: the
    // worker makes no SDL call after it.
    void release();

private:
    friend class Window;
    WorkerGlContext() = default;
    void* m_window = nullptr;  // SDL_Window
    void* m_context = nullptr; // SDL_GLContext
};

class Window {
public:
    // Opens the window and makes its context current. Returns null, after logging the reason (the
    // driver tried and SDL's message), when no window with a GL context can be made.
    static std::unique_ptr<Window> create(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Size in screen coordinates and in framebuffer pixels (they differ on high-DPI screens).
    glm::ivec2 size() const;
    glm::ivec2 drawableSize() const;
    bool offscreen() const { return m_offscreen; }
    GlApi api() const { return m_api; }
    // "OpenGL 4.5 (Core Profile) Mesa 22.3.6 / llvmpipe (...)", for the log.
    const std::string& glDescription() const { return m_glDescription; }
    // The SDL id of the window, so the input module can match window events to it.
    std::uint32_t sdlWindowId() const;

    // Presents the back buffer.
    void swap();
    void makeCurrent();
    // A context for a worker thread (see WorkerGlContext), with the window's GL version and profile;
    // null, logged, when none can be made. Main thread; the window's own context stays current.
    std::unique_ptr<WorkerGlContext> createWorkerContext();
    void setTitle(std::string_view title);
    // Desktop fullscreen on or off; offscreen windows only remember the flag.
    void setFullscreen(bool fullscreen);
    void toggleFullscreen() { setFullscreen(!m_fullscreen); }
    // The icon the desktop shows for the window: size x size RGBA pixels, rows from the top. Ignored
    // offscreen or when rgba holds fewer than size * size * 4 bytes.
    void setIcon(const std::vector<std::uint8_t>& rgba, int size);
    bool fullscreen() const { return m_fullscreen; }
    // Called by the input module on SDL's size-changed event (sizes in screen coordinates). On an
    // offscreen window it resizes the window itself, which is how tests pick a frame size.
    void handleResize(int width, int height);

private:
    Window() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_offscreen = false;
    bool m_fullscreen = false;
    GlApi m_api = GlApi::Core33;
    glm::ivec2 m_size{0};
    std::string m_glDescription;
};

} // namespace eng

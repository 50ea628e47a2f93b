#include "engine/window/window.h"

#include "engine/log/log.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

// Mesa's llvmpipe compiles shaders with LLVM, which keeps a few allocations for the life of the process
// without a pointer to them; LeakSanitizer builds would report them at every exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libLLVM\nleak:libdbus-1\n";
}

namespace eng {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
};

namespace {

// GL_VERSION and GL_RENDERER, read through SDL so this module needs no GL loader of its own.
std::string describeContext() {
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) {
        return "unknown GL";
    }
    constexpr unsigned int kGlVersion = 0x1F02;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* version = getString(kGlVersion);
    const unsigned char* renderer = getString(kGlRenderer);
    return cat(version ? reinterpret_cast<const char*>(version) : "?", " / ",
               renderer ? reinterpret_cast<const char*>(renderer) : "?");
}

void setContextAttributes(GlApi api) {
    SDL_GL_ResetAttributes();
    if (api == GlApi::Es30) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// One attempt: a video driver (null = SDL's choice) and, for the fallback, Mesa's EGL platform.
struct Attempt {
    const char* driver;
    const char* eglPlatform;
};

} // namespace

std::unique_ptr<Window> Window::create(const WindowOptions& options) {
    std::vector<Attempt> attempts;
    if (options.offscreen) {
        // The offscreen driver renders through EGL; if Mesa's default EGL platform is unusable here,
        // the surfaceless platform needs neither a display nor a GPU.
        attempts = {{"offscreen", nullptr}, {"offscreen", "surfaceless"}};
    } else {
        attempts = {{nullptr, nullptr}};
    }

    std::string reasons;
    for (const Attempt& attempt : attempts) {
        if (attempt.eglPlatform) {
            setenv("EGL_PLATFORM", attempt.eglPlatform, 1);
        }
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            // Someone (the input module) may have started video on another driver; start again on ours.
            const char* current = SDL_GetCurrentVideoDriver();
            if (attempt.driver && (!current || std::string_view(current) != attempt.driver)) {
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            }
        }
        if (attempt.driver) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, attempt.driver);
            setenv("SDL_VIDEODRIVER", attempt.driver, 1);
        }
        const char* label = attempt.driver ? attempt.driver : "default";
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reasons += cat(" [", label, ": video init failed: ", SDL_GetError(), "]");
            continue;
        }
        // SDL unloads the GL library with the last GL window; a load of our own keeps the driver resident,
        // so windows made later (tests make many) do not load Mesa again.
        static bool s_glLibraryHeld = false;
        if (!s_glLibraryHeld && SDL_GL_LoadLibrary(nullptr) == 0) {
            s_glLibraryHeld = true;
        }
        setContextAttributes(options.api);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.offscreen) {
            flags |= SDL_WINDOW_HIDDEN;
        } else {
            if (options.resizable) {
                flags |= SDL_WINDOW_RESIZABLE;
            }
            if (options.fullscreen) {
                flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
            }
        }
        SDL_Window* sdlWindow =
            SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             options.width, options.height, flags);
        if (!sdlWindow) {
            reasons += cat(" [", label, ": window failed: ", SDL_GetError(), "]");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
        if (!context) {
            reasons += cat(" [", label, ": GL context failed: ", SDL_GetError(), "]");
            SDL_DestroyWindow(sdlWindow);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            continue;
        }
        SDL_GL_MakeCurrent(sdlWindow, context);
        SDL_GL_SetSwapInterval(options.vsync && !options.offscreen ? 1 : 0);

        std::unique_ptr<Window> window(new Window());
        window->m_impl = std::make_unique<Impl>();
        window->m_impl->window = sdlWindow;
        window->m_impl->context = context;
        window->m_impl->ownsVideo = true;
        window->m_offscreen = options.offscreen;
        window->m_fullscreen = options.fullscreen;
        window->m_api = options.api;
        window->m_size = {options.width, options.height};
        window->m_glDescription = describeContext();
        log::info(cat("Window: ", options.width, "x", options.height, options.offscreen ? " offscreen" : "",
                      " on ", SDL_GetCurrentVideoDriver(), ", ", window->m_glDescription));
        return window;
    }
    log::error(cat("Window: no GL available, running without rendering:", reasons));
    return nullptr;
}

void Window::setIcon(const std::vector<std::uint8_t>& rgba, int size) {
    if (m_offscreen || !m_impl || size < 1 || rgba.size() < static_cast<std::size_t>(size) * size * 4) {
        return;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), size,
                                                              size, 32, size * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log::error(cat("Window: cannot make the icon: ", SDL_GetError()));
        return;
    }
    SDL_SetWindowIcon(m_impl->window, surface);
    SDL_FreeSurface(surface);
}

Window::~Window() {
    if (!m_impl) {
        return;
    }
    if (m_impl->context) {
        SDL_GL_DeleteContext(m_impl->context);
    }
    if (m_impl->window) {
        SDL_DestroyWindow(m_impl->window);
    }
    // Video stays initialised: quitting it unloads Mesa's driver, and a later window (tests make many)
    // would load it again, each time leaving the driver's allocations behind as unreachable memory.
}

glm::ivec2 Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(m_impl->window, &w, &h);
    return {w, h};
}

glm::ivec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_impl->window, &w, &h);
    return {w, h};
}

std::uint32_t Window::sdlWindowId() const {
    return SDL_GetWindowID(m_impl->window);
}

void Window::swap() {
    SDL_GL_SwapWindow(m_impl->window);
}

void Window::makeCurrent() {
    SDL_GL_MakeCurrent(m_impl->window, m_impl->context);
}

std::unique_ptr<WorkerGlContext> Window::createWorkerContext() {
    // The attributes set for the window are still in force, so the context has the same version.
    SDL_Window* hidden = SDL_CreateWindow("worker", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!hidden) {
        log::error(cat("Window: no window for a worker's GL context: ", SDL_GetError()));
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(hidden);
    makeCurrent();
    if (!context) {
        log::error(cat("Window: no GL context for a worker: ", SDL_GetError()));
        SDL_DestroyWindow(hidden);
        return nullptr;
    }
    std::unique_ptr<WorkerGlContext> worker(new WorkerGlContext());
    worker->m_window = hidden;
    worker->m_context = context;
    return worker;
}

WorkerGlContext::~WorkerGlContext() {
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    SDL_DestroyWindow(static_cast<SDL_Window*>(m_window));
}

bool WorkerGlContext::makeCurrent() {
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_context)) == 0;
}

void WorkerGlContext::release() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), nullptr);
    // SDL keeps the current context in storage of the thread, which it frees by itself only for
    // threads it made.
    SDL_TLSCleanup();
}

void Window::setTitle(std::string_view title) {
    SDL_SetWindowTitle(m_impl->window, std::string(title).c_str());
}

void Window::setFullscreen(bool fullscreen) {
    if (fullscreen == m_fullscreen) {
        return;
    }
    m_fullscreen = fullscreen;
    if (m_offscreen) {
        return;
    }
    if (SDL_SetWindowFullscreen(m_impl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::error(cat("Window: fullscreen ", fullscreen ? "on" : "off", " failed: ", SDL_GetError()));
    }
}

void Window::handleResize(int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    m_size = {width, height};
    if (m_offscreen) {
        SDL_SetWindowSize(m_impl->window, width, height);
    }
}

} // namespace eng

#include "app/engine_setup.h"

#include "app/frame_stats.h"
#include "app/icon.h"
#include "content/ui_look.h"

#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_pointer_capture.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

#include <SDL.h>

#include <chrono>

namespace game {
namespace {

// Hands a store page to the system's opener (SDL_OpenURL: the desktop's opener here, the browser or
// store app on a phone). Only https addresses go out, so no address can turn into a command or a file.
void openWithSystemOpener(const std::string& url) {
    if (url.rfind("https://", 0) != 0) {
        eng::log::error(eng::cat("open url: refused \"", url, "\" (only https addresses are opened)"));
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        eng::log::error(eng::cat("open url: ", url, " could not be opened (", SDL_GetError(), ")"));
    }
}

} // namespace

struct EngineSetup::Impl {
    eng::Engine& engine;
    SetupOptions options;
    std::unique_ptr<eng::Window> window;
    eng::Input* input = nullptr;
    eng::UiSystem* ui = nullptr;
    eng::RenderSystem* render = nullptr;
    bool windowFailed = false;
};

EngineSetup::EngineSetup(eng::Engine& engine, SetupOptions options)
    : m_impl(std::make_unique<Impl>(Impl{engine, options, nullptr})) {
    Impl& s = *m_impl;
    // Input comes first: its frameBegin pumps the window's events before anything else runs.
    s.input = &engine.addSystem(std::make_unique<eng::Input>());
    engine.addSystem(std::make_unique<eng::AudioSystem>(
        eng::AudioSystemOptions{.nullDevice = options.headless, .capture = options.recordAudio}));
    engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    engine.addSystem(std::make_unique<eng::NavSystem>());
    s.ui = &engine.addSystem(std::make_unique<eng::UiSystem>());
    s.ui->setFocusStyle(ui::focusStyle());
    // The aim or the panels have the pointer; on a desktop Esc also frees and captures it by hand.
    engine.addSystem(std::make_unique<eng::PointerCapture>(!options.headless));

    if (!options.headless || options.screenshot) {
        eng::WindowOptions windowOptions{.offscreen = options.headless};
        if (!options.headless) {
            windowOptions.width = options.windowWidth;
            windowOptions.height = options.windowHeight;
            windowOptions.fullscreen = options.fullscreen;
            windowOptions.vsync = options.vsync;
        }
        s.window = eng::Window::create(windowOptions);
        s.windowFailed = !s.window && !options.headless;
        if (s.window) {
            constexpr int kWindowIconSize = 64;
            s.window->setIcon(paintIcon(kWindowIconSize), kWindowIconSize);
        }
    }
    // The render system is there even without a window: it draws nothing then, but still resets the
    // scene's sky and fog when a scene goes.
    s.render = &engine.addSystem(std::make_unique<eng::RenderSystem>(s.window.get()));
    s.render->setOverlay(&s.ui->drawList());
    s.render->setKeepLastFrame(options.screenshot);
    if (s.window) {
        eng::log::info(eng::cat("zembrak: ", s.window->glDescription()));
        eng::log::fileNote(eng::cat("    GL renderer: ", s.window->glDescription()));
        const glm::ivec2 size = s.window->size();
        s.ui->setScreenSize(size.x, size.y);
    }

    if (!options.headless) {
        engine.device().onOpenUrl = openWithSystemOpener;
    }
    // Where a phone would buzz in the hand (a creature's bite), a gamepad rumbles; without one, nothing.
    engine.device().onVibrate = [] {
        constexpr float kLowMotor = 0.8f;  // the heavy thud of the bite
        constexpr float kHighMotor = 0.5f; // and its sharp edge
        constexpr double kSeconds = 0.3;
        eng::Input::rumble(kLowMotor, kHighMotor, kSeconds);
    };

    eng::Window* window = s.window.get();
    eng::UiSystem* ui = s.ui;
    s.input->onResize = [window, ui](int w, int h) {
        if (window) {
            window->handleResize(w, h);
        }
        ui->setScreenSize(w, h);
    };
    s.input->onToggleFullscreen = [window] {
        if (window) {
            window->toggleFullscreen();
        }
    };
    // The UI works in window coordinates; touches and the mouse arrive in the same space.
    s.input->onPointerDown = [ui](float x, float y, std::int64_t id) {
        ui->pointerDown({x, y}, static_cast<int>(id));
    };
    s.input->onPointerMove = [ui](float x, float y, std::int64_t id) {
        ui->pointerMove({x, y}, static_cast<int>(id));
    };
    s.input->onPointerUp = [ui](float x, float y, std::int64_t id) {
        ui->pointerUp({x, y}, static_cast<int>(id));
    };
}

std::optional<EngineSetup::WindowState> EngineSetup::windowState() const {
    const eng::Window* window = m_impl->window.get();
    if (!window || window->offscreen()) {
        return std::nullopt;
    }
    const glm::ivec2 size = window->size();
    return WindowState{window->fullscreen(), size.x, size.y};
}

EngineSetup::~EngineSetup() {
    // The renderer frees its GL objects in the window's context, so the engine's objects and systems go
    // before the window does.
    m_impl->engine.shutdown();
}

void EngineSetup::runLoop(const std::function<bool()>& stop, std::int64_t& frames, FrameStats* stats) {
    Impl& s = *m_impl;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!stop() && !s.input->quitRequested()) {
        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        s.engine.runFrame(real);
        ++frames;
        if (stats) {
            const double took = std::chrono::duration<double, std::milli>(Clock::now() - now).count();
            const eng::RenderStats& drawn = s.render->stats();
            stats->record(s.engine.world().activeScene().name(), msSinceProgramStart(), took, drawn.drawCalls,
                          drawn.triangles);
        }
    }
    // Closing the window is leaving the game: the components hear the focus go (the daily reminder is
    // scheduled then), which SDL does not reliably report on its own when the window closes.
    if (!s.options.headless) {
        s.engine.setApplicationFocus(false);
    }
}

void EngineSetup::warmUpRenderer() {
    m_impl->render->warmUp();
}

bool EngineSetup::windowFailed() const {
    return m_impl->windowFailed;
}

std::string EngineSetup::rendererDescription() const {
    return m_impl->window ? m_impl->window->glDescription() : std::string();
}

bool EngineSetup::saveScreenshot(const std::string& path) {
    if (!m_impl->render->hasGl()) {
        eng::log::error(eng::cat("--screenshot ", path, ": nothing was drawn (no OpenGL)"));
        return false;
    }
    return m_impl->render->saveScreenshot(path);
}

bool EngineSetup::saveRecording(const std::string& path) {
    const eng::AudioSystem* audio = m_impl->engine.system<eng::AudioSystem>();
    if (!audio || !audio->capturing()) {
        eng::log::error(eng::cat("--record-audio ", path, ": nothing was recorded (no loopback device)"));
        return false;
    }
    const auto& samples = audio->capturedSamples();
    std::string error;
    if (!eng::writeWav(path, samples, 2, eng::AudioClip::kSampleRate, error)) {
        eng::log::error(eng::cat("--record-audio: ", error));
        return false;
    }
    const eng::AudioLevels levels = eng::measureLevels(samples);
    eng::log::info(eng::cat(
        "Audio: recorded ", static_cast<double>(samples.size()) / 2 / eng::AudioClip::kSampleRate, " s to ",
        path, ": rms ", levels.rms, ", peak ", levels.peak, ", clipped samples ", levels.clipped));
    return true;
}

} // namespace game

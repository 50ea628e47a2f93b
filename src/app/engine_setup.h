// EngineSetup: creates the engine systems the program runs with — physics, navigation, and (when
// built and available) input, window, renderer, UI and audio — and runs the frame loop.
//
// Headless, the loop feeds the engine's fixed step as fast as it can; in a window it feeds the wall
// clock and the window's events. Either way every frame goes through the same Engine::runFrame.
#pragma once

#include "engine/core/engine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace game {

class FrameStats;

struct SetupOptions {
    bool headless = true;
    bool screenshot = false;  // the last frame is read back for a screenshot (headless: drawn offscreen)
    bool recordAudio = false; // mix into memory (the loopback device) instead of playing the sound
    // The window of a windowed run (a headless run keeps the offscreen window's own size).
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    bool vsync = true;
};

class EngineSetup {
public:
    EngineSetup(eng::Engine& engine, SetupOptions options);
    ~EngineSetup();
    EngineSetup(const EngineSetup&) = delete;
    EngineSetup& operator=(const EngineSetup&) = delete;

    // Runs frames until stop() is true, counting them in frames; with stats, each frame's wall time,
    // scene and draw calls go into them.
    void runLoop(const std::function<bool()>& stop, std::int64_t& frames, FrameStats* stats = nullptr);
    // True when a window was asked for (not headless) but none with OpenGL could be opened; the
    // program then stops rather than play on unseen.
    bool windowFailed() const;
    // Has the renderer draw its unseen warm-up frame (RenderSystem::warmUp) with the quality the run
    // plays at: call it once the quality is set, before the first frame.
    void warmUpRenderer();
    // The GL renderer of the window ("... llvmpipe (LLVM 15.0.6, 256 bits)"), or empty without one.
    std::string rendererDescription() const;
    // The window as the player left it: fullscreen or not, and its size in screen coordinates while it
    // is not fullscreen. Nothing without an on-screen window.
    struct WindowState {
        bool fullscreen = false;
        int width = 0, height = 0;
    };
    std::optional<WindowState> windowState() const;
    // Writes a PNG of the last frame; logs and returns false when nothing could be drawn.
    bool saveScreenshot(const std::string& path);
    // Writes the run's recorded sound (recordAudio) as a WAV file and logs its loudness; logs and
    // returns false when nothing was recorded or the file could not be written.
    bool saveRecording(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace game

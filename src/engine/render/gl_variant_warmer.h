// VariantWarmer: compiles draw variants (draw_variant.h) on a worker thread, in a GL context of its own,
// with a GlRenderer of its own drawing each one once into a tiny target. The driver's compiled variants
// are not shared between contexts, but Mesa keeps them in its on-disk shader cache, where the window's
// context finds them at its first draw of the variant: a read of a few milliseconds in place of 50 to
// 200 ms of compiling in a frame. Without that cache (MESA_SHADER_CACHE_DISABLE) warming does nothing
// for the window. Internal to the render folder; made and polled on the main thread.
#pragma once

#include "engine/render/draw_variant.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace eng {

class Window;
class WorkerGlContext;

class VariantWarmer {
public:
    // Starts the worker; null when no context for it can be made (logged by the window).
    static std::unique_ptr<VariantWarmer> start(Window& window, const std::vector<DrawVariant>& variants);
    // Stops after the variant being compiled, and joins the worker.
    ~VariantWarmer();
    VariantWarmer(const VariantWarmer&) = delete;
    VariantWarmer& operator=(const VariantWarmer&) = delete;

    // Hands the worker more variants; false when it has stopped taking them (it is finishing: start
    // another warmer).
    bool add(const std::vector<DrawVariant>& variants);
    // Waits for the worker to warm every variant.
    void wait();
    // The worker has finished (or failed); report() is then final.
    bool finished() const { return m_finished.load(std::memory_order_acquire); }
    // What was compiled and how long each took, or why it stopped; for the log. Valid once finished.
    const std::string& report() const { return m_report; }

private:
    VariantWarmer() = default;
    void run();

    std::unique_ptr<WorkerGlContext> m_context;
    std::mutex m_mutex; // guards the queue and m_taking
    std::deque<DrawVariant> m_queue;
    bool m_taking = true;
    std::string m_report;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::thread m_thread;
};

} // namespace eng

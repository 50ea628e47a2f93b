// Time: the frame clock the game reads — scaled and real frame time, time since start, time scale.
//
// Scaled time advances by the real frame time multiplied by the time scale; at scale 0 it stands still
// (and with it timed calls, scaled routine waits and fixed steps), while real time goes on. In
// deterministic mode the engine feeds a fixed real frame step instead of the wall clock, so runs repeat
// exactly. The static accessors read the current engine's clock; main thread only.
#pragma once

#include <cstdint>

namespace eng {

class Clock {
public:
    // Starts a frame of the given real duration (seconds, clamped to [0, maxRealStep]).
    void beginFrame(double realSeconds);

    double deltaTime() const { return m_deltaTime; }
    double unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    double time() const { return m_time; }
    double realtimeSinceStartup() const { return m_realTime; }
    double timeScale() const { return m_timeScale; }
    // Negative scales are refused (clamped to 0).
    void setTimeScale(double scale) { m_timeScale = scale < 0.0 ? 0.0 : scale; }
    double fixedDeltaTime() const { return m_fixedDeltaTime; }
    std::int64_t frameCount() const { return m_frameCount; }

    // Used by the frame loop for fixed steps: scaled time that is due for stepping.
    double fixedAccumulator() const { return m_fixedAccumulator; }
    bool takeFixedStep();
    // True while the fixed steps run; deltaTime() as game code reads it is then the fixed step.
    bool inFixedStep() const { return m_inFixedStep; }
    void setInFixedStep(bool inFixed) { m_inFixedStep = inFixed; }
    // A real frame longer than this is shortened (a debugger stop must not fast-forward the game).
    static constexpr double kMaxRealStep = 1.0 / 3.0;
    // At most this many fixed steps run per frame; extra scaled time is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 8;

private:
    double m_deltaTime = 0.0;
    double m_unscaledDeltaTime = 0.0;
    double m_time = 0.0;
    double m_realTime = 0.0;
    double m_timeScale = 1.0;
    double m_fixedDeltaTime = 0.02;
    double m_fixedAccumulator = 0.0;
    int m_fixedStepsThisFrame = 0;
    bool m_inFixedStep = false;
    std::int64_t m_frameCount = 0;
};

// Static view of the current engine's clock, as game code reads it.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();
    static std::int64_t frameCount();
};

} // namespace eng

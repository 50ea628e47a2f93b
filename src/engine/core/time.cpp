/*
 * Advances the frame clock and hands out fixed steps from accumulated scaled time. beginFrame()
 * comes first in a frame, as it adds the time and resets the step count; takeFixedStep() is then
 * called until it returns false. The Time functions read the current engine's clock and narrow its
 * doubles to float.
 */
#include "engine/core/time.h"

#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Clock::beginFrame(double realSeconds) {
    realSeconds = std::clamp(realSeconds, 0.0, kMaxRealStep);
    m_unscaledDeltaTime = realSeconds;
    m_realTime += realSeconds;
    m_deltaTime = realSeconds * m_timeScale;
    m_time += m_deltaTime;
    m_fixedAccumulator += m_deltaTime;
    m_fixedStepsThisFrame = 0;
    ++m_frameCount;
}

bool Clock::takeFixedStep() {
    // A tiny tolerance keeps 1/60 s frames from drifting a step late through rounding.
    constexpr double kTolerance = 1e-9;
    if (m_fixedAccumulator + kTolerance < m_fixedDeltaTime) {
        return false;
    }
    if (m_fixedStepsThisFrame >= kMaxFixedStepsPerFrame) {
        // Drops the whole steps over the limit but keeps the fraction: 0.3333 s at a 0.02 s step
        // runs 8 steps, leaving 0.1733, which becomes 0.0133.
        m_fixedAccumulator = std::fmod(m_fixedAccumulator, m_fixedDeltaTime);
        return false;
    }
    m_fixedAccumulator -= m_fixedDeltaTime;
    // A step granted through the tolerance can leave a tiny negative remainder.
    if (m_fixedAccumulator < 0.0) {
        m_fixedAccumulator = 0.0;
    }
    ++m_fixedStepsThisFrame;
    return true;
}

float Time::deltaTime() {
    const Clock& c = Engine::current().clock();
    return static_cast<float>(c.inFixedStep() ? c.fixedDeltaTime() : c.deltaTime());
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(Engine::current().clock().unscaledDeltaTime());
}
float Time::time() {
    return static_cast<float>(Engine::current().clock().time());
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(Engine::current().clock().realtimeSinceStartup());
}
float Time::timeScale() {
    return static_cast<float>(Engine::current().clock().timeScale());
}
void Time::setTimeScale(float scale) {
    Engine::current().clock().setTimeScale(scale);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(Engine::current().clock().fixedDeltaTime());
}
std::int64_t Time::frameCount() {
    return Engine::current().clock().frameCount();
}

} // namespace eng

#include "platform/shooter_kit.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Euler read-back is in [0, 360); the look keeps signed angles.
float signedDegrees(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

} // namespace

void CameraLook::start() {
    m_yaw = transform().localEulerAngles().y;
    const Transform& pitchT = pitchTransform ? *pitchTransform : transform();
    m_pitch = std::clamp(-signedDegrees(pitchT.localEulerAngles().x), minPitch, maxPitch);
}

void CameraLook::kick(float degrees) {
    m_pitch = std::clamp(m_pitch + degrees, minPitch, maxPitch);
    apply();
}

void CameraLook::update() {
    m_yaw += Input::getAxis("Mouse X") * sensitivity;
    m_yaw = std::fmod(m_yaw, 360.0f);
    m_pitch = std::clamp(m_pitch + Input::getAxis("Mouse Y") * sensitivity, minPitch, maxPitch);
    apply();
}

void CameraLook::apply() {
    // A positive pitch looks up, which is a negative rotation about +X in our frame.
    if (Transform* p = pitchTransform.get(); p && p != &transform()) {
        transform().setLocalEulerAngles({0.0f, m_yaw, 0.0f});
        p->setLocalEulerAngles({-m_pitch, 0.0f, 0.0f});
    } else {
        transform().setLocalEulerAngles({-m_pitch, m_yaw, 0.0f});
    }
}

} // namespace eng

#include "engine/anim/animator.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530718f;

float approach(float value, float target, float step) {
    if (value < target) {
        return std::min(target, value + step);
    }
    return std::max(target, value - step);
}

// Smoothstep, so the death roll starts and lands softly.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

glm::quat axisAngle(float degrees, const glm::vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

} // namespace

void Animator::setBool(std::string_view name, bool value) {
    for (auto& [key, v] : m_bools) {
        if (key == name) {
            v = value;
            return;
        }
    }
    m_bools.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& [key, v] : m_bools) {
        if (key == name) {
            return v;
        }
    }
    return false;
}

void Animator::setFloat(std::string_view name, float value) {
    for (auto& [key, v] : m_floats) {
        if (key == name) {
            v = value;
            return;
        }
    }
    m_floats.emplace_back(std::string(name), value);
}

float Animator::getFloat(std::string_view name, float fallback) const {
    for (const auto& [key, v] : m_floats) {
        if (key == name) {
            return v;
        }
    }
    return fallback;
}

void Animator::addLimb(Transform& limb, LimbRole role, float phase, float amplitude) {
    Limb entry{Ref<Transform>(&limb), role, phase, amplitude, limb.localPosition(), limb.localRotation(),
               limb.localScale()};
    for (Limb& existing : m_limbs) {
        if (existing.transform.get() == &limb) {
            existing = entry;
            return;
        }
    }
    m_limbs.push_back(entry);
}

void Animator::resetPose() {
    m_walkTime = m_attackTime = m_idleTime = 0.0f;
    m_walkWeight = m_attackWeight = m_idleWeight = 0.0f;
    m_deathProgress = 0.0f;
    for (const Limb& limb : m_limbs) {
        if (Transform* t = limb.transform.get()) {
            t->setLocalPosition(limb.restPosition);
            t->setLocalRotation(limb.restRotation);
            t->setLocalScale(limb.restScale);
        }
    }
}

AnimState Animator::state() const {
    if (getBool(kDead)) {
        return AnimState::Dead;
    }
    if (getBool(kAttack)) {
        return AnimState::Attack;
    }
    if (getBool(kWalk)) {
        return AnimState::Walk;
    }
    return AnimState::Idle;
}

void Animator::update() {
    const float dt = Time::deltaTime();
    const AnimState s = state();
    const float blend = blendPerSecond * dt;
    m_walkWeight = approach(m_walkWeight, s == AnimState::Walk ? 1.0f : 0.0f, blend);
    m_attackWeight = approach(m_attackWeight, s == AnimState::Attack ? 1.0f : 0.0f, blend);
    m_idleWeight = approach(m_idleWeight, s == AnimState::Idle ? 1.0f : 0.0f, blend);
    const float deathRate = deathSeconds > 0.0f ? dt / deathSeconds : 1.0f;
    m_deathProgress = approach(m_deathProgress, s == AnimState::Dead ? 1.0f : 0.0f, deathRate);

    m_walkTime += dt * walkCyclesPerSecond * std::max(0.0f, getFloat(kSpeed, 1.0f));
    m_attackTime += dt * attacksPerSecond;
    m_idleTime += dt;

    std::erase_if(m_limbs, [](const Limb& limb) { return !limb.transform; });
    for (Limb& limb : m_limbs) {
        pose(limb);
    }
}

void Animator::pose(Limb& limb) const {
    Transform& t = *limb.transform;
    const float amp = limb.amplitude;
    const float cycle = std::sin(kTwoPi * (m_walkTime + limb.phase));
    glm::vec3 position = limb.restPosition;
    glm::quat rotation = limb.restRotation;
    glm::vec3 scale = limb.restScale;

    switch (limb.role) {
        case LimbRole::Root: {
            const float bob =
                0.04f * amp * std::abs(std::sin(kTwoPi * (m_walkTime + limb.phase))) * m_walkWeight;
            const float death = ease(m_deathProgress);
            const glm::quat roll = axisAngle(90.0f * death, {0.0f, 0.0f, 1.0f});
            const glm::vec3 pivot{0.0f, deathPivotHeight, 0.0f};
            // Turning about the pivot instead of the origin: shift by how far the roll moves the pivot.
            position += pivot - limb.restRotation * roll * glm::inverse(limb.restRotation) * pivot;
            position.y += bob - deathDrop * death;
            rotation = rotation * roll;
            break;
        }
        case LimbRole::Torso: {
            const float breath = 0.03f * amp * std::sin(kTwoPi * 0.35f * m_idleTime) * m_idleWeight;
            scale *= glm::vec3(1.0f + breath, 1.0f + breath, 1.0f);
            break;
        }
        case LimbRole::Leg:
            rotation = rotation * axisAngle(legSwingDegrees * amp * cycle * m_walkWeight, {1.0f, 0.0f, 0.0f});
            break;
        case LimbRole::Head: {
            // Only the forward half of the cycle lunges; the head rests between bites.
            const float lunge =
                std::max(0.0f, std::sin(kTwoPi * (m_attackTime + limb.phase))) * m_attackWeight;
            const float look = 10.0f * std::sin(kTwoPi * 0.15f * m_idleTime) * m_idleWeight;
            position.z += headLungeDistance * amp * lunge;
            rotation = rotation * axisAngle(look * amp, {0.0f, 1.0f, 0.0f}) *
                       axisAngle(headLungeDegrees * amp * lunge, {1.0f, 0.0f, 0.0f});
            break;
        }
        case LimbRole::Tail: {
            const float rate = 0.5f + 1.1f * m_walkWeight;
            const float sway = std::sin(kTwoPi * (m_idleTime * rate + limb.phase));
            rotation =
                rotation * axisAngle(12.0f * amp * sway * (1.0f - m_deathProgress), {0.0f, 1.0f, 0.0f});
            break;
        }
    }
    t.setLocalPosition(position);
    t.setLocalRotation(rotation);
    t.setLocalScale(scale);
}

} // namespace eng

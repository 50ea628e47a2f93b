/*
 * Poses a skeleton by calculation each frame, from named parameters, measured movement and the
 * slope of the ground. Bones and then legs are registered first, while the skeleton stands in its
 * rest pose. Each update turns the parameters into blended weights, advances the clocks, lets
 * poseBody set local turns and offsets, and runs forward to get model-space positions. The legs
 * are solved against those positions, after the hips have been lowered if a foot falls short, and
 * the transforms are written last. Model space here means the space of the first bone's parent.
 */
#include "engine/anim/animator.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace eng {

namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kPi = 3.14159265359f;
const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// Moves value towards target by at most step and never past it: 0.9 with a step of 0.3 towards 1
// gives 1.
float approach(float value, float target, float step) {
    if (value < target) {
        return std::min(target, value + step);
    }
    return std::max(target, value - step);
}

// Smoothstep, so the death roll starts and lands softly.
float ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // An input of 0.25 gives 0.15625, one of 0.5 stays 0.5, and the slope is zero at both ends.
    return t * t * (3.0f - 2.0f * t);
}

glm::quat around(const glm::vec3& axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// Angle of a vector in the model's side plane, measured so that a turn about +X adds to it.
float sideAngle(const glm::vec3& v) {
    // Straight up reads 0, +Z reads 90 degrees and straight down 180. Legs hang right where atan2
    // jumps from 180 to -180, which is why differences of these angles go through wrapAngle.
    return std::atan2(v.z, v.y);
}

float wrapAngle(float a) {
    // Brings an angle into the range from -pi to pi, so a difference of 350 degrees becomes -10
    // and the joint turns the short way.
    return std::remainder(a, kTwoPi);
}

} // namespace

// ---- parameters

void Animator::setBool(std::string_view name, bool value) {
    // Parameters sit in a list that is scanned in order; a name is appended on its first write and
    // overwritten afterwards, so it occurs once.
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

// Flags may be set together: dead wins over attack and attack over walk. A flag that was never set
// reads false, which leaves idle.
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

// ---- skeleton

int Animator::addBone(Transform& bone, BoneRole role, int parent, float side, int chain) {
    // Parents have to be registered before their children, because forward visits bones by index
    // and reads the parent's finished pose. A negative parent marks a root.
    assert(parent < static_cast<int>(m_bones.size()));
    // The transform's current local position and rotation are captured as the rest pose that all
    // later turns build on.
    Bone b{Ref<Transform>(&bone),
           role,
           parent,
           side,
           chain,
           bone.localPosition(),
           bone.localRotation(),
           glm::vec3(0.0f),
           glm::quat(1, 0, 0, 0),
           glm::vec3(0.0f),
           glm::quat(1, 0, 0, 0),
           glm::vec3(0.0f)};
    if (parent >= 0) {
        const Bone& p = m_bones[static_cast<std::size_t>(parent)];
        // The parent's modelRotation holds its rest value only until the first update poses it, so
        // the skeleton must be complete before then.
        b.restModel = p.restModel + p.modelRotation * b.restPosition;
        b.modelRotation = p.modelRotation * b.restRotation;
    } else {
        b.restModel = b.restPosition;
        b.modelRotation = b.restRotation;
    }
    b.modelPosition = b.restModel;
    m_bones.push_back(b);
    return static_cast<int>(m_bones.size()) - 1;
}

void Animator::addLeg(int upper, int lower, int foot, float phase) {
    const glm::vec3 hip = m_bones[static_cast<std::size_t>(upper)].restModel;
    const glm::vec3 knee = m_bones[static_cast<std::size_t>(lower)].restModel;
    const glm::vec3 ankle = m_bones[static_cast<std::size_t>(foot)].restModel;
    // The sign records on which side of the hip-ankle line the knee rests. With the hip at y 2,
    // the knee at y 1 and z 0.3 and the ankle at y 0, the angles are about 163 and 180 degrees, so
    // the difference is -17 and the side -1. A perfectly straight leg counts as +1.
    const float side = wrapAngle(sideAngle(knee - hip) - sideAngle(ankle - hip));
    m_legs.push_back({upper, lower, foot, phase, side >= 0.0f ? 1.0f : -1.0f});
}

Transform* Animator::bone(int index) const {
    return index >= 0 && index < boneCount() ? m_bones[static_cast<std::size_t>(index)].transform.get()
                                             : nullptr;
}

void Animator::setGroundNormal(const glm::vec3& worldNormal) {
    const float len = glm::length(worldNormal);
    // A normal is accepted up to about 78 degrees from upright; steeper, downward or near-zero
    // ones fall back to flat ground.
    m_groundNormal = len > 1e-6f && worldNormal.y > 0.2f * len ? worldNormal / len : glm::vec3(0, 1, 0);
}

void Animator::resetPose() {
    for (Bone& b : m_bones) {
        if (Transform* t = b.transform.get()) {
            t->setLocalPosition(b.restPosition);
            t->setLocalRotation(b.restRotation);
        }
    }
    m_cycle = m_attackTime = m_idleTime = m_flapTime = 0.0f;
    m_walkWeight = m_attackWeight = m_idleWeight = m_flyWeight = m_deathProgress = 0.0f;
    m_speed = 0.0f;
    // Forgetting the last position keeps a move made along with the reset from being measured as
    // speed.
    m_haveLastPosition = false;
}

// ---- the per-frame pose

void Animator::measureSpeed(float dt) {
    const Transform* model = m_bones.empty() ? nullptr : m_bones.front().transform->parent();
    if (!model || dt <= 0.0f) {
        return;
    }
    const glm::vec3 p = model->position();
    if (m_haveLastPosition) {
        const glm::vec3 d = p - m_lastModelPosition;
        const float scale = std::max(std::abs(model->lossyScale().x), 1e-4f);
        // Only horizontal travel counts, and dividing by the scale gives model units: 2 world
        // units per second on a model scaled by 2 is a speed of 1.
        const float now = std::sqrt(d.x * d.x + d.z * d.z) / dt / scale;
        // Teleports (spawning, respawns) are not walking.
        if (now < 60.0f) {
            // Closes part of the gap each frame, about 13 percent at 60 frames per second; the cap
            // at 1 stops a long frame from overshooting.
            m_speed += (now - m_speed) * std::min(1.0f, dt * 8.0f);
        }
    }
    // Stored even after a rejected jump, so the next frame measures from the new place.
    m_lastModelPosition = p;
    m_haveLastPosition = true;
}

void Animator::forward(int index) {
    Bone& b = m_bones[static_cast<std::size_t>(index)];
    // The animated turn comes after the rest rotation, so an identity local leaves the bone at
    // rest.
    const glm::quat local = b.restRotation * b.local;
    if (b.parent < 0) {
        b.modelPosition = b.restPosition + b.offset;
        b.modelRotation = local;
    } else {
        const Bone& p = m_bones[static_cast<std::size_t>(b.parent)];
        b.modelPosition = p.modelPosition + p.modelRotation * (b.restPosition + b.offset);
        b.modelRotation = p.modelRotation * local;
    }
}

void Animator::update() {
    // measureSpeed and modelGroundNormal use the first bone's transform without a check of their
    // own and rely on this return.
    if (m_bones.empty() || !m_bones.front().transform) {
        return;
    }
    const float dt = Time::deltaTime();
    const AnimState s = state();
    const float blend = blendPerSecond * dt;
    // The weights move independently, so in a change from walk to attack both are partly on for a
    // while.
    m_walkWeight = approach(m_walkWeight, s == AnimState::Walk ? 1.0f : 0.0f, blend);
    m_attackWeight = approach(m_attackWeight, s == AnimState::Attack ? 1.0f : 0.0f, blend);
    m_idleWeight = approach(m_idleWeight, s == AnimState::Idle ? 1.0f : 0.0f, blend);
    const float deathRate = deathSeconds > 0.0f ? dt / deathSeconds : 1.0f;
    // Clearing the dead flag runs the progress back at the same rate; a duration of 0 or less
    // completes the change in one frame.
    m_deathProgress = approach(m_deathProgress, s == AnimState::Dead ? 1.0f : 0.0f, deathRate);
    const bool hasWings = std::any_of(m_bones.begin(), m_bones.end(),
                                      [](const Bone& b) { return b.role == BoneRole::WingUpper; });
    // A skeleton with an upper wing counts as flying until the ground flag is set, fading at half
    // the normal blend rate.
    m_flyWeight = approach(m_flyWeight, hasWings && !getBool(kOnGround) && s != AnimState::Dead ? 1.0f : 0.0f,
                           blend * 0.5f);
    measureSpeed(dt);

    Weights w{};
    w.dead = ease(m_deathProgress);
    w.attack = m_attackWeight * (1.0f - w.dead);
    w.idle = m_idleWeight * (1.0f - w.dead);
    w.flying = m_flyWeight;
    // With a walk speed of 2 and a run speed of 6, moving at 4 gives 0.5. The floor of 0.01 avoids
    // a division by zero when the two are equal.
    w.run =
        std::clamp((m_speed - gait.walkSpeed) / std::max(gait.runSpeed - gait.walkSpeed, 0.01f), 0.0f, 1.0f);
    // Legs step whenever the model moves, whatever state it shows, and while "Walk" asks for it.
    const float moving = std::clamp(m_speed / std::max(gait.walkSpeed * 0.3f, 0.01f), 0.0f, 1.0f);
    w.walk = std::max(m_walkWeight, moving) * (1.0f - w.dead) * (1.0f - w.flying);

    // Share of the cycle a foot spends on the ground: 0.62 walking, 0.42 at full run. legTarget
    // repeats this and the stride formula, and the two places must agree or the feet slide.
    const float stance = 0.62f - 0.2f * w.run;
    const float stride = gait.strideLength * (1.0f + 0.7f * w.run);
    // A planted foot covers one stride during its stance, so this rate matches it to the ground:
    // speed 2, stance 0.62 and stride 1 give 1.24 cycles per second. The minimum keeps the legs
    // stepping while the walk weight is on but the model stands still.
    const float rate = std::max(m_speed * stance / std::max(stride, 0.01f),
                                m_walkWeight > 0.0f ? gait.minCyclesPerSecond : 0.0f);
    // Wrapping at a whole number of cycles keeps the gait continuous while the float stays small
    // enough to be precise.
    m_cycle = std::fmod(m_cycle + dt * rate, 1000.0f);
    m_attackTime += dt * attacksPerSecond;
    m_idleTime += dt;
    m_flapTime += dt * (1.4f + 0.6f * w.flying);

    // Starting from rest each frame keeps turns from accumulating and leaves bones with the role
    // Other at rest.
    for (Bone& b : m_bones) {
        b.local = glm::quat(1, 0, 0, 0);
        b.offset = glm::vec3(0.0f);
    }
    poseBody(w);
    for (int i = 0; i < boneCount(); ++i) {
        forward(i);
    }
    // A foot that cannot reach the ground downhill pulls the body down until it can.
    float drop = 0.0f;
    for (const Leg& leg : m_legs) {
        drop = std::max(drop, legShortfall(leg, w));
    }
    // Lowering works only when the first bone is the hips. Positions are then recomputed, because
    // the legs are solved from the hip joints that have just moved.
    if (drop > 0.0f && m_bones.front().role == BoneRole::Hips) {
        m_bones.front().offset.y -= drop;
        for (int i = 0; i < boneCount(); ++i) {
            forward(i);
        }
    }
    for (const Leg& leg : m_legs) {
        poseLeg(leg, w);
    }
    for (Bone& b : m_bones) {
        if (Transform* t = b.transform.get()) {
            t->setLocalPosition(b.restPosition + b.offset);
            t->setLocalRotation(b.restRotation * b.local);
        }
    }
}

glm::vec3 Animator::modelGroundNormal() const {
    const Transform* model = m_bones.front().transform->parent();
    // The inverse rotation brings the world normal into the model's own axes; without a parent the
    // ground counts as flat.
    return model ? glm::normalize(glm::inverse(model->rotation()) * m_groundNormal) : glm::vec3(0, 1, 0);
}

void Animator::poseBody(const Weights& w) {
    const float step = std::sin(m_cycle * kTwoPi * 2.0f); // twice a cycle: one per footfall
    const float sway = std::sin(m_cycle * kTwoPi);
    const float breathe = std::sin(m_idleTime * kTwoPi * 0.35f);
    // Looking about: two slow waves so that the head does not swing like a metronome.
    const float look = std::sin(m_idleTime * 0.7f) * 0.7f + std::sin(m_idleTime * 1.9f + 1.3f) * 0.3f;
    // The negative half of the wave is cut off, so each attack cycle lunges for its first half and
    // rests for the second.
    const float lunge = std::max(0.0f, std::sin(m_attackTime * kTwoPi));
    const float flap = std::sin(m_flapTime * kTwoPi);

    // The slope in model space: pitch the body to follow it partway.
    const glm::vec3 n = modelGroundNormal();
    // A normal leaning towards +Z means the ground falls away ahead, and the resulting positive
    // pitch tips the body nose down.
    const float slopePitch = glm::degrees(std::atan2(n.z, n.y)) * (1.0f - w.dead) * (1.0f - w.flying);

    for (Bone& b : m_bones) {
        const float chain = static_cast<float>(b.chain);
        switch (b.role) {
            case BoneRole::Hips: {
                const float bob = w.walk * (0.015f + 0.035f * w.run) * step;
                b.offset.y = bob - deathDrop * w.dead;
                glm::quat q = around(kX, slopePitch * 0.6f + 3.0f * w.run * w.walk * step) *
                              around(kZ, 2.0f * w.walk * sway);
                // The death roll turns the body about its centre onto its side.
                if (w.dead > 0.0f) {
                    const glm::quat roll = around(kZ, 88.0f * w.dead);
                    const glm::vec3 pivot(0.0f, deathPivotHeight, 0.0f);
                    const glm::vec3 rel = b.restPosition - pivot;
                    // Shifts the hips so that the roll happens about the pivot instead of the hip
                    // joint. With the hips at y 1 and the pivot at 0.4, a full roll carries them
                    // to about x -0.6 and y 0.42, before deathDrop is taken off.
                    b.offset += pivot + roll * rel - b.restPosition;
                    q = roll * q;
                }
                b.local = q;
                break;
            }
            case BoneRole::Spine:
                b.local = around(kX, 1.5f * w.idle * breathe - 2.5f * w.run * w.walk * step) *
                          around(kY, 2.5f * w.walk * sway);
                break;
            case BoneRole::Neck:
                // The slope term takes back half of the 0.6 share the hips added, so the head
                // stays nearer level.
                b.local = around(kX, 3.0f * w.walk * step + 14.0f * w.attack * lunge -
                                         6.0f * w.idle * breathe + 10.0f * w.dead - slopePitch * 0.3f) *
                          around(kY, 12.0f * w.idle * look);
                break;
            case BoneRole::Head:
                b.local = around(kX, 2.0f * w.walk * step + 12.0f * w.attack * lunge + 15.0f * w.dead) *
                          around(kY, 18.0f * w.idle * look);
                break;
            case BoneRole::Jaw:
                b.local = around(kX, 28.0f * w.attack * lunge + 4.0f * w.idle * std::max(0.0f, breathe) +
                                         18.0f * w.dead);
                break;
            case BoneRole::Tail:
                // Each link lags the one before by 0.7 radians, so the swing travels down the
                // tail; chain 3 trails by 2.1.
                b.local = around(kY, (4.0f + 4.0f * w.walk + 3.0f * w.idle) *
                                         std::sin(m_cycle * kTwoPi + m_idleTime * 0.8f - chain * 0.7f)) *
                          around(kX, -4.0f * w.run * w.walk + 8.0f * w.dead);
                break;
            case BoneRole::Ear:
                b.local =
                    around(kX, -10.0f * w.run * w.walk +
                                   6.0f * std::max(0.0f, std::sin(m_idleTime * 3.1f + b.side)) * w.idle);
                break;
            case BoneRole::ArmUpper:
                // Multiplying by side makes the left and right arms swing in opposite directions,
                // while the attack lifts both together.
                b.local =
                    around(kX, 14.0f * w.walk * sway * b.side - 35.0f * w.attack * lunge + 30.0f * w.dead);
                break;
            case BoneRole::ArmLower:
                b.local = around(kX, -20.0f * w.attack * lunge - 10.0f * w.walk);
                break;
            case BoneRole::WingUpper:
                // Flapping about the body's length, folding up and back on the ground.
                b.local = around(kZ, b.side * (w.flying * 38.0f * flap + (1.0f - w.flying) * -55.0f)) *
                          around(kY, b.side * (1.0f - w.flying) * 40.0f);
                break;
            case BoneRole::WingLower:
                // The lower wing beats 0.8 radians behind the upper one, so the tip trails; on the
                // ground its 80 degrees fold back against the upper wing's -55.
                b.local = around(kZ, b.side * (w.flying * 22.0f * std::sin(m_flapTime * kTwoPi - 0.8f) +
                                               (1.0f - w.flying) * 80.0f));
                break;
            case BoneRole::Other:
                break;
        }
    }
}

// Returns the ankle's goal in model space and fills toe, in degrees, and tuck, from 0 to 1.
// legShortfall and poseLeg both call it, so the body is lowered for the same goal the leg is later
// bent to.
glm::vec3 Animator::legTarget(const Leg& leg, const Weights& w, float& toe, float& tuck) const {
    const Bone& upper = m_bones[static_cast<std::size_t>(leg.upper)];
    const Bone& lower = m_bones[static_cast<std::size_t>(leg.lower)];
    const Bone& foot = m_bones[static_cast<std::size_t>(leg.foot)];
    const float a = glm::length(lower.restModel - upper.restModel);
    const float b = glm::length(foot.restModel - lower.restModel);

    // Where the ankle goes: on the gait cycle, over the ground plane through the model's feet.
    const float stance = 0.62f - 0.2f * w.run;
    const float stride = gait.strideLength * (1.0f + 0.7f * w.run) * w.walk;
    // The leg's phase shifts it within the shared cycle; legs at 0 and 0.5 step alternately.
    const float phase = std::fmod(m_cycle + leg.phase, 1.0f);
    float along = 0.0f, lift = 0.0f;
    toe = 0.0f;
    if (phase < stance) {
        // On the ground the foot slides steadily from half a stride ahead to half a stride behind,
        // cancelling the body's travel. A quarter of the way through stance a stride of 1 gives
        // 0.25.
        along = stride * (0.5f - phase / stance);
    } else {
        const float u = (phase - stance) / (1.0f - stance);
        // The swing starts and ends exactly where the stance does, so the foot does not jump at
        // either change.
        along = stride * (ease(u) - 0.5f);
        lift = gait.liftHeight * (1.0f + 0.6f * w.run) * w.walk * std::sin(kPi * u);
        toe = 25.0f * w.walk * std::sin(kPi * u);
    }
    const glm::vec3 n = modelGroundNormal();
    glm::vec3 target = foot.restModel + glm::vec3(0.0f, lift, along);
    // Follows the plane through the model's origin: with a normal of y 0.95 and z 0.3, a foot at z
    // 1 goes down by about 0.32.
    target.y += -(n.x * target.x + n.z * target.z) / std::max(n.y, 0.2f);
    // Fliers tuck their legs up and back in the air; the dead let them fold.
    tuck = std::max(w.flying, w.dead * 0.6f);
    // At full tuck the ankle hangs at 0.7 of its rest offset from the posed hip, and in flight
    // also back by 0.3 of the leg's length.
    return glm::mix(target,
                    upper.modelPosition + (foot.restModel - upper.restModel) * 0.7f +
                        glm::vec3(0.0f, 0.0f, -0.3f * (a + b) * w.flying),
                    tuck);
}

float Animator::legShortfall(const Leg& leg, const Weights& w) const {
    const Bone& upper = m_bones[static_cast<std::size_t>(leg.upper)];
    const Bone& lower = m_bones[static_cast<std::size_t>(leg.lower)];
    const Bone& foot = m_bones[static_cast<std::size_t>(leg.foot)];
    // Two percent is held back so that the knee does not lock straight. With segments of 0.5 each,
    // an ankle goal 1.1 straight below the hip yields a shortfall of 0.12.
    const float reach = 0.98f * (glm::length(lower.restModel - upper.restModel) +
                                 glm::length(foot.restModel - lower.restModel));
    float toe = 0.0f, tuck = 0.0f;
    glm::vec3 to = legTarget(leg, w, toe, tuck) - upper.modelPosition;
    to.x = 0.0f;
    const float horizontal2 = to.z * to.z;
    // A tucked leg needs no ground, and a goal farther away horizontally than the leg is long
    // cannot be reached by lowering the hip, so neither pulls the body down.
    if (tuck > 0.5f || horizontal2 >= reach * reach) {
        return 0.0f;
    }
    // How far the hip must come down for the ankle to be within reach of it.
    return std::max(0.0f, -to.y - std::sqrt(reach * reach - horizontal2));
}

void Animator::poseLeg(const Leg& leg, const Weights& w) {
    Bone& upper = m_bones[static_cast<std::size_t>(leg.upper)];
    Bone& lower = m_bones[static_cast<std::size_t>(leg.lower)];
    Bone& foot = m_bones[static_cast<std::size_t>(leg.foot)];
    const float a = glm::length(lower.restModel - upper.restModel);
    const float b = glm::length(foot.restModel - lower.restModel);
    // The cosine rule below divides by the upper length, and a segment without length has no
    // direction to turn.
    if (a < 1e-4f || b < 1e-4f) {
        return;
    }
    float toe = 0.0f, tuck = 0.0f;
    const glm::vec3 target = legTarget(leg, w, toe, tuck);
    const glm::vec3 n = modelGroundNormal();

    // Two-bone IK in the side plane, keeping the knee on the side it bends to at rest.
    const glm::vec3 hip = upper.modelPosition;
    glm::vec3 reach = target - hip;
    reach.x = 0.0f;
    // Keeps the distance where a triangle with sides a and b exists, just short of fully stretched
    // or folded. An unreachable goal thus gives a leg pointing towards it.
    const float d = std::clamp(glm::length(reach), std::abs(a - b) + 1e-3f, (a + b) * 0.999f);
    const float base = sideAngle(reach);
    // Cosine rule for the angle between the thigh and the hip-ankle line: a and b of 0.5 with d
    // 0.8 give a cosine of 0.8, about 37 degrees.
    const float alpha = std::acos(std::clamp((a * a + d * d - b * b) / (2.0f * a * d), -1.0f, 1.0f));
    const float thetaUpper = base + leg.kneeSide * alpha;
    const glm::vec3 knee = hip + a * glm::vec3(0.0f, std::cos(thetaUpper), std::sin(thetaUpper));
    const glm::vec3 ankle = hip + d * glm::vec3(0.0f, std::cos(base), std::sin(base));
    const float thetaLower = sideAngle(ankle - knee);
    const float restUpper = sideAngle(lower.restModel - upper.restModel);
    const float restLower = sideAngle(foot.restModel - lower.restModel);
    // Joints turn relative to their rest directions, so a leg that is bent at rest is not bent
    // twice.
    const float turnUpper = wrapAngle(thetaUpper - restUpper);
    const float turnLower = wrapAngle(thetaLower - restLower);

    const glm::quat parentRotation = upper.parent >= 0
                                         ? m_bones[static_cast<std::size_t>(upper.parent)].modelRotation
                                         : glm::quat(1, 0, 0, 0);
    const glm::quat upperModel = glm::angleAxis(turnUpper, kX) * upper.restRotation;
    // Cancelling the parent's rotation keeps the body's pitch and sway out of the thigh, whose
    // angle was solved in model space.
    upper.local = glm::inverse(upper.restRotation) * glm::inverse(parentRotation) * upperModel;
    // The shin already inherits the thigh's turn, so only the difference is added: 20 for the
    // thigh and -15 for the shin make -35.
    lower.local = glm::angleAxis(turnLower - turnUpper, kX);
    // The foot stays flat on the slope, its toes dipping in the swing.
    const float slope = std::atan2(n.z, n.y) * (1.0f - tuck);
    // Removing turnLower undoes what the foot inherits from both segments, which brings it back to
    // its rest angle before slope and toe dip are added.
    foot.local = glm::angleAxis(-turnLower + slope + glm::radians(toe), kX);
    // The dead let go: the legs turn with the body as it rolls, limp.
    if (w.dead > 0.0f) {
        upper.local = glm::slerp(upper.local, glm::angleAxis(glm::radians(20.0f) * leg.kneeSide, kX), w.dead);
        lower.local =
            glm::slerp(lower.local, glm::angleAxis(glm::radians(-30.0f) * leg.kneeSide, kX), w.dead);
        foot.local = glm::slerp(foot.local, glm::quat(1, 0, 0, 0), w.dead);
    }
    upper.modelRotation = parentRotation * upper.restRotation * upper.local;
}

} // namespace eng

// Animator: named animation parameters and the procedural poses of our low-poly models.
//
// The game drives a creature's look through boolean parameters ("Walk", "Attack", "Idle", "isDead")
// and floats ("Speed"), exactly as it would drive an animation controller. Our models have no clips:
// their limbs are child transforms registered here with a role, and every frame the animator poses
// them from the parameters — legs swing in a walk cycle, the head lunges in an attack, the torso
// breathes at idle, and at death the model rolls onto its side and sinks. Each limb's local placement
// at registration is its rest pose; the animator only ever writes rest + offset, so poses never drift.
//
// The component's enable flag is the animator's enable flag: while disabled (or its object inactive)
// no pose is written, so the model freezes where it is (the kill shot relies on this). Parameters may
// still be set while disabled and take effect when it is enabled again. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// What a registered limb does in each state.
enum class LimbRole {
    Root,  // the model's pivot: bobs in the walk, rolls over and sinks at death
    Torso, // breathes (scales slightly) at idle
    Leg,   // swings about its local X axis in the walk cycle (phase 0 and 0.5 alternate)
    Head,  // lunges forward and down in the attack, looks about at idle
    Tail,  // sways about its local Y axis, faster while walking
};

// The pose state the parameters select, in priority order: dead, attack, walk, idle.
enum class AnimState { Idle, Walk, Attack, Dead };

class Animator : public Component {
public:
    // Parameters. Names are free; the ones the poses read are the constants below. Reading a name never
    // set gives false / the fallback.
    static constexpr std::string_view kWalk = "Walk";
    static constexpr std::string_view kAttack = "Attack";
    static constexpr std::string_view kIdle = "Idle";
    static constexpr std::string_view kDead = "isDead";
    static constexpr std::string_view kSpeed = "Speed"; // walk cycle rate factor, default 1

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name, float fallback = 0.0f) const;

    // Registers a limb. phase in [0, 1) offsets its cycle (left and right legs 0.5 apart); amplitude
    // scales its motion (1 = the role's normal swing). The limb's current local placement becomes its
    // rest pose. A limb registered twice keeps the latest registration.
    void addLimb(Transform& limb, LimbRole role, float phase = 0.0f, float amplitude = 1.0f);
    int limbCount() const { return static_cast<int>(m_limbs.size()); }
    // Puts every limb back to its rest pose and restarts the cycles and the death roll.
    void resetPose();

    // Motion sizes (degrees and metres at amplitude 1) and timings.
    float legSwingDegrees = 28.0f;
    float walkCyclesPerSecond = 1.6f;
    float headLungeDegrees = 25.0f;
    float headLungeDistance = 0.25f; // metres forward, scaled by the limb's parent
    float attacksPerSecond = 1.2f;
    float deathSeconds = 1.0f; // time to roll over
    float deathDrop = 0.35f;   // metres the Root sinks as it rolls
    // Height above the Root's rest position (its parent's metres) of the point it rolls about: the
    // body's centre, so the body lands on its side instead of swinging through the ground.
    float deathPivotHeight = 0.0f;
    float blendPerSecond = 6.0f; // how fast the state weights follow the parameters

    AnimState state() const;
    // Progress of the death roll in [0, 1].
    float deathProgress() const { return m_deathProgress; }

protected:
    void update() override;

private:
    struct Limb {
        Ref<Transform> transform;
        LimbRole role;
        float phase;
        float amplitude;
        glm::vec3 restPosition;
        glm::quat restRotation;
        glm::vec3 restScale;
    };
    void pose(Limb& limb) const;

    std::vector<std::pair<std::string, bool>> m_bools;
    std::vector<std::pair<std::string, float>> m_floats;
    std::vector<Limb> m_limbs;
    float m_walkTime = 0.0f;
    float m_attackTime = 0.0f;
    float m_idleTime = 0.0f;
    float m_walkWeight = 0.0f;
    float m_attackWeight = 0.0f;
    float m_idleWeight = 0.0f;
    float m_deathProgress = 0.0f;
};

} // namespace eng

// Animator: named animation parameters, and the procedural cycles that pose a creature's skeleton.
//
// The game drives a creature's look through boolean parameters ("Walk", "Attack", "Idle", "isDead",
// "onGround" for fliers) exactly as it would drive an animation controller. Skeletons have no clips:
// their bones (scene objects, see SkinnedMeshRenderer) are registered here with a role, and every frame
// the animator blends the walk/run, attack, idle and death cycles by the parameters' weights and poses
// the bones. Legs are registered as upper/lower/foot chains and placed by two-bone IK on a gait cycle
// whose rate follows how fast the creature's model actually moves, so feet do not skate whatever drives
// the creature; setGroundNormal() tilts the ground the feet meet (slopes). Each bone's local placement
// at registration is its rest pose and the animator only ever writes rest x offset, so poses never drift.
//
// Model space is the local space of the first registered bone's parent (the model's pivot, feet at
// y = 0, facing +Z). Bones must be registered parents first.
//
// The component's enable flag is the animator's enable flag: while disabled (or its object inactive)
// no pose is written, so the model freezes where it is (the kill shot and the ragdoll rely on this).
// Parameters may still be set while disabled. Main thread only.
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

// What a registered bone does in each cycle.
enum class BoneRole {
    Hips,      // the skeleton's root: bobs in the gait, follows the slope, rolls over and sinks at death
    Spine,     // sways in the gait, breathes at idle
    Neck,      // nods in the gait, looks about at idle, lunges in the attack
    Head,      // as the neck, more so
    Jaw,       // opens in the attack and at death
    Tail,      // waves, each bone further along the wave
    Ear,       // twitches
    ArmUpper,  // swings in the gait, reaches out in the attack (arms that are not legs)
    ArmLower,  //
    WingUpper, // flaps while the flier is off the ground, folds on it
    WingLower, //
    Other,     // held at rest
};

// The pose state the parameters select, in priority order: dead, attack, walk, idle.
enum class AnimState { Idle, Walk, Attack, Dead };

// How a skeleton walks, in model units (the model's pivot scale is applied on top).
struct Gait {
    float strideLength = 0.8f;       // how far a foot travels in one stance at walking pace
    float runSpeed = 4.0f;           // model units per second at which the gait is a full run
    float walkSpeed = 1.2f;          // below this it is a walk
    float liftHeight = 0.12f;        // how high a foot rises in its swing
    float minCyclesPerSecond = 0.6f; // while "Walk" is set but the model does not move
};

class Animator : public Component {
public:
    // Parameters. Names are free; the ones the poses read are the constants below. Reading a name never
    // set gives false / the fallback.
    static constexpr std::string_view kWalk = "Walk";
    static constexpr std::string_view kAttack = "Attack";
    static constexpr std::string_view kIdle = "Idle";
    static constexpr std::string_view kDead = "isDead";
    static constexpr std::string_view kOnGround = "onGround";

    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name, float fallback = 0.0f) const;

    // Registers a bone with its rig parent (an earlier bone's index, or -1 for the hips) and side
    // (-1 left, +1 right, 0 middle); returns its index. chain counts bones along a tail or neck (0 next
    // to the body).
    int addBone(Transform& bone, BoneRole role, int parent, float side = 0.0f, int chain = 0);
    // A leg: three registered bones (hip to knee, knee to ankle, ankle to toe) and its place in the gait
    // cycle in [0, 1) (diagonal pairs of a quadruped share a phase).
    void addLeg(int upper, int lower, int foot, float phase);
    int boneCount() const { return static_cast<int>(m_bones.size()); }
    int legCount() const { return static_cast<int>(m_legs.size()); }
    Transform* bone(int index) const;
    // Puts every bone back to its rest pose and restarts the cycles and the death roll.
    void resetPose();

    Gait gait;
    // The ground's up direction in world space under the creature (default straight up).
    void setGroundNormal(const glm::vec3& worldNormal);
    glm::vec3 groundNormal() const { return m_groundNormal; }

    float attacksPerSecond = 1.2f;
    float deathSeconds = 1.0f; // time to roll over
    // Model units the hips sink and the height of the point they roll about at death.
    float deathDrop = 0.35f;
    float deathPivotHeight = 0.0f;
    float blendPerSecond = 6.0f; // how fast the state weights follow the parameters

    AnimState state() const;
    float deathProgress() const { return m_deathProgress; }
    // How fast the model moved over the ground lately, model units per second.
    float measuredSpeed() const { return m_speed; }

protected:
    void update() override;

private:
    struct Bone {
        Ref<Transform> transform;
        BoneRole role;
        int parent;
        float side;
        int chain;
        glm::vec3 restPosition;
        glm::quat restRotation;
        glm::vec3 restModel;     // model-space position at rest
        glm::quat modelRotation; // this frame's, from the pose
        glm::vec3 modelPosition;
        glm::quat local;  // this frame's offset on top of rest
        glm::vec3 offset; // this frame's position offset (model units, parent space)
    };
    struct Leg {
        int upper, lower, foot;
        float phase;
        float kneeSide; // which side of the hip-ankle line the knee bends to (+1 / -1)
    };
    struct Weights {
        float walk, attack, idle, dead, run, flying;
    };
    void poseBody(const Weights& w);
    void poseLeg(const Leg& leg, const Weights& w);
    glm::vec3 legTarget(const Leg& leg, const Weights& w, float& toe, float& tuck) const;
    float legShortfall(const Leg& leg, const Weights& w) const;
    glm::vec3 modelGroundNormal() const;
    void forward(int index);
    void measureSpeed(float dt);

    std::vector<std::pair<std::string, bool>> m_bools;
    std::vector<std::pair<std::string, float>> m_floats;
    std::vector<Bone> m_bones;
    std::vector<Leg> m_legs;
    glm::vec3 m_groundNormal{0.0f, 1.0f, 0.0f};
    glm::vec3 m_lastModelPosition{0.0f};
    bool m_haveLastPosition = false;
    float m_speed = 0.0f;
    float m_cycle = 0.0f;
    float m_attackTime = 0.0f;
    float m_idleTime = 0.0f;
    float m_flapTime = 0.0f;
    float m_walkWeight = 0.0f;
    float m_attackWeight = 0.0f;
    float m_idleWeight = 0.0f;
    float m_flyWeight = 0.0f;
    float m_deathProgress = 0.0f;
};

} // namespace eng

// Internals of the creature bodies: the builder the kinds' plans use to lay out bones and flesh.
#pragma once

#include "platform/creature_ai/creature_body.h"

#include <glm/gtc/quaternion.hpp>

namespace eng::body {

// Colours of the parts that do not wear the hide (alpha 0) and of the hide itself.
constexpr glm::vec4 kHide{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kIvory{0.86f, 0.8f, 0.66f, 0.0f};
constexpr glm::vec4 kHorn{0.32f, 0.27f, 0.22f, 0.0f};
constexpr glm::vec4 kClaw{0.16f, 0.14f, 0.12f, 0.0f};
constexpr glm::vec4 kEye{0.05f, 0.04f, 0.03f, 0.0f};
constexpr glm::vec4 kMouth{0.2f, 0.08f, 0.07f, 0.0f};
constexpr glm::vec4 kNose{0.1f, 0.08f, 0.08f, 0.15f};
constexpr glm::vec4 kPale{1.0f, 0.97f, 0.92f, 0.35f}; // belly patches, tail flags
constexpr glm::vec4 kDarkHide{0.45f, 0.42f, 0.4f, 1.0f};

// Torso, neck, head, tail and legs of a walking creature, in model units (the kind's size scales it).
struct Plan {
    bool biped = false;
    float hipY = 0.9f, chestY = 0.95f; // pelvis and shoulder heights
    float length = 1.2f;               // hips to chest along +Z
    float hipR = 0.3f, bellyR = 0.36f, chestR = 0.34f;
    float width = 0.85f; // torso width / height
    float neckLength = 0.5f, neckRise = 40.0f, neckR = 0.14f;
    float headLength = 0.45f, headR = 0.13f, snoutR = 0.08f, headDrop = 30.0f;
    float tailLength = 0.5f, tailR = 0.08f, tailDroop = 30.0f;
    int tailBones = 3;
    float hindR = 0.1f, frontR = 0.08f, footLength = 0.12f;
    float hipSpread = 0.18f, shoulderSpread = 0.17f;
    float kneeBend = 0.12f;               // how far the knees sit off the straight leg
    float armLength = 0.4f, armR = 0.05f; // bipeds' arms
    float eyeR = 0.035f;
    bool ears = false;
    float earLength = 0.1f;
    bool hooves = false;
    bool claws = false;
    bool teeth = false;
};

class Builder {
public:
    explicit Builder(BodyDesign& d) : m_d(d) {}

    int bone(const char* name, int parent, const glm::vec3& at, BoneRole role, float radius,
             float side = 0.0f, int chain = 0);
    // A tapered capsule between two bones' positions (or any points) on a bone.
    FleshPrimitive& cone(int bone, const glm::vec3& a, const glm::vec3& b, float ra, float rb, float blend,
                         const glm::vec4& colour = kHide);
    FleshPrimitive& blob(int bone, const glm::vec3& centre, const glm::vec3& radii,
                         const glm::vec3& eulerDegrees, float blend, const glm::vec4& colour = kHide);
    FleshPrimitive& carve(int bone, const glm::vec3& centre, const glm::vec3& radii,
                          const glm::vec3& eulerDegrees, float blend, const glm::vec4& colour);
    // The same piece on the left (-X) and right side: `make` gets the side's sign.
    template <class F>
    void mirrored(F make) {
        make(-1.0f);
        make(1.0f);
    }
    const glm::vec3& at(int bone) const { return m_d.bones[static_cast<std::size_t>(bone)].at; }

    // Lays out a whole walking creature from a plan; the features of the species go on top.
    void walker(const Plan& p);

    // Bones the walker made, for the features.
    int hips = -1, spine = -1, chest = -1, neck1 = -1, neck2 = -1, head = -1, jaw = -1;
    std::vector<int> tail;
    int frontUpper[2] = {-1, -1}, frontFoot[2] = {-1, -1}, hindUpper[2] = {-1, -1}, hindFoot[2] = {-1, -1};
    int arm[2] = {-1, -1}, forearm[2] = {-1, -1};
    glm::vec3 headDir{0, 0, 1}, headUp{0, 1, 0}, snout{0.0f}, tailTip{0.0f};

private:
    void leg(const Plan& p, int parent, const glm::vec3& joint, float length, float radius, bool front,
             float side, float phase);
    BodyDesign& m_d;
};

// The plans of the named kinds.
void planTRex(Builder& b);
void planRaptor(Builder& b);
void planAllosaurus(Builder& b);
void planSpinosaurus(Builder& b);
void planTriceratops(Builder& b);
void planStegosaurus(Builder& b);
void planDeer(Builder& b, bool elk);
void planBoar(Builder& b);
void planWolf(Builder& b);
void planBear(Builder& b);
void planRabbit(Builder& b);
void planZebra(Builder& b);
void planApe(Builder& b);
void planPterosaur(Builder& b);

} // namespace eng::body

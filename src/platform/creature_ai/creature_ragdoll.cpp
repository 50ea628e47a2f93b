#include "platform/creature_ai/creature_ragdoll.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"
#include "platform/creature_ai/creature_body.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

bool ragdolled(const BodyDesign& d, int index) {
    const BoneSpec& b = d.bones[static_cast<std::size_t>(index)];
    switch (b.role) {
        case BoneRole::Hips:
        case BoneRole::Spine:
        case BoneRole::Head:
        case BoneRole::ArmUpper:
        case BoneRole::ArmLower:
        case BoneRole::WingUpper:
        case BoneRole::WingLower:
            return true;
        case BoneRole::Neck:
        case BoneRole::Tail:
            return b.chain % 2 == 0; // every other bone of a neck or tail is enough to make it bend
        case BoneRole::Other:
            // Leg bones: the upper and lower of each leg, not the foot.
            return std::any_of(d.legs.begin(), d.legs.end(),
                               [&](const LegSpec& leg) { return leg.upper == index || leg.lower == index; });
        default:
            return false;
    }
}

bool isKnee(const BodyDesign& d, int index) {
    return d.bones[static_cast<std::size_t>(index)].role == BoneRole::ArmLower ||
           std::any_of(d.legs.begin(), d.legs.end(), [&](const LegSpec& leg) { return leg.lower == index; });
}

// Where a bone's flesh ends: its first child's position, or a little beyond it for an end bone.
glm::vec3 boneEnd(const BodyDesign& d, int index) {
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i < d.bones.size(); ++i) {
        if (d.bones[i].parent == index && d.bones[i].role != BoneRole::Jaw &&
            d.bones[i].role != BoneRole::Ear) {
            return d.bones[i].at;
        }
    }
    const BoneSpec& b = d.bones[static_cast<std::size_t>(index)];
    if (index == d.head) {
        return d.headCentre + (d.headCentre - b.at);
    }
    const glm::vec3 from =
        b.parent >= 0 ? d.bones[static_cast<std::size_t>(b.parent)].at : b.at - glm::vec3(0, 0, 0.1f);
    const glm::vec3 dir = b.at - from;
    return b.at +
           (glm::length(dir) > 1e-4f ? glm::normalize(dir) * b.radius * 2.0f : glm::vec3(0, 0, b.radius));
}

} // namespace

void CreatureRagdoll::awake() {
    hold();
}

void CreatureRagdoll::hold() {
    m_fallen = false;
    for (const Ref<Rigidbody>& ref : bones) {
        if (Rigidbody* rb = ref.get()) {
            rb->setIsKinematic(true);
            rb->setInterpolate(false);
            // While the skeleton is animated the kinematic bones would only follow it, touching nothing
            // (their layer and ignore lists see to that): they stay out of the simulation until the fall,
            // which keeps a herd's frame cheap.
            rb->setEnabled(false);
            if (auto* capsule = rb->getComponent<CapsuleCollider>()) {
                capsule->setEnabled(false);
            }
        }
    }
}

void CreatureRagdoll::fall(const glm::vec3& point, const glm::vec3& impulse) {
    if (Animator* animator = getComponent<Animator>()) {
        animator->setEnabled(false);
    }
    if (NavMeshAgent* agent = getComponent<NavMeshAgent>()) {
        agent->setEnabled(false);
    }
    for (const Ref<Rigidbody>& ref : bones) {
        if (Rigidbody* rb = ref.get()) {
            if (auto* capsule = rb->getComponent<CapsuleCollider>()) {
                capsule->setEnabled(true);
            }
            rb->setEnabled(true);
            rb->setIsKinematic(false);
            rb->setInterpolate(true);
        }
    }
    m_fallen = true;
    if (glm::dot(impulse, impulse) > 0.0f) {
        if (Rigidbody* hit = nearestBone(point)) {
            hit->addForce(impulse, ForceMode::Impulse);
        }
    }
}

Rigidbody* CreatureRagdoll::nearestBone(const glm::vec3& point) const {
    Rigidbody* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<Rigidbody>& ref : bones) {
        if (Rigidbody* rb = ref.get()) {
            // The collider's centre, not the bone's joint: a shot in the thigh is nearer the thigh.
            const auto* capsule = rb->getComponent<CapsuleCollider>();
            const glm::vec3 centre =
                rb->transform().transformPoint(capsule ? capsule->center() : glm::vec3(0.0f));
            const float d = glm::distance(centre, point);
            if (!best || d < bestDistance) {
                best = rb;
                bestDistance = d;
            }
        }
    }
    return best;
}

CreatureRagdoll* buildCreatureRagdoll(const CreatureModel& model, const BodyDesign& design, float size) {
    GameObject& root = model.model->transform().parent()->gameObject();
    std::vector<int> bodyOf(design.bones.size(), -1); // bone -> index into the ragdoll's bodies
    std::vector<Rigidbody*> bodies;
    const Collider* hitBoxes[2] = {
        model.headCollider ? model.headCollider->getComponent<Collider>() : nullptr,
        model.bodyCollider ? model.bodyCollider->getComponent<Collider>() : nullptr,
    };
    for (int i = 0; i < static_cast<int>(design.bones.size()); ++i) {
        if (!ragdolled(design, i)) {
            continue;
        }
        const BoneSpec& spec = design.bones[static_cast<std::size_t>(i)];
        GameObject& bone = model.bones[static_cast<std::size_t>(i)]->gameObject();
        bone.setLayer(layers::kIgnoreRaycast);
        // A capsule along the bone's main axis (bones are unrotated at rest), from the joint to its end.
        const glm::vec3 span = boneEnd(design, i) - spec.at;
        const glm::vec3 a = glm::abs(span);
        const CapsuleAxis axis =
            a.x >= a.y && a.x >= a.z ? CapsuleAxis::X : (a.y >= a.z ? CapsuleAxis::Y : CapsuleAxis::Z);
        const float length = std::max({a.x, a.y, a.z});
        const float radius = std::clamp(spec.radius * 0.85f, 0.02f, std::max(length * 0.5f, 0.02f));
        bone.addComponent<CapsuleCollider>(radius, length + 2.0f * radius, axis, span * 0.5f);
        const float metres = size;
        const float volume =
            3.14159f * radius * radius * (length + 1.33f * radius) * metres * metres * metres;
        auto* rb = bone.addComponent<Rigidbody>(std::max(400.0f * volume, 0.5f));
        rb->setIsKinematic(true);
        rb->setDrag(0.05f);
        rb->setAngularDrag(0.8f);
        for (const Collider* box : hitBoxes) {
            if (box) {
                rb->ignoreCollisionsWith(*box);
            }
        }
        bodyOf[static_cast<std::size_t>(i)] = static_cast<int>(bodies.size());
        bodies.push_back(rb);

        // Joined to the nearest ragdolled bone above it.
        int parent = spec.parent;
        while (parent >= 0 && bodyOf[static_cast<std::size_t>(parent)] < 0) {
            parent = design.bones[static_cast<std::size_t>(parent)].parent;
        }
        if (parent < 0) {
            continue;
        }
        Rigidbody& above = *bodies[static_cast<std::size_t>(bodyOf[static_cast<std::size_t>(parent)])];
        if (isKnee(design, i)) {
            auto* hinge = bone.addComponent<Joint>(JointKind::Hinge);
            hinge->connect(above, {1.0f, 0.0f, 0.0f});
            hinge->setLimits(-75.0f, 75.0f);
        } else {
            auto* cone = bone.addComponent<Joint>(JointKind::ConeTwist);
            cone->connect(above, glm::length(span) > 1e-4f ? span : glm::vec3(0, 0, 1));
            const bool limb = spec.role == BoneRole::Other || spec.role == BoneRole::ArmUpper ||
                              spec.role == BoneRole::WingUpper || spec.role == BoneRole::WingLower;
            cone->setLimits(limb ? 50.0f : 28.0f, limb ? 20.0f : 12.0f);
        }
    }
    // The bones do not collide with one another: their flesh overlaps at the joints, and a ragdoll that
    // pushes itself apart never comes to rest. They still land on the ground and on other creatures.
    for (Rigidbody* rb : bodies) {
        for (Rigidbody* other : bodies) {
            if (other != rb) {
                rb->ignoreCollisionsWith(*other->getComponent<CapsuleCollider>());
            }
        }
    }
    auto* ragdoll = root.addComponent<CreatureRagdoll>();
    for (Rigidbody* rb : bodies) {
        ragdoll->bones.emplace_back(rb);
    }
    ragdoll->hold();
    return ragdoll;
}

} // namespace eng

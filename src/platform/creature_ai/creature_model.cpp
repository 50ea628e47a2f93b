#include "platform/creature_ai/creature_model.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <algorithm>
#include <map>
#include <string>

namespace eng {

namespace {

// Proportions at size 1, in metres.
struct Plan {
    float hipHeight;
    float legLength;
    float legRadius;
    float bodyLength;
    float bodyRadius;
    glm::vec3 headAt;
    float headSize;
    float tailLength;
    float hipSpread;  // half the distance between left and right legs
    float legStagger; // front and back legs' distance from the middle along z (quadrupeds)
};

constexpr Plan kQuadruped{0.85f, 0.85f, 0.09f, 1.5f, 0.36f, {0.0f, 1.35f, 0.95f}, 0.5f, 0.55f, 0.22f, 0.55f};
constexpr Plan kBiped{1.0f, 1.0f, 0.17f, 1.4f, 0.4f, {0.0f, 1.62f, 0.95f}, 0.7f, 1.3f, 0.26f, 0.0f};

struct SharedMeshes {
    std::shared_ptr<Mesh> body, head, neck, leg, tail, arm, eye;
};

const SharedMeshes& meshesFor(CreatureShape shape) {
    auto make = [](const Plan& p, bool biped) {
        SharedMeshes m;
        m.body = makeCapsule(p.bodyRadius, p.bodyLength, 12, 4);
        m.head =
            biped ? makeBox(glm::vec3(0.5f, 0.5f, 0.9f) * p.headSize, glm::vec4(0.95f, 0.95f, 0.95f, 1.0f))
                  : makeBox(glm::vec3(0.45f, 0.5f, 0.8f) * p.headSize, glm::vec4(0.95f, 0.95f, 0.95f, 1.0f));
        m.neck = makeCapsule(p.headSize * 0.28f, p.headSize * 1.1f, 10, 3);
        m.leg = makeCylinder(p.legRadius, p.legLength, 8, glm::vec4(0.75f, 0.75f, 0.75f, 1.0f));
        m.tail = makeCone(p.bodyRadius * 0.6f, p.tailLength, 8, glm::vec4(0.9f, 0.9f, 0.9f, 1.0f));
        m.arm = makeCylinder(0.05f, 0.35f, 6, glm::vec4(0.75f, 0.75f, 0.75f, 1.0f));
        m.eye = makeSphere(0.05f, 6, 4, glm::vec4(0.05f, 0.05f, 0.05f, 1.0f));
        return m;
    };
    static const SharedMeshes quadruped = make(kQuadruped, false);
    static const SharedMeshes biped = make(kBiped, true);
    return shape == CreatureShape::Biped ? biped : quadruped;
}

GameObject* part(const char* name, Transform& parent, const glm::vec3& at) {
    GameObject* go = GameObject::create(name, &parent);
    go->transform().setLocalPosition(at);
    return go;
}

void addMesh(GameObject& go, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& look) {
    go.addComponent<MeshRenderer>(mesh, look);
}

// A limb pivot at `at` with its mesh hanging below it, so a rotation of the pivot swings the limb.
GameObject* hangingLimb(const char* name, Transform& parent, const glm::vec3& at, float length,
                        const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& look) {
    GameObject* pivot = part(name, parent, at);
    GameObject* shape = part("Mesh", pivot->transform(), {0.0f, -length * 0.5f, 0.0f});
    addMesh(*shape, mesh, look);
    return pivot;
}

} // namespace

CreatureModel buildCreatureModel(GameObject& root, const CreatureKind& kind, std::shared_ptr<Material> look) {
    if (!look) {
        // One plain skin per kind, shared by every creature of it (instanced drawing needs that).
        static std::map<std::string, std::shared_ptr<Material>> plainSkins;
        std::shared_ptr<Material>& skin = plainSkins[kind.name];
        if (!skin || glm::vec3(skin->colour()) != kind.colour) {
            skin = Material::create(ShaderKind::Lit, glm::vec4(kind.colour, 1.0f));
        }
        look = skin;
    }
    const bool biped = kind.shape == CreatureShape::Biped;
    const Plan& p = biped ? kBiped : kQuadruped;
    const SharedMeshes& m = meshesFor(kind.shape);
    const float s = kind.size;
    Animator* animator = root.getComponent<Animator>();
    if (!animator) {
        animator = root.addComponent<Animator>();
    }

    CreatureModel out;
    out.model = part("Model", root.transform(), {0.0f, 0.0f, 0.0f});
    Transform& model = out.model->transform();
    model.setLocalScale(glm::vec3(s));

    const float bodyY = p.hipHeight + p.bodyRadius * 0.6f;
    GameObject* body = part("Body", model, {0.0f, bodyY, 0.0f});
    GameObject* bodyMesh = part("Mesh", body->transform(), {0.0f, 0.0f, 0.0f});
    // The capsule is built along Y; lay it along the creature's forward axis (a biped leans a little).
    bodyMesh->transform().setLocalEulerAngles({biped ? 70.0f : 90.0f, 0.0f, 0.0f});
    addMesh(*bodyMesh, m.body, look);
    animator->addLimb(body->transform(), LimbRole::Torso);

    GameObject* head = part("Head", model, p.headAt);
    addMesh(*head, m.head, look);
    for (float side : {-1.0f, 1.0f}) {
        GameObject* eye =
            part("Eye", head->transform(), glm::vec3(side * 0.2f, 0.12f, 0.3f) * p.headSize * 1.2f);
        addMesh(*eye, m.eye, look);
    }
    // The neck hangs back and down from the head to the body's front, and lunges with the head.
    GameObject* neck = part("Neck", head->transform(), glm::vec3(0.0f, -0.3f, -0.45f) * p.headSize);
    neck->transform().setLocalEulerAngles({50.0f, 0.0f, 0.0f});
    addMesh(*neck, m.neck, look);
    animator->addLimb(head->transform(), LimbRole::Head);

    if (biped) {
        for (float side : {-1.0f, 1.0f}) {
            GameObject* leg =
                hangingLimb("Leg", model, {side * p.hipSpread, p.hipHeight, -0.1f}, p.legLength, m.leg, look);
            animator->addLimb(leg->transform(), LimbRole::Leg, side < 0.0f ? 0.0f : 0.5f);
            GameObject* arm =
                hangingLimb("Arm", model, {side * 0.2f, bodyY + 0.05f, 0.55f}, 0.35f, m.arm, look);
            arm->transform().setLocalEulerAngles({-40.0f, 0.0f, 0.0f});
            animator->addLimb(arm->transform(), LimbRole::Leg, side < 0.0f ? 0.5f : 0.0f, 0.5f);
        }
    } else {
        const float stagger[2] = {p.legStagger, -p.legStagger};
        for (int end = 0; end < 2; ++end) {
            for (float side : {-1.0f, 1.0f}) {
                GameObject* leg = hangingLimb("Leg", model, {side * p.hipSpread, p.hipHeight, stagger[end]},
                                              p.legLength, m.leg, look);
                // Diagonal pairs step together, as a trotting animal's do.
                const bool left = side < 0.0f;
                animator->addLimb(leg->transform(), LimbRole::Leg, (left == (end == 0)) ? 0.0f : 0.5f);
            }
        }
    }

    GameObject* tail = part("Tail", model, {0.0f, bodyY + 0.05f, -p.bodyLength * 0.5f});
    GameObject* tailMesh = part("Mesh", tail->transform(), {0.0f, 0.0f, -p.tailLength * 0.5f});
    tailMesh->transform().setLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    addMesh(*tailMesh, m.tail, look);
    animator->addLimb(tail->transform(), LimbRole::Tail);
    animator->addLimb(model, LimbRole::Root);
    animator->deathPivotHeight = bodyY * s;
    animator->deathDrop = (bodyY - p.bodyRadius) * s;

    out.headCollider = part("HeadCollider", root.transform(), p.headAt * s);
    out.headCollider->setLayer(kCreatureHeadLayer);
    out.headCollider->addComponent<SphereCollider>(p.headSize * 0.55f * s);

    out.bodyCollider = part("BodyCollider", root.transform(), {0.0f, bodyY * s, 0.0f});
    out.bodyCollider->setLayer(kCreatureBodyLayer);
    out.bodyCollider->addComponent<BoxCollider>(glm::vec3(p.bodyRadius * 2.2f,
                                                          p.bodyRadius * 2.0f + p.hipHeight * 0.5f,
                                                          p.bodyLength + p.bodyRadius) *
                                                s);

    out.height = (p.headAt.y + p.headSize * 0.3f) * s;
    return out;
}

CreatureAI* spawnCreature(const CreatureKind& kind, const glm::vec3& position, std::shared_ptr<Material> look,
                          Transform* parent) {
    GameObject* root = GameObject::create(kind.name, parent);
    root->transform().setPosition(position);
    auto* agent = root->addComponent<NavMeshAgent>();
    agent->setRadius(std::clamp(0.45f * kind.size, 0.2f, 2.0f));
    agent->setHeight(1.6f * kind.size);
    agent->setSpeed(kind.walkSpeed);
    agent->setAcceleration(std::max(8.0f, kind.runSpeed * 3.0f));
    agent->setAngularSpeed(360.0f);
    const CreatureModel model = buildCreatureModel(*root, kind, std::move(look));
    auto* ai = root->addComponent<CreatureAI>();
    ai->setKind(kind);
    addCreatureSounds(*root, kind, true);
    CreatureHealthBar::build(root->transform(), *ai, model.height + 0.4f * kind.size);
    return ai;
}

} // namespace eng

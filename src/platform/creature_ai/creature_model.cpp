/*
 * Assembles a creature in the scene: skeleton, skin and hit colliders first, then navigation,
 * ragdoll, AI, sounds and health bar around them. The body design is in model units. The Model
 * object scales the skeleton by the kind's size, while the colliders hang from the unscaled root
 * and are multiplied by hand. Once spawned, the creature has its footing component pass the slope
 * of the ground to the animator at intervals.
 */
#include "platform/creature_ai/creature_model.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/material.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "platform/creature_ai/creature_body.h"
#include "platform/creature_ai/creature_ragdoll.h"
#include "platform/physics_layers.h"

#include <algorithm>
#include <map>
#include <string>

namespace eng {

namespace {

std::shared_ptr<Material> plainSkin(const CreatureKind& kind) {
    // One plain skin per kind, shared by every creature of it (instanced drawing needs that).
    static std::map<std::string, std::shared_ptr<Material>> plainSkins;
    std::shared_ptr<Material>& skin = plainSkins[kind.name];
    // A kind whose colour has changed gets a new material; creatures holding the old one keep it.
    // The map has no lock, so calls must not overlap.
    if (!skin || glm::vec3(skin->colour()) != kind.colour) {
        skin = Material::create(ShaderKind::Lit, glm::vec4(kind.colour, 1.0f));
    }
    return skin;
}

GameObject* part(const char* name, Transform& parent, const glm::vec3& at) {
    GameObject* go = GameObject::create(name, &parent);
    go->transform().setLocalPosition(at);
    return go;
}

} // namespace

CreatureModel buildCreatureModel(GameObject& root, const CreatureKind& kind, std::shared_ptr<Material> look) {
    if (!look) {
        look = plainSkin(kind);
    }
    const BodyDesign design = designBody(kind);
    const float s = kind.size;
    Animator* animator = root.getComponent<Animator>();
    if (!animator) {
        animator = root.addComponent<Animator>();
    }

    CreatureModel out;
    out.model = part("Model", root.transform(), {0.0f, 0.0f, 0.0f});
    Transform& model = out.model->transform();
    model.setLocalScale(glm::vec3(s));

    // The skeleton: bones at their rest positions, each under its parent, all unrotated.
    for (const BoneSpec& b : design.bones) {
        // A parent must come before its children in the design, since its transform is looked up
        // here. Bones are pushed in design order, so one index means the same bone in the legs,
        // the skin and this list.
        Transform& parent = b.parent >= 0 ? *out.bones[static_cast<std::size_t>(b.parent)] : model;
        const glm::vec3 parentAt =
            b.parent >= 0 ? design.bones[static_cast<std::size_t>(b.parent)].at : glm::vec3(0.0f);
        // Design positions are measured from the model's origin. As no bone is rotated,
        // subtraction gives the local offset: a child at height 1.0 under a parent at 0.9 sits at
        // 0.1.
        GameObject* bone = part(b.name.c_str(), parent, b.at - parentAt);
        out.bones.push_back(&bone->transform());
        animator->addBone(bone->transform(), b.role, b.parent, b.side, b.chain);
    }
    for (const LegSpec& leg : design.legs) {
        animator->addLeg(leg.upper, leg.lower, leg.foot, leg.phase);
    }
    animator->gait = design.gait;
    animator->deathPivotHeight = design.torsoCentre.y;
    // How far the torso's centre sinks until half its width is left beneath it: a centre at 1.0
    // and a width of 0.6 give 0.7. It is never negative.
    animator->deathDrop = std::max(design.torsoCentre.y - design.torsoSize.x * 0.5f, 0.0f);

    out.skin = out.model->addComponent<SkinnedMeshRenderer>(creatureBodyMesh(kind, design), look);
    out.skin->setBones(out.bones);

    // Under Model the size would be applied twice, so both colliders are children of the root.
    out.headCollider = part("HeadCollider", root.transform(), design.headCentre * s);
    out.headCollider->setLayer(eng::layers::kCreatureHead);
    out.headCollider->addComponent<SphereCollider>(design.headRadius * s);

    out.bodyCollider = part("BodyCollider", root.transform(), design.torsoCentre * s);
    out.bodyCollider->setLayer(eng::layers::kCreatureBody);
    out.bodyCollider->addComponent<BoxCollider>(design.torsoSize * s);

    out.height = design.height * s;
    return out;
}

CreatureAI* spawnCreature(const CreatureKind& kind, const glm::vec3& position, std::shared_ptr<Material> look,
                          Transform* parent) {
    GameObject* root = GameObject::create(kind.name, parent);
    root->transform().setPosition(position);
    auto* agent = root->addComponent<NavMeshAgent>();
    // Size 1 gives 0.45; size 0.3 would give 0.135 and is raised to 0.2, and size 5 would give
    // 2.25 and is cut to 2.
    agent->setRadius(std::clamp(0.45f * kind.size, 0.2f, 2.0f));
    agent->setHeight(1.6f * kind.size);
    agent->setSpeed(kind.walkSpeed);
    // Three times the run speed reaches that speed in a third of a second; kinds slower than about
    // 2.7 get the floor of 8.
    agent->setAcceleration(std::max(8.0f, kind.runSpeed * 3.0f));
    agent->setAngularSpeed(360.0f);
    // The model comes before the ragdoll and the health bar, which both take it or its height.
    const CreatureModel model = buildCreatureModel(*root, kind, std::move(look));
    buildCreatureRagdoll(model, designBody(kind), kind.size);
    root->addComponent<CreatureFooting>();
    auto* ai = root->addComponent<CreatureAI>();
    ai->setKind(kind);
    addCreatureSounds(*root, kind, true);
    CreatureHealthBar::build(root->transform(), *ai, model.height + 0.4f * kind.size);
    return ai;
}

void CreatureFooting::update() {
    m_wait -= Time::deltaTime();
    if (m_wait > 0.0f) {
        return;
    }
    // Reset before the checks, so a failed attempt also waits a full interval instead of retrying
    // on the next update.
    m_wait = interval;
    Animator* animator = getComponent<Animator>();
    PhysicsWorld* physics = PhysicsWorld::current();
    if (!animator || !physics || !animator->enabled()) {
        return;
    }
    // The ground, not the creature itself or others: creature and dead layers are skipped.
    constexpr std::uint32_t kGround =
        kDefaultRaycastLayers & ~(1u << eng::layers::kCreatureHead) & ~(1u << eng::layers::kCreatureBody);
    RaycastHit hit;
    // Starting 1.5 above the root finds ground that rises over its position; the 4 unit ray ends
    // 2.5 below it. On a miss the animator is not given a new normal.
    const glm::vec3 from = transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
    if (physics->raycast(from, {0.0f, -1.0f, 0.0f}, 4.0f, hit, kGround)) {
        animator->setGroundNormal(hit.normal);
    }
}

} // namespace eng

/*
 * Builds four scenes for looking at creatures: two line-ups, a slope where shot creatures fall,
 * and a distant row seen through a narrow view. They share one prepare step, which loads the
 * creature kinds into a std::any that each builder casts back to the same vector type. Each
 * builder sets the stage first, then places its creatures and the camera.
 */
#include "content/creature_lineup.h"

#include "content/creature_looks.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_model.h"

#include <algorithm>
#include <any>

namespace game {
namespace {

std::vector<eng::CreatureKind> lineupKinds(const std::string& dataDir) {
    std::string error;
    std::vector<eng::CreatureKind> kinds;
    if (auto loaded = eng::loadCreatureKinds(dataDir + "/creatures.json", error)) {
        kinds = std::move(*loaded);
    } else {
        eng::log::error(error);
    }
    auto has = [&](const char* word) {
        // The match is a substring search on a lower-case copy, so "KingKong" answers to "kong".
        // Taking unsigned char keeps std::tolower defined for bytes above 127.
        return std::any_of(kinds.begin(), kinds.end(), [&](const eng::CreatureKind& k) {
            std::string n = k.name;
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
            return n.find(word) != std::string::npos;
        });
    };
    if (!has("kong") && !has("ape")) {
        eng::CreatureKind ape;
        ape.name = "KingKong";
        ape.size = 3.0f;
        ape.colour = {0.22f, 0.2f, 0.2f};
        kinds.push_back(ape);
    }
    if (!has("ptera") && !has("ptero")) {
        eng::CreatureKind ptera;
        ptera.name = "Pterodactyl";
        ptera.shape = eng::CreatureShape::Biped;
        ptera.size = 1.6f;
        ptera.colour = {0.5f, 0.4f, 0.34f};
        kinds.push_back(ptera);
    }
    return kinds;
}

void buildStage(float groundSize, const glm::vec3& sunAngles) {
    auto sky = eng::Material::create(eng::ShaderKind::Sky, {0.32f, 0.52f, 0.85f, 1.0f});
    sky->setFloat("_Exposure", 1.0f);
    eng::RenderSettings::active().skybox = sky;
    eng::RenderSettings::active().ambientColour = glm::vec3(0.45f, 0.48f, 0.52f);
    eng::GameObject* sun = eng::GameObject::create("Sun");
    sun->transform().setEulerAngles(sunAngles);
    sun->addComponent<eng::Light>(glm::vec3(1.0f, 0.95f, 0.85f), 1.15f);
    eng::GameObject* ground = eng::GameObject::create("Ground");
    ground->addComponent<eng::MeshRenderer>(
        eng::makePlane(groundSize, groundSize, 8),
        eng::Material::create(eng::ShaderKind::Lit, {0.36f, 0.5f, 0.26f, 1.0f}));
    // The box is 0.2 thick and centred at -0.1, which puts its top at y = 0, the height the
    // line-up stands on.
    ground->addComponent<eng::BoxCollider>(glm::vec3(groundSize, 0.2f, groundSize),
                                           glm::vec3(0.0f, -0.1f, 0.0f));
}

eng::Camera* buildCamera(const glm::vec3& at, const glm::vec3& lookAt, float fov) {
    eng::GameObject* camera = eng::GameObject::create("Main Camera");
    camera->setTag("MainCamera");
    auto* cam = camera->addComponent<eng::Camera>();
    cam->setFieldOfView(fov);
    // The position has to be set before lookAt, since the direction to the target depends on it.
    camera->transform().setPosition(at);
    camera->transform().lookAt(lookAt);
    return cam;
}

// Every kind side by side; `animalsOnly` keeps the passive kinds and those no bigger than a bear, for a
// closer look at the small ones (still all at one scale).
void buildLineup(std::any& prepared, bool animalsOnly) {
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, and null
    // is treated as an empty list.
    auto* all = std::any_cast<std::vector<eng::CreatureKind>>(&prepared);
    std::vector<eng::CreatureKind> chosen;
    for (const eng::CreatureKind& kind : all ? *all : std::vector<eng::CreatureKind>{}) {
        // The filter tests size alone: a kind of size 1.3 or less passes.
        if (!animalsOnly || kind.size <= 1.3f) {
            chosen.push_back(kind);
        }
    }
    const auto* kinds = &chosen;
    buildStage(200.0f, {40.0f, -35.0f, 0.0f});
    float x = 0.0f;
    float tallest = 0.0f;
    for (const eng::CreatureKind& kind : kinds ? *kinds : std::vector<eng::CreatureKind>{}) {
        // Side by side at the game's sizes, each turned a little towards the camera, a step apart.
        eng::GameObject* root = eng::GameObject::create(kind.name);
        root->transform().setEulerAngles({0.0f, -125.0f, 0.0f});
        const eng::CreatureModel model = eng::buildCreatureModel(*root, kind, creatureLookMaterial(kind));
        root->getComponent<eng::Animator>()->setBool(eng::Animator::kIdle, true);
        // The bounds are taken after the turn, because the turn changes the width along X, and
        // while the root has not yet been moved, so b.min.x is the offset of the left edge from
        // the root.
        const eng::Bounds b =
            model.skin->mesh()->bounds().transformed(model.model->transform().localToWorldMatrix());
        const float gap = 0.4f + 0.3f * kind.size;
        // Subtracting b.min.x puts the creature's left edge, not its root, one gap past the
        // previous one. For size 1 the gap is 0.7; with bounds from -0.5 to 1.5 and x at 0, the
        // root goes to 1.2, the body fills 0.7 to 2.7, and x becomes 2.7.
        root->transform().setPosition({x + gap - b.min.x, 0.0f, 0.0f});
        x += gap + (b.max.x - b.min.x);
        tallest = std::max(tallest, model.height);
    }
    const float middle = x * 0.5f;
    // The camera comes last because it is fitted to the finished row: it backs off by 0.72 of the
    // row's length, so a row 20 long is seen from z = -14.4. Its height follows the tallest
    // creature.
    buildCamera({middle, tallest * 1.3f, -x * 0.72f}, {middle, tallest * 0.3f, 0.0f}, 45.0f);
}

// Drops shot creatures down a hillside, pushed by the shot on the bone nearest the hit.
class SlopeShooter : public eng::Component {
public:
    std::vector<eng::Ref<eng::CreatureAI>> targets;
    float shootAt = 0.4f;

protected:
    void update() override {
        if (m_done || eng::Time::time() < shootAt) {
            return;
        }
        // Set before the loop so that the volley is fired once; later updates return early.
        m_done = true;
        for (const auto& ref : targets) {
            if (eng::CreatureAI* ai = ref.get()) {
                // The aim point rises with the creature's size: 0.9 above its position at size 1,
                // 2.7 at size 3.
                const glm::vec3 chest =
                    ai->transform().position() + glm::vec3(0.0f, ai->kind.size * 0.9f, 0.0f);
                ai->noteHit(chest, glm::vec3(1.0f, -0.1f, 0.2f));
                // Damage equal to the current health makes the hit lethal whatever the kind. The
                // hit is noted beforehand so that its point and direction are known when the
                // damage lands.
                ai->damage(ai->health, eng::AttackerKind::Player, nullptr, 100.0f, false);
            }
        }
    }

private:
    bool m_done = false;
};

void buildSlope(eng::Scene&, std::any& prepared) {
    const auto* kinds = std::any_cast<std::vector<eng::CreatureKind>>(&prepared);
    buildStage(120.0f, {55.0f, -20.0f, 0.0f});
    // A 25-degree hillside falling away along +X.
    eng::GameObject* hill = eng::GameObject::create("Hillside");
    hill->transform().setPosition({6.0f, 1.5f, 0.0f});
    // The negative turn about Z lowers the +X end. Half the length times sin 25 is about 2.96, so
    // the centre line runs from y = 4.46 down to -1.46 and the low end is buried in the ground,
    // leaving no step at the foot.
    hill->transform().setEulerAngles({0.0f, 0.0f, -25.0f});
    hill->addComponent<eng::BoxCollider>(glm::vec3(14.0f, 0.4f, 12.0f));
    hill->addComponent<eng::MeshRenderer>(
        eng::makeBox({14.0f, 0.4f, 12.0f}),
        eng::Material::create(eng::ShaderKind::Lit, {0.45f, 0.42f, 0.3f, 1.0f}));
    auto* shooter = eng::GameObject::create("Shooter")->addComponent<SlopeShooter>();
    float z = -3.5f;
    for (const char* name : {"Raptor", "Boar", "Deer"}) {
        const eng::CreatureKind* kind = kinds ? eng::findCreatureKind(*kinds, name) : nullptr;
        // A name missing from the data is skipped before z advances, so the remaining creatures
        // close up without a gap.
        if (!kind) {
            continue;
        }
        // At x = 1.5 the slope's surface is about 3.8 high, so a spawn height of 4.5 starts the
        // creatures a little above it.
        eng::CreatureAI* ai = eng::spawnCreature(*kind, {1.5f, 4.5f, z}, creatureLookMaterial(*kind));
        // The AI is switched off so that the creatures do not act on their own before the shooter
        // fires.
        ai->setAiEnabled(false);
        shooter->targets.emplace_back(ai);
        z += 3.5f;
    }
    buildCamera({6.0f, 6.0f, -14.0f}, {8.0f, 0.5f, 0.0f}, 50.0f);
}

// The scope's test: a raptor, a triceratops, a deer and a boar 200 m out, seen through a 4-degree field
// of view (the rifle scope at strong zoom).
void buildSilhouettes(eng::Scene&, std::any& prepared) {
    const auto* kinds = std::any_cast<std::vector<eng::CreatureKind>>(&prepared);
    buildStage(600.0f, {40.0f, -35.0f, 0.0f});
    // Four creatures 6 apart stand at -9, -3, 3 and 9, centred on the camera's axis.
    float x = -9.0f;
    for (const char* name : {"Raptor", "Triceratops", "Deer", "Boar"}) {
        const eng::CreatureKind* kind = kinds ? eng::findCreatureKind(*kinds, name) : nullptr;
        if (!kind) {
            continue;
        }
        eng::GameObject* root = eng::GameObject::create(kind->name);
        root->transform().setPosition({x, 0.0f, 200.0f});
        root->transform().setEulerAngles({0.0f, -100.0f, 0.0f});
        // The Animator is taken from the parent of the model object, so the model must have been
        // attached to one.
        eng::buildCreatureModel(*root, *kind, creatureLookMaterial(*kind))
            .model->transform()
            .parent()
            ->gameObject()
            .getComponent<eng::Animator>()
            ->setBool(eng::Animator::kIdle, true);
        x += 6.0f;
    }
    // At 200 m a 4-degree view spans about 14 m, which makes small differences in outline visible.
    buildCamera({0.0f, 1.6f, 0.0f}, {0.0f, 1.2f, 200.0f}, 4.0f);
}

} // namespace

void registerCreatureLineup(eng::SceneManager& scenes, const std::string& dataDir) {
    // dataDir is captured by value because the scenes run this step later, when the caller's
    // string may be gone. The std::any must hold exactly the vector type the builders cast to, or
    // they find no kinds.
    auto prepare = [dataDir](eng::LoadProgress&) { return std::any(lineupKinds(dataDir)); };
    // The lambda fixes animalsOnly and drops the unused scene argument, which lets both line-ups
    // share buildLineup.
    scenes.registerScene(
        kCreatureLineupScene, [](eng::Scene&, std::any& prepared) { buildLineup(prepared, false); }, prepare);
    scenes.registerScene(
        kAnimalLineupScene, [](eng::Scene&, std::any& prepared) { buildLineup(prepared, true); }, prepare);
    scenes.registerScene(kRagdollSlopeScene, buildSlope, prepare);
    scenes.registerScene(kSilhouetteScene, buildSilhouettes, prepare);
}

} // namespace game

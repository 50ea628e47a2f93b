/*
 * Builds two camera set-ups from plain objects: a sweep around a target, and a remote stage filmed
 * into a texture. Both functions only create objects and fill in the fields of a cut-scene
 * component, which does the moving and switching afterwards. For the showcase the models are built
 * first, because the size of the chosen one decides how far away its camera stands.
 */
#include "content/mission/mission_cinematics.h"

#include "content/creature_looks.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/cut_scenes.h"
#include "game/new_cut_scene.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/physics_layers.h"

#include <algorithm>

namespace game {
namespace {

// Far beyond the 1000 m far clip of the mission's cameras, so nothing else ever sees the stage.
const glm::vec3 kStage{4000.0f, 0.0f, 4000.0f};

} // namespace

NewCutScene* buildOpeningSweep(Mode mode, float focusSize, eng::GameObject* tutorial) {
    eng::GameObject* pivot = eng::GameObject::create("NewCutScene");
    eng::GameObject* rig = eng::GameObject::create("Cinematic_Camera", &pivot->transform());
    eng::GameObject* eye = eng::GameObject::create("CutSceneCamera", &rig->transform());
    auto* camera = eye->addComponent<eng::Camera>();
    camera->depth = 5.0f;
    camera->setFieldOfView(50.0f);
    auto* sweep = pivot->addComponent<NewCutScene>();
    // The sweep focuses on the first creature of the mode's target list.
    const ModeInfo* info = modeInfo(mode);
    // Both flags stay false when the mode has no entry or uses another level list.
    sweep->Dino_Mode = info && info->levels == LevelList::Dino_Levels;
    sweep->Animal_Mode = info && info->levels == LevelList::Animal_Levels;
    sweep->Cinematic_Camera = rig;
    sweep->offset_x = 0.0f;
    // Height and distance grow in step with the creature: size 1 gives 4.3 up and 13 back, size 2
    // gives 6.1 up and 18 back.
    sweep->offset_y = 2.5f + 1.8f * focusSize;
    sweep->offset_z = -(8.0f + 5.0f * focusSize);
    sweep->Tutorial = tutorial;
    sweep->holdTargets = true;
    return sweep;
}

std::shared_ptr<const eng::TextureData>
buildCreatureShowcase(const std::vector<const eng::CreatureKind*>& kinds, int level) {
    eng::GameObject* stage = eng::GameObject::create("CreatureShowcase");
    stage->transform().setPosition(kStage);
    auto* showcase = stage->addComponent<CutScenes>();
    showcase->Dino_Mode = true;
    showcase->dino_Number = level;

    eng::GameObject* ground = eng::GameObject::create("Ground", &stage->transform());
    ground->addComponent<eng::MeshRenderer>(eng::makeCylinder(14.0f, 0.2f, 32, {0.34f, 0.44f, 0.24f, 1.0f}),
                                            eng::Material::create(eng::ShaderKind::Lit));
    ground->transform().setLocalPosition({0.0f, -0.1f, 0.0f});
    ground->setLayer(eng::layers::kShowcase);

    // Used when level has no model, because its entry is null or it lies outside the list; the
    // camera then stands 1 + 2.1 x 2 = 5.2 m away.
    float shownHeight = 2.0f;
    float shownLength = 0.0f; // nose to tail, metres
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        eng::GameObject* model = eng::GameObject::create("Display", &stage->transform());
        // A null kind still leaves an empty object in Dinos, so that positions in the list keep
        // matching level numbers.
        if (kinds[i]) {
            model->setName("Display " + kinds[i]->name);
            const eng::CreatureModel built =
                eng::buildCreatureModel(*model, *kinds[i], creatureLookMaterial(*kinds[i]));
            if (static_cast<int>(i) == level) {
                shownHeight = built.height;
                if (built.skin) {
                    // Extents are half sizes, hence the doubling. They are read before the model
                    // is turned below, since an axis-aligned box around a turned body would no
                    // longer show its length.
                    const glm::vec3 e = built.skin->worldBounds().extents();
                    shownLength = 2.0f * std::max(e.x, e.z);
                }
            }
        }
        // A three-quarter view: facing the camera's left, the head towards the viewer.
        model->transform().setLocalEulerAngles({0.0f, -145.0f, 0.0f});
        // Must follow the building of the model, so that its child parts get the layer too; the
        // showcase camera draws nothing else.
        model->setLayerRecursively(eng::layers::kShowcase);
        model->setActive(false);
        showcase->Dinos.emplace_back(model);
    }

    // The ratio of 1.6 fits the briefing's picture, 484 by 302 inside its frame, so the creature
    // is not stretched.
    auto texture = eng::RenderTexture::create(512, 320);
    eng::GameObject* eye = eng::GameObject::create("ShowcaseCamera", &stage->transform());
    auto* camera = eye->addComponent<eng::Camera>();
    camera->targetTexture = texture;
    camera->cullingMask = 1u << eng::layers::kShowcase;
    camera->clearFlags = eng::CameraClear::SolidColour;
    camera->backgroundColour = {0.42f, 0.56f, 0.6f, 1.0f};
    camera->setFieldOfView(40.0f);
    camera->farClip = 200.0f;
    // Far enough for the whole body and some ground to fit the 40 degree view: tall ones by their height,
    // long low ones (an allosaurus, a spinosaurus) by their length.
    const float h = shownHeight;
    // A body 3 m high and 12 m long needs max(7.3, 13.2) = 13.2 m; one 5 m high and 4 m long needs
    // max(11.5, 4.4) = 11.5 m.
    const float distance = std::max(1.0f + 2.1f * h, 1.1f * shownLength);
    eye->transform().setLocalPosition({0.0f, 0.6f * h, -distance});
    // The camera is placed relative to the stage, but the look target is a world position, so the
    // stage's own position is added.
    eye->transform().lookAt(kStage + glm::vec3(0.0f, 0.45f * h, 0.0f));
    showcase->Camera_ = eye;
    return texture->texture();
}

} // namespace game

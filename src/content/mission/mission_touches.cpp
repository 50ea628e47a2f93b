#include "content/mission/mission_touches.h"

#include "content/mission/pause_view.h"

#include "combat/bullet_time_controller.h"
#include "combat/distortion.h"
#include "combat/distortion_effect.h"
#include "dressing/hide_trees.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process_volume.h"
#include "engine/render/quality_settings.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "platform/creature_ai.h"

#include <cmath>
#include <numbers>

namespace game {
namespace {

// An open upright ring, one unit across and tall, its texture square wrapped so that only the bottom
// and the top fade (u stays in the middle all round).
const std::shared_ptr<eng::Mesh>& hazeRing() {
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        constexpr int kSegments = 32;
        auto m = eng::Mesh::create();
        m->name = "HeatHazeRing";
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
            const glm::vec3 out(std::sin(a), 0.0f, std::cos(a));
            for (float v : {0.0f, 1.0f}) {
                m->positions.push_back(out * 0.5f + glm::vec3(0.0f, v, 0.0f));
                m->normals.push_back(out);
                m->uvs.emplace_back(0.5f, v);
            }
        }
        for (std::uint32_t i = 0; i < kSegments; ++i) {
            const std::uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
        m->markChanged();
        return m;
    }();
    return mesh;
}

void setUpKillShotSounds(GameManager& m) {
    // A head shot cracks like bone; a body shot lands with the dull thud of flesh.
    m.HeadShot = eng::SoundBank::get("impact_wood");
    m.BodyShot = eng::SoundBank::get("hit_thud");
    eng::GameObject* view = m.FPS_Camera.get();
    eng::GameObject* holder = view ? view : m.player.get();
    if (!holder) {
        return;
    }
    auto* source = holder->addComponent<eng::AudioSource>();
    source->setVolume(0.9f);
    m.HeadShotAudioSource = source;
}

void showHealthDetails() {
    for (eng::CreatureHealthBar* bar : eng::findObjectsOfType<eng::CreatureHealthBar>(true)) {
        if (bar->transform().childCount() > 0) {
            bar->transform().child(0)->gameObject().setActive(true);
        }
    }
}

void buildTreeHider(BulletTimeController& killCamera) {
    eng::GameObject* hider = eng::GameObject::create("TreeHider");
    hider->setActive(false);
    hider->addComponent<eng::SphereCollider>(kTreeHiderRadius)->setIsTrigger(true);
    hider->addComponent<eng::Rigidbody>()->setIsKinematic(true);
    hider->addComponent<HideTrees>();
    hider->addComponent<KillTargetFollower>()->controller = &killCamera;
    killCamera.TreeHider = hider;
}

// Every part named "Motor" in the drone's model gets a little shimmer of its own.
void hazeOverMotors(eng::Transform& part) {
    if (part.gameObject().name() == "Motor") {
        addHeatHaze(part, {0.0f, 0.05f, 0.0f}, 0.12f, 0.35f, 0.008f)->setName("MotorHaze");
        return;
    }
    for (eng::Transform* child : part.children()) {
        hazeOverMotors(*child);
    }
}

void buildHeatHaze(GameManager& m, Mode mode) {
    bool hot = false;
    if (eng::GameObject* desert = m.Desert_Enviroment.get(); desert && m.player) {
        // A band 30 m out and 5 m tall: the ground between hides its foot, the far dunes shimmer.
        eng::GameObject* band = addHeatHaze(desert->transform(), glm::vec3(0.0f), 30.0f, 5.0f, 0.0045f);
        band->setName("GroundHaze");
        band->addComponent<HazeFollower>()->player = &m.player->transform();
        hot = progress::read(progress::kEnv) == "Desert";
    }
    if (eng::GameObject* jeep = m.Jeep.get()) {
        addHeatHaze(jeep->transform(), {0.62f, -0.25f, -2.05f}, 0.35f, 1.3f, 0.012f)->setName("ExhaustHaze");
        hot = true;
    }
    if (const ModeInfo* info = modeInfo(mode); info && info->flies) {
        if (eng::GameObject* drone = m.player.get()) {
            hazeOverMotors(drone->transform());
            hot = true;
        }
    }
    // The pass costs a full-screen warp every frame, so only scenes with something hot switch it on;
    // the software renderer's Low preset takes a quarter-size distortion texture.
    if (hot) {
        auto settings = std::make_shared<Distortion>();
        settings->enabled = true;
        settings->DownScaleFactor = eng::QualitySettings::level() == 0 ? 2 : 1;
        eng::GameObject* post = eng::GameObject::create("PostProcessing");
        post->addComponent<eng::PostProcessVolume>(std::make_shared<DistortionRenderer>(settings));
    }
}

} // namespace

eng::GameObject* addHeatHaze(eng::Transform& parent, const glm::vec3& localPosition, float radius,
                             float height, float strength) {
    eng::GameObject* go = eng::GameObject::create("HeatHaze", &parent);
    go->transform().setLocalPosition(localPosition);
    go->transform().setLocalScale({radius * 2.0f, height, radius * 2.0f});
    auto material = eng::Material::create(eng::ShaderKind::Unlit);
    material->name = "HeatHaze";
    material->setFloat("_Strength", strength);
    go->addComponent<eng::MeshRenderer>(hazeRing(), material)->castShadows = false;
    go->addComponent<DistortionEffect>();
    return go;
}

void KillTargetFollower::onEnable() {
    update();
}

void KillTargetFollower::update() {
    if (const BulletTimeController* c = controller.get()) {
        transform().setPosition(c->targetPosition);
    }
}

void HazeFollower::lateUpdate() {
    if (const eng::Transform* p = player.get()) {
        transform().setPosition(p->position() - glm::vec3(0.0f, drop, 0.0f));
    }
}

void buildMissionTouches(GameManager& m, Mode mode, BulletTimeController* killCamera) {
    setUpKillShotSounds(m);
    // The dinosaur hunts (on foot or from the drone) show their quarry's health details.
    if (const ModeInfo* info = modeInfo(mode); info && info->levels == LevelList::Dino_Levels) {
        showHealthDetails();
    }
    if (killCamera) {
        buildTreeHider(*killCamera);
    }
    buildHeatHaze(m, mode);
    eng::GameObject* panel = m.PausePanel.get();
    eng::Transform* canvas = panel ? panel->transform().parent() : nullptr;
    eng::GameObject* eye = m.FPS_Camera.get();
    if (canvas && eye) {
        PauseView::build(eye->getComponent<eng::Camera>(), panel, *canvas);
    }
}

} // namespace game

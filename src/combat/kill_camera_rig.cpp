#include "combat/kill_camera_rig.h"

#include "combat/bullet.h"
#include "combat/bullet_time_controller.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "platform/camera_rig.h"
#include "platform/physics_layers.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

constexpr glm::vec4 kBrass{0.78f, 0.6f, 0.22f, 1.0f};
constexpr glm::vec4 kCopper{0.72f, 0.4f, 0.2f, 1.0f};

std::shared_ptr<eng::Mesh> alongZ(const std::shared_ptr<eng::Mesh>& tube) {
    auto mesh = eng::Mesh::create();
    mesh->append(*tube, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    return mesh;
}

eng::Transform& part(eng::Transform& parent, const char* name, std::shared_ptr<eng::Mesh> mesh,
                     const glm::vec3& at, bool body) {
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    go->transform().setLocalPosition(at);
    // One material for every bullet part: the colours are in the vertices.
    static const std::shared_ptr<eng::Material> material = eng::Material::create(eng::ShaderKind::Lit);
    go->addComponent<eng::MeshRenderer>(std::move(mesh), material);
    if (body) {
        go->addComponent<eng::Rigidbody>(0.01f)->setUseGravity(false);
    }
    return go->transform();
}

// Bullet-side corridors the sweep checks: beside the flight, where the camera passes. Creatures and
// chests lie on the flight line itself (the shot hit one), so those layers never block.
constexpr std::uint32_t kBulletSweepIgnores =
    eng::layerBit(eng::layers::kIgnoreRaycast) | eng::layerBit(eng::layers::kCreatureBody) |
    eng::layerBit(eng::layers::kChest) | eng::layerBit(eng::layers::kCreatureHead);

// What hides the bullet or the creature from a kill camera: hills and the scenery on them.
constexpr std::uint32_t kSightBlockers =
    eng::layerBit(eng::layers::kGround) | eng::layerBit(eng::layers::kScenery);

struct Band {
    float minDistance, maxDistance;
    float reach; // how far the pass reaches beside and ahead of the bullet
};

} // namespace

eng::Prefab makeBulletTemplate() {
    return eng::Prefab("Bullet", [](eng::GameObject& root) {
        auto* bullet = root.addComponent<Bullet>();
        eng::Transform& visual =
            part(root.transform(), "Visual", alongZ(eng::makeCylinder(0.03f, 0.12f, 12, kBrass)),
                 glm::vec3(0.0f), false);
        bullet->visualTransform = &visual;
        bullet->Cap =
            &part(visual, "Cap", alongZ(eng::makeCone(0.03f, 0.06f, 12, kCopper)), {0.0f, 0.0f, 0.09f}, true);
        bullet->Shell = &part(visual, "Shell", alongZ(eng::makeCylinder(0.032f, 0.05f, 12, kBrass)),
                              {0.0f, 0.0f, -0.08f}, true);
    });
}

eng::Prefab makePathTemplate(std::string name, std::vector<glm::vec3> points) {
    return eng::Prefab(std::move(name), [points = std::move(points)](eng::GameObject& root) {
        root.addComponent<eng::SmoothPath>()->setPoints(points);
    });
}

eng::Prefab makeDollyTemplate(float speed, float fieldOfView) {
    return eng::Prefab("Dolly", [speed, fieldOfView](eng::GameObject& root) {
        root.addComponent<eng::DollyCart>()->speed = speed;
        root.addComponent<CameraCartController>()->followTarget = true;
        auto* camera =
            eng::GameObject::create("VirtualCamera", &root.transform())->addComponent<eng::VirtualCamera>();
        camera->fieldOfView = fieldOfView;
    });
}

void buildKillCameraCandidates(BulletTimeController& controller, eng::Transform* parent,
                               const KillCameraRigOptions& options) {
    const Band bands[] = {{25.0f, 60.0f, 1.5f}, {60.0f, 150.0f, 2.5f}, {150.0f, 100000.0f, 3.5f}};
    for (const Band& band : bands) {
        for (const float side : {1.0f, -1.0f}) {
            const float r = band.reach;
            // From behind the bullet, round its side, to ahead of it: the camera overtakes the bullet.
            const std::vector<glm::vec3> points{{side * r * 0.8f, 0.3f * r, -1.5f * r},
                                                {side * r, 0.25f * r, 0.0f},
                                                {side * r * 0.3f, 0.4f * r, 1.6f * r}};
            eng::GameObject* go = eng::GameObject::create(
                eng::cat("BulletPath_", band.minDistance, "_", side > 0.0f ? "Right" : "Left"), parent);
            auto* track = go->addComponent<BulletPathController>();
            // The space the camera passes through, beside the bullet and a little above it: kept off the
            // flight line's height so that ground rising towards the target does not count as blocking.
            auto* box = go->addComponent<eng::BoxCollider>(glm::vec3(0.6f * r, 0.3f * r, 0.6f * r),
                                                           glm::vec3(side * r, 0.3f * r, 0.0f));
            box->setEnabled(false);
            track->boxCollider = box;
            track->mask = kBulletSweepIgnores;
            track->viewPoints = points;
            track->sightBlockers = kSightBlockers;
            track->path = makePathTemplate(go->name(), points);
            BulletTrackingSetup setup;
            setup.avaliableTrack = track;
            setup.avaliableDolly = makeDollyTemplate(1.0f, options.fieldOfView);
            setup.minDistance = band.minDistance;
            setup.maxDistance = band.maxDistance;
            controller.bulletTackingSetup.push_back(std::move(setup));
        }
    }
    struct View {
        const char* name;
        std::vector<glm::vec3> points;
        glm::vec3 box; // space kept clear around the target
    };
    const View views[] = {
        {"TargetPath_Low",
         {{-4.0f, 0.2f, -5.0f}, {-1.0f, 0.0f, -6.0f}, {2.0f, 0.2f, -5.5f}},
         {12.0f, 2.0f, 12.0f}},
        {"TargetPath_Side", {{5.0f, 0.5f, -2.0f}, {5.5f, 0.6f, 1.0f}}, {12.0f, 3.0f, 12.0f}},
        {"TargetPath_High", {{0.0f, 4.0f, -5.0f}, {0.0f, 2.5f, -3.5f}}, {4.0f, 8.0f, 4.0f}},
    };
    for (const View& view : views) {
        eng::GameObject* go = eng::GameObject::create(view.name, parent);
        auto* track = go->addComponent<EnemyPathController>();
        auto* box = go->addComponent<eng::BoxCollider>(view.box, glm::vec3(0.0f, view.box.y * 0.25f, 0.0f));
        box->setEnabled(false);
        track->boxCollider = box;
        track->excludedMasks = options.blockingLayers;
        track->viewPoints = view.points;
        track->sightBlockers = kSightBlockers;
        track->path = makePathTemplate(view.name, view.points);
        controller.enemyTrackingSetup.push_back(
            {track, makeDollyTemplate(options.targetDollySpeed, options.fieldOfView)});
    }
}

eng::CameraBrain* buildCinematicCamera() {
    eng::GameObject* go = eng::GameObject::create("KillCamera");
    auto* camera = go->addComponent<eng::Camera>();
    camera->depth = 10.0f;
    auto* brain = go->addComponent<eng::CameraBrain>();
    go->setActive(false);
    return brain;
}

} // namespace game

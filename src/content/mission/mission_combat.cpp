/*
 * Assembles the objects a mission fights with: the player with camera and rifle, the slow-motion
 * kill camera, and the chest. Most of the work is wiring, as the components find each other
 * through pointers set here. buildPlayerRig comes first, because buildKillCamera takes its weapon
 * object and links the shooting controller to the new bullet-time controller. The chest is a
 * template whose build function runs for an instance, so nothing of it exists until it is used.
 */
#include "content/mission/mission_combat.h"

#include "combat/bullet.h"
#include "combat/bullet_time_controller.h"
#include "combat/kill_camera_rig.h"
#include "combat/player_movement_controller.h"
#include "combat/player_shooting_controller.h"
#include "combat/rifle_model.h"
#include "combat/scope.h"
#include "combat/scope_overlay.h"
#include "combat/shot_hit_resolution.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "game/treasure_chest.h"
#include "platform/camera_rig.h"
#include "platform/physics_layers.h"

#include <algorithm>

namespace game {

namespace {

// Walking: the look rig pushes with moveSpeed x step time; with this mass and drag the player settles
// at about 6 m/s, a little slower than a running raptor, so keeping a distance takes shooting too.
constexpr float kPlayerMass = 1.0f;
constexpr float kPlayerDrag = 2.0f;
// For a physics step of 0.02 s the push is 600 x 0.02 = 12, which mass 1 and drag 2 balance at 12
// / 2 = 6 m/s. Changing the mass, the drag or this value alone changes the walking speed.
constexpr float kMoveSpeed = 600.0f;
constexpr float kViewFov = 60.0f;
// The bullet leaves the muzzle: right of and below the eye, ahead of it.
constexpr glm::vec3 kMuzzle{0.3f, -0.24f, 1.7f};
// Where the rifle model is held, relative to the same parent as the muzzle. The two share their
// sideways offset of 0.3, so move them together or bullets will appear beside the barrel.
constexpr glm::vec3 kRifleHold{0.3f, -0.32f, 0.55f};

eng::GameObject* meshObject(const char* name, eng::Transform& parent, std::shared_ptr<eng::Mesh> mesh,
                            const glm::vec3& at) {
    // One material serves every object made here, and the colours come from the meshes. Changing
    // it for one part would change the others.
    static const std::shared_ptr<eng::Material> material = eng::Material::create(eng::ShaderKind::Lit);
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    go->transform().setLocalPosition(at);
    go->addComponent<eng::MeshRenderer>(std::move(mesh), material);
    return go;
}

} // namespace

PlayerRig buildPlayerRig(const glm::vec3& at, const std::vector<eng::GunStats>& guns) {
    PlayerRig rig;
    eng::GameObject* body = eng::GameObject::create("Player");
    body->transform().setPosition(at);
    body->addComponent<eng::FirstPersonPlayer>();
    auto* rb = body->addComponent<eng::Rigidbody>(kPlayerMass);
    // Without this, collisions would tip or spin the body and turn the view with it.
    rb->setFreezeRotation(true);
    rb->setDrag(kPlayerDrag);
    auto* look = body->addComponent<PlayerMovementController>();
    look->moveSpeed = kMoveSpeed;

    eng::GameObject* head = eng::GameObject::create("FPS_Camera", &body->transform());
    head->transform().setLocalPosition({0.0f, 1.6f, 0.0f});
    auto* camera = head->addComponent<eng::Camera>();
    camera->setFieldOfView(kViewFov);
    camera->nearClip = 0.05f;
    head->addComponent<eng::AudioListener>();
    // The look pitches the head, and the rifle is a child of the head, so view, muzzle and model
    // tilt together.
    look->rifleTransformParent = &head->transform();

    eng::GameObject* rifle = eng::GameObject::create("FPS_Weapon", &head->transform());
    auto* weapon = rifle->addComponent<eng::FirstPersonWeapon>();
    weapon->guns = guns;
    weapon->viewCamera = camera;
    rifle->addComponent<ShotHitResolution>();
    auto* shooting = rifle->addComponent<PlayerShootingController>();
    shooting->bulletTemplate = makeBulletTemplate();
    shooting->shootingForce = 60.0f;
    shooting->minDistanceToPlayAnimation = 20.0f;
    eng::GameObject* spawn = eng::GameObject::create("BulletSpawn", &rifle->transform());
    spawn->transform().setLocalPosition(kMuzzle);
    shooting->bulletSpawnTransform = &spawn->transform();
    eng::GameObject* model = buildRifleModel(&rifle->transform());
    model->transform().setLocalPosition(kRifleHold);

    auto* scope = head->addComponent<Scope>();
    scope->scopeCamera = camera;
    // The same constant as the camera's own angle, so the widest scope setting equals the normal
    // view.
    scope->maxScopeFOV = kViewFov;
    // One scope serves the whole gun list, so it must reach the narrowest angle among them, and at
    // least 12. Guns with 15 and 8 give 8; a single gun with 20, or an empty list, gives 12.
    float zoom = 12.0f;
    for (const eng::GunStats& gun : guns) {
        zoom = std::min(zoom, gun.zoomFov);
    }
    scope->minScopeFOV = zoom;
    ScopeOverlay* scopeOverlay = ScopeOverlay::build();
    scopeOverlay->view = camera;
    scope->overlay = &scopeOverlay->gameObject();
    scope->rifleModel = model;
    head->addComponent<ScopeControls>()->scope = scope;
    look->scope = scope;

    rig.body = body;
    rig.camera = head;
    rig.weapon = rifle;
    return rig;
}

BulletTimeController* buildKillCamera(eng::GameObject* canvas, eng::GameObject* weapon) {
    eng::GameObject* go = eng::GameObject::create("BulletTimeController");
    go->addComponent<TimeScaleController>();
    auto* controller = go->addComponent<BulletTimeController>();
    controller->canvas = canvas;
    controller->cameraBrain = buildCinematicCamera();
    controller->distanceToChangeCamera = 5.0f;
    controller->finishingCameraDuration = 3.0f;
    buildKillCameraCandidates(*controller, &go->transform());
    // A null weapon, or one without a shooting controller, is accepted: the kill camera is still
    // built, but no rifle is linked to it.
    if (auto* shooting = weapon ? weapon->getComponent<PlayerShootingController>() : nullptr) {
        shooting->bulletTimeController = controller;
    }
    return controller;
}

eng::Prefab makeTreasureBoxTemplate(ChestSlot slot) {
    // The slot is captured by value because this function has returned by the time the template is
    // built.
    return eng::Prefab("TreasureBOX", [slot](eng::GameObject& root) {
        constexpr glm::vec4 kWood{0.45f, 0.28f, 0.12f, 1.0f};
        constexpr glm::vec4 kGold{0.95f, 0.75f, 0.2f, 1.0f};
        auto* destroyer = root.addComponent<DestoryChest>();
        // The box is 1 m high and centred at 0.5, so it stands on the ground from 0 to 1.0 and
        // encloses the body and the lid, whose top is at 0.9.
        root.addComponent<eng::BoxCollider>(glm::vec3(1.3f, 1.0f, 0.9f), glm::vec3(0.0f, 0.5f, 0.0f));
        root.setLayer(eng::layers::kChest);

        eng::GameObject* icon =
            meshObject("TreasureIcon", root.transform(), eng::makeCone(0.3f, 0.5f, 4, kGold), {0, 2.2f, 0});
        icon->transform().setLocalEulerAngles({180.0f, 0.0f, 0.0f});
        destroyer->TreasureIcon = &icon->transform();

        eng::GameObject* chest = eng::GameObject::create("Chest", &root.transform());
        auto* effects = chest->addComponent<BoxEffects>();
        effects->GetRewardAmount = kTreasureReward;
        eng::GameObject* box = eng::GameObject::create("ChestBox", &chest->transform());
        meshObject("Body", box->transform(), eng::makeBox({1.2f, 0.6f, 0.8f}, kWood), {0, 0.3f, 0});
        meshObject("Lid", box->transform(), eng::makeBox({1.25f, 0.3f, 0.85f}, kWood), {0, 0.75f, 0});
        // The body's front is at -0.4 and the lid's at -0.425. The lock reaches from -0.405 to
        // -0.455, so it stands out from both instead of being buried in them.
        meshObject("Lock", box->transform(), eng::makeBox({0.2f, 0.25f, 0.05f}, kGold), {0, 0.55f, -0.43f});
        effects->ChestBox = box;
        // Closed: a faint gleam; opening: a burst of light; opened: the heap of coins left behind.
        eng::GameObject* closed =
            meshObject("ClosedGleam", chest->transform(), eng::makeSphere(0.12f, 8, 6, kGold), {0, 1.0f, 0});
        eng::GameObject* opening = meshObject("OpeningBurst", chest->transform(),
                                              eng::makeCylinder(0.5f, 3.0f, 10, kGold), {0, 1.5f, 0});
        eng::GameObject* opened =
            meshObject("Coins", chest->transform(), eng::makeCone(0.6f, 0.4f, 10, kGold), {0, 0.2f, 0});
        // The list order is closed, opening, opened, and all three start hidden. Keep the order
        // when adding an effect, since the list carries no names.
        for (eng::GameObject* effect : {closed, opening, opened}) {
            effect->setActive(false);
            effects->listOfEffects.emplace_back(effect);
        }
        // Comes after the chest's parts are added, as a part added later would keep its default
        // layer.
        chest->setLayerRecursively(eng::layers::kChest);

        eng::GameObject* base =
            meshObject("Base", root.transform(), eng::makePlane(1.6f, 1.2f, 1, {0.3f, 0.25f, 0.15f, 1.0f}),
                       {0, 0.02f, 0});
        // The base was created last, at index 2. Moving it to 1 pushes the chest from 1 to 2,
        // which makes the order icon, base, chest; otherwise it stays icon, chest, base.
        if (slot == ChestSlot::LastChild) {
            base->transform().setSiblingIndex(1);
        }
    });
}

} // namespace game

/*
 * Assembles the player's drone and wires its parts together by pointer: the muzzle from
 * eng::buildDrone feeds both the shooting controller and the gun, and the flight controller feeds
 * the limits, the follow camera and the altitude label. buildDroneRig comes first and returns the
 * drone and camera objects; addDroneHud then finds the flight controller again through the
 * returned drone. The crosshair, the hit effects and the camera are created without a parent, so
 * they do not inherit the drone's movement.
 */
#include "content/mission/drone_rig.h"

#include "combat/kill_camera_rig.h"
#include "combat/player_shooting_controller.h"
#include "content/ui_look.h"
#include "drone/drone_shooting.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "platform/drone_flight.h"
#include "platform/physics_layers.h"
#include "platform/shooter_kit.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

constexpr float kViewFov = 62.0f;
constexpr float kCrosshairSize = 1.5f; // metres across at scale 1 (15 units away it looks this big)

// The 3D crosshair: four ticks round a ring of dots and a centre point, unlit so it reads in any light,
// held a little in front of the hit (its children sit towards the drone, along its forward) so that the
// surface it marks does not swallow it.
eng::GameObject* buildCrosshair() {
    // Created on the first call and shared by every crosshair built later, so a change to this
    // material shows on all of them.
    static const auto look = eng::Material::create(eng::ShaderKind::Unlit, {1.0f, 0.22f, 0.12f, 1.0f});
    eng::GameObject* root = eng::GameObject::create("CrossAir");
    root->setLayer(eng::layers::kIgnoreRaycast);
    eng::GameObject* face = eng::GameObject::create("Face", &root->transform());
    // The offset sits on the child, so the root itself can be put exactly on the hit point and
    // turned there.
    face->transform().setLocalPosition({0.0f, 0.0f, 0.6f});
    // With a size of 1.5 the radius r is 0.75, a tick is 0.4125 long and w, the line width, is
    // 0.105; all pieces scale with kCrosshairSize.
    const float r = kCrosshairSize * 0.5f;
    const float tick = r * 0.55f;
    const float w = r * 0.14f;
    // One mesh of all the pieces: one draw.
    auto mesh = eng::Mesh::create();
    mesh->name = "Crosshair";
    auto piece = [&](const glm::vec3& at, const glm::vec3& size) {
        mesh->append(*eng::makeBox(size), glm::translate(glm::mat4(1.0f), at));
    };
    // Each tick is centred half its length inside the radius, so its outer end touches r: here it
    // runs from 0.3375 to 0.75 and leaves the middle open for the centre point.
    piece({0.0f, r - tick * 0.5f, 0.0f}, {w, tick, w});
    piece({0.0f, -r + tick * 0.5f, 0.0f}, {w, tick, w});
    piece({r - tick * 0.5f, 0.0f, 0.0f}, {tick, w, w});
    piece({-r + tick * 0.5f, 0.0f, 0.0f}, {tick, w, w});
    piece({0.0f, 0.0f, 0.0f}, {w * 1.4f, w * 1.4f, w});
    for (int i = 0; i < 8; ++i) {
        // Starting at 22.5 degrees and stepping by 45 puts the dots at 22.5, 67.5 and so on, never
        // on the ticks at 0, 90, 180 and 270.
        const float a = glm::radians(22.5f + 45.0f * static_cast<float>(i));
        piece({std::cos(a) * r * 0.8f, std::sin(a) * r * 0.8f, 0.0f}, {w * 0.7f, w * 0.7f, w * 0.7f});
    }
    // Comes after the last append, so one call covers all thirteen pieces.
    mesh->markChanged();
    face->addComponent<eng::MeshRenderer>(mesh, look)->castShadows = false;
    return root;
}

// A parent makes the effect move with it, as the flash does at the muzzle; without one it is a
// free object that stays where it is put, as a hit on flesh or ground must.
eng::ParticleEffect* effect(const char* name, eng::ParticlePreset preset, eng::Transform* parent = nullptr) {
    eng::GameObject* go = eng::GameObject::create(name, parent);
    return go->addComponent<eng::ParticleEffect>(preset);
}

} // namespace

DroneRigParts buildDroneRig(const glm::vec3& spawn, float yawDegrees, float levelHalfSize) {
    DroneRigParts parts;
    // The hover height is added to the spawn's y only: a spawn at y 3 starts the drone at 17.
    const eng::DroneRig rig = eng::buildDrone(spawn + glm::vec3(0.0f, kDroneHoverHeight, 0.0f), yawDegrees);
    eng::GameObject& drone = rig.flight->gameObject();
    parts.drone = &drone;
    // One value fills both components, and the pair stands for x and z: a half size of 200 allows
    // -200 to 200 on each.
    rig.flight->limitsMin = glm::vec2(-levelHalfSize);
    rig.flight->limitsMax = glm::vec2(levelHalfSize);
    rig.flight->setHeading(yawDegrees, 18.0f);
    // The drone is the mission's player (its sphere stands in for the capsule the body would add).
    drone.addComponent<eng::FirstPersonPlayer>();

    auto* shooting = drone.addComponent<PlayerShootingController>();
    shooting->bulletTemplate = makeBulletTemplate();
    shooting->bulletSpawnTransform = rig.muzzle;
    shooting->shootingForce = 60.0f;
    shooting->minDistanceToPlayAnimation = kDroneKillCameraMinimum;

    auto* gun = drone.addComponent<DroneShooting>();
    gun->origin = rig.muzzle;
    gun->Range = kDroneGunRange;
    gun->damageAmt = kDroneGunDamage;
    gun->timeBetweenShots = kDroneGunInterval;
    gun->CrossAir = &buildCrosshair()->transform();
    gun->MuzzleFlash = effect("MuzzleFlash", eng::ParticlePreset::MuzzleFlash, rig.muzzle);
    gun->FleshHit = effect("FleshHit", eng::ParticlePreset::Blood);
    gun->GroundHit = effect("GroundHit", eng::ParticlePreset::Dust);
    eng::GameObject* sound = eng::GameObject::create("ShootSound", rig.muzzle);
    auto* source = sound->addComponent<eng::AudioSource>(eng::SoundBank::get("drone_gun"));
    source->setSpatialBlend(0.4f);
    source->setEnabled(false); // enabled by each shot, which plays it
    gun->ShootSound = sound;

    // The view is an object of its own rather than a child of the drone; DroneFollowCamera moves
    // it, so the drone's tilt is not passed on through the hierarchy.
    eng::GameObject* view = eng::GameObject::create("FPS_Camera");
    auto* camera = view->addComponent<eng::Camera>();
    camera->setFieldOfView(kViewFov);
    camera->nearClip = 0.1f;
    view->addComponent<eng::AudioListener>();
    auto* follow = view->addComponent<eng::DroneFollowCamera>();
    // The target has to be set before snap(), which has no drone to work from otherwise.
    follow->target = rig.flight;
    follow->snap();
    parts.camera = view;
    return parts;
}

// Does nothing for an empty DroneRigParts or a drone without a flight controller, so neither the
// buttons nor the plate appear without something to drive them.
void addDroneHud(const DroneRigParts& rig, eng::Transform& hudCanvas, eng::Transform& controlsPanel) {
    auto* flight = rig.drone ? rig.drone->getComponent<eng::DroneFlightController>() : nullptr;
    if (!flight) {
        return;
    }
    eng::addDroneClimbButtons(*flight, controlsPanel);
    eng::GameObject* plate =
        ui::box("AltitudePlate", hudCanvas, eng::AnchorPreset::TopLeft, {20, 132}, {140, 36}, ui::kInk);
    // The plate only displays, so it must not catch taps or clicks meant for what lies under it.
    plate->getComponent<eng::Image>()->setRaycastTarget(false);
    ui::frame(plate->transform(), ui::kCardEdge, 1);
    eng::Text* label = ui::boldLabel({.name = "AltitudeText",
                                      .parent = plate->transform(),
                                      .text = "ALT 0 m",
                                      .fontSize = 20,
                                      .preset = eng::AnchorPreset::StretchFull});
    label->setColour(ui::kGold);
    // Nothing here refreshes the readout: the flight controller is handed the label, and "ALT 0 m"
    // is just the starting text.
    flight->altitudeLabel = label;
}

} // namespace game

/*
 * Assembles a complete jeep from code: one physics body with a single box collider, and child
 * objects that only give it its looks. buildJeep makes the root with its body first, then the
 * model pieces, then the VehicleController, whose default sizes are read to place and shape the
 * wheels. The caller gets the controller back.
 */
#include "platform/vehicle.h"

#include "engine/audio/sound_surface.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

namespace {

constexpr glm::vec3 kChassis{1.9f, 0.7f, 3.8f};

// A null mesh gives a bare object with no renderer, which is how the seat point is made.
GameObject* piece(const char* name, Transform& parent, const glm::vec3& at, std::shared_ptr<Mesh> mesh,
                  const std::shared_ptr<Material>& material) {
    GameObject* go = GameObject::create(name, &parent);
    go->transform().setLocalPosition(at);
    if (mesh) {
        go->addComponent<MeshRenderer>(std::move(mesh), material);
    }
    return go;
}

} // namespace

VehicleController* buildJeep(const glm::vec3& position, float yawDegrees, Transform* parent) {
    GameObject* root = GameObject::create("Jeep", parent);
    root->transform().setPosition(position);
    root->transform().setRotation(quatFromEuler({0.0f, yawDegrees, 0.0f}));
    // The collider has the size of the hull piece. The bonnet, windscreen, roll bar and wheels get
    // no collider, so changing them does not change how the jeep collides.
    root->addComponent<BoxCollider>(kChassis, glm::vec3(0.0f, 0.0f, 0.0f));
    root->addComponent<SoundSurface>(ImpactSurface::Metal);
    auto* body = root->addComponent<Rigidbody>(1200.0f);
    body->setAngularDrag(0.5f);
    body->setInterpolate(true);

    // Function statics: made at the first call and shared by every later jeep, so changing one of
    // these materials recolours them all.
    static const auto paint = Material::create(ShaderKind::Lit, {0.33f, 0.4f, 0.22f, 1.0f});
    static const auto dark = Material::create(ShaderKind::Lit, {0.08f, 0.08f, 0.08f, 1.0f});
    static const auto glass = Material::create(ShaderKind::Lit, {0.55f, 0.7f, 0.8f, 1.0f});
    static const auto seatCloth = Material::create(ShaderKind::Lit, {0.35f, 0.22f, 0.12f, 1.0f});
    Transform& r = root->transform();
    piece("Hull", r, {0.0f, 0.0f, 0.0f}, makeBox(kChassis), paint);
    piece("Bonnet", r, {0.0f, 0.42f, 1.25f}, makeBox({1.8f, 0.15f, 1.2f}), paint);
    piece("Windscreen", r, {0.0f, 0.85f, 0.55f}, makeBox({1.75f, 0.7f, 0.06f}), glass);
    piece("RollBar", r, {0.0f, 1.05f, -0.9f}, makeBox({1.8f, 0.1f, 0.1f}), dark);
    piece("SpareWheel", r, {0.0f, 0.3f, -2.0f}, makeCylinder(0.38f, 0.25f, 14), dark)
        ->transform()
        .setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    piece("DriverSeat", r, {-0.45f, 0.45f, -0.3f}, makeBox({0.6f, 0.25f, 0.6f}), seatCloth);
    // An empty point apart from the visible DriverSeat, 0.1 lower at the same x and z; the driver
    // is attached here, so the cushion can be moved or restyled on its own.
    GameObject* seat = piece("Seat", r, {-0.45f, 0.35f, -0.3f}, nullptr, nullptr);

    auto* vc = root->addComponent<VehicleController>();
    vc->seat = &seat->transform();
    const float x = 0.8f;
    const float y = -0.2f;
    // The order must match VehicleController::wheels, front pair first: i < 2 below picks the two
    // mounts at z = 1.25 as the steering ones.
    const glm::vec3 mounts[4] = {{-x, y, 1.25f}, {x, y, 1.25f}, {-x, y, -1.25f}, {x, y, -1.25f}};
    // Built once from the first jeep's wheelRadius, so a radius changed on a controller later does
    // not resize the drawn tyre.
    static const auto tyre = makeCylinder(vc->wheelRadius, 0.3f, 16, glm::vec4(1.0f));
    for (int i = 0; i < 4; ++i) {
        Wheel& w = vc->wheels[static_cast<std::size_t>(i)];
        w.mount = mounts[i];
        w.steers = i < 2;
        w.driven = true;
        // The wheel starts at the full spring travel below its mount: -0.2 - 0.45 puts it at y =
        // -0.65.
        w.visual = &piece("Wheel", r, mounts[i] - glm::vec3(0.0f, vc->suspensionRest, 0.0f), tyre, dark)
                        ->transform();
    }
    // Its player, buttons and driving panel are left unset here, for the caller to assign.
    root->addComponent<VehicleEnterExit>();
    return vc;
}

} // namespace eng

/*
 * Assembles the rifle from boxes and cylinders: a matrix moves each part into place, and it is
 * appended to one mesh in a colour taken from RifleLook. buildRifleModel then gives that mesh to a
 * renderer on a new object, with one white material for all the parts.
 */
#include "combat/rifle_model.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

namespace game {

namespace {

glm::mat4 at(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

// Builders make cylinders along Y; the rifle's tubes run along Z.
glm::mat4 alongZ(const glm::vec3& p) {
    // The translation is the outer factor, so a part is turned about its own origin first and p
    // stays the tube's centre. The quarter turn about X takes +Y to +Z.
    return glm::rotate(at(p), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

} // namespace

std::shared_ptr<eng::Mesh> makeRifleMesh(const RifleLook& look) {
    auto mesh = eng::Mesh::create();
    mesh->name = "Rifle";
    // Stock and grip.
    mesh->append(*eng::makeBox({0.05f, 0.12f, 0.38f}, look.stock), at({0.0f, -0.03f, -0.26f}));
    mesh->append(*eng::makeBox({0.045f, 0.14f, 0.05f}, look.stock), at({0.0f, -0.08f, -0.03f}));
    mesh->append(*eng::makeBox({0.055f, 0.06f, 0.42f}, look.stock), at({0.0f, 0.0f, 0.18f}));
    // Receiver, magazine, trigger guard and bolt handle.
    mesh->append(*eng::makeBox({0.05f, 0.06f, 0.26f}, look.metal), at({0.0f, 0.045f, 0.06f}));
    mesh->append(*eng::makeBox({0.035f, 0.08f, 0.07f}, look.metal), at({0.0f, -0.05f, 0.07f}));
    mesh->append(*eng::makeBox({0.01f, 0.012f, 0.08f}, look.metal), at({0.0f, -0.05f, 0.0f}));
    // A quarter turn about Z lays the handle along X, where it spans 0.005 to 0.075 and so sticks
    // out of the receiver's side at 0.025.
    mesh->append(*eng::makeCylinder(0.008f, 0.07f, 8, look.metal),
                 glm::rotate(at({0.04f, 0.05f, -0.02f}), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    // Barrel with the muzzle brake.
    mesh->append(*eng::makeCylinder(0.012f, 0.62f, 12, look.metal), alongZ({0.0f, 0.045f, 0.5f}));
    // The barrel ends at 0.5 + 0.31 = 0.81 and the brake starts at 0.83 - 0.03 = 0.80, so they
    // overlap without a gap.
    mesh->append(*eng::makeCylinder(0.02f, 0.06f, 12, look.metal), alongZ({0.0f, 0.045f, 0.83f}));
    // Scope: tube, bells, mounts and lenses.
    mesh->append(*eng::makeCylinder(0.022f, 0.3f, 16, look.scope), alongZ({0.0f, 0.12f, 0.07f}));
    mesh->append(*eng::makeCylinder(0.034f, 0.07f, 16, look.scope), alongZ({0.0f, 0.12f, 0.24f}));
    mesh->append(*eng::makeCylinder(0.03f, 0.06f, 16, look.scope), alongZ({0.0f, 0.12f, -0.1f}));
    // Each mount spans heights 0.06 to 0.11, sinking into both the receiver (top at 0.075) and the
    // scope tube (bottom at 0.098).
    mesh->append(*eng::makeBox({0.03f, 0.05f, 0.025f}, look.metal), at({0.0f, 0.085f, 0.0f}));
    mesh->append(*eng::makeBox({0.03f, 0.05f, 0.025f}, look.metal), at({0.0f, 0.085f, 0.14f}));
    // The bell ends at 0.24 + 0.035 = 0.275, and the disc reaches 0.278, so the lens shows in
    // front of the bell's end cap.
    mesh->append(*eng::makeCylinder(0.03f, 0.004f, 16, look.lens), alongZ({0.0f, 0.12f, 0.276f}));
    mesh->append(*eng::makeCylinder(0.026f, 0.004f, 16, look.lens), alongZ({0.0f, 0.12f, -0.131f}));
    return mesh;
}

eng::GameObject* buildRifleModel(eng::Transform* parent, const RifleLook& look) {
    eng::GameObject* rifle = eng::GameObject::create("RifleModel", parent);
    auto material = eng::Material::create(eng::ShaderKind::Lit, glm::vec4(1.0f));
    material->name = "Rifle";
    auto* renderer = rifle->addComponent<eng::MeshRenderer>(makeRifleMesh(look), std::move(material));
    renderer->castShadows = false;
    return rifle;
}

} // namespace game

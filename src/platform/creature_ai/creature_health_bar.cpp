/*
 * Builds and updates the bar that floats over a creature: a dark back, a coloured fill and a name
 * label under one parent object. The parent carries the bar's width as its x scale, so the
 * children work in units of the whole bar. On each late update the bar turns to the camera,
 * resizes and recolours its fill from the creature's health, and hides itself once the creature is
 * dead.
 */
#include "platform/creature_ai.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_3d.h"

#include <algorithm>
#include <array>

namespace eng {

namespace {

constexpr float kBarHeight = 0.12f;
constexpr float kBarDepth = 0.02f;

// One bar mesh for every creature, and a few shared fill colours from red to green, so that all the
// bars of a level draw in a handful of instanced calls.
constexpr int kFillShades = 8;

// The box is one unit wide, so a health fraction can be used directly as the fill's x scale.
const std::shared_ptr<Mesh>& barMesh() {
    static const std::shared_ptr<Mesh> mesh = makeBox({1.0f, kBarHeight, kBarDepth});
    return mesh;
}

const std::shared_ptr<Material>& backMaterial() {
    static const auto material = Material::create(ShaderKind::Unlit, {0.1f, 0.1f, 0.1f, 0.8f});
    return material;
}

const std::shared_ptr<Material>& fillMaterial(float fraction) {
    static const auto shades = [] {
        std::array<std::shared_ptr<Material>, kFillShades> out;
        for (int i = 0; i < kFillShades; ++i) {
            const float t = static_cast<float>(i) / (kFillShades - 1);
            out[static_cast<std::size_t>(i)] =
                Material::create(ShaderKind::Unlit, glm::mix(glm::vec4(0.9f, 0.15f, 0.1f, 1.0f),
                                                             glm::vec4(0.2f, 0.85f, 0.2f, 1.0f), t));
        }
        return out;
    }();
    // Rounds to the nearest shade: 0.5 gives 3.5 + 0.5 = 4, a little on the green side. The clamp
    // keeps the index inside the array.
    const int shade = std::clamp(static_cast<int>(fraction * (kFillShades - 1) + 0.5f), 0, kFillShades - 1);
    return shades[static_cast<std::size_t>(shade)];
}

} // namespace

CreatureHealthBar* CreatureHealthBar::build(Transform& parent, CreatureAI& creature, float height) {
    GameObject* bar = GameObject::create("HealthBar", &parent);
    bar->transform().setLocalPosition({0.0f, height, 0.0f});

    GameObject* detail = GameObject::create("Detail", &bar->transform());
    detail->transform().setLocalPosition({0.0f, 0.35f, 0.0f});
    auto* text = detail->addComponent<Text3D>(creature.kind.name, 0.3f);
    detail->setActive(false);

    GameObject* back = GameObject::create("Back", &bar->transform());
    back->addComponent<MeshRenderer>(barMesh(), backMaterial());
    back->getComponent<MeshRenderer>()->castShadows = false;

    GameObject* fill = GameObject::create("Fill", &bar->transform());
    // One bar depth along -z puts the fill against the face of the back rather than inside it.
    fill->transform().setLocalPosition({0.0f, 0.0f, -kBarDepth});
    auto* fillRenderer = fill->addComponent<MeshRenderer>(barMesh(), fillMaterial(1.0f));
    fillRenderer->castShadows = false;

    auto* hb = bar->addComponent<CreatureHealthBar>();
    hb->creature = &creature;
    hb->m_fill = &fill->transform();
    hb->m_detail = text;
    bar->transform().setLocalScale({hb->width, 1.0f, 1.0f});
    // The bar is stretched along x; the text under it is not.
    detail->transform().setLocalScale({1.0f / hb->width, 1.0f, 1.0f});
    return hb;
}

void CreatureHealthBar::lateUpdate() {
    CreatureAI* ai = creature.get();
    if (!ai) {
        return;
    }
    if (ai->isDead()) {
        gameObject().setActive(false);
        return;
    }
    // Face the camera as a billboard: the bar's forward points the way the camera looks.
    if (Camera* cam = Camera::main()) {
        transform().setRotation(cam->transform().rotation());
    }
    // The divisor is at least 1, and health below zero or above the maximum still gives a fraction
    // from 0 to 1.
    const float fraction =
        std::clamp(static_cast<float>(ai->health) / std::max(1, ai->maxHealth()), 0.0f, 1.0f);
    if (Transform* fill = m_fill.get()) {
        // The small floor avoids a zero scale, which would flatten the transform so that it has no
        // inverse.
        fill->setLocalScale({std::max(fraction, 1e-3f), 1.1f, 1.0f});
        // Shifting by half the missing part pins the left end: at 0.25 the centre is -0.375, so
        // the fill spans -0.5 to -0.25.
        fill->setLocalPosition({-(1.0f - fraction) * 0.5f, 0.0f, -kBarDepth});
        if (auto* r = fill->gameObject().getComponent<MeshRenderer>()) {
            r->setMaterial(fillMaterial(fraction));
        }
    }
    // The label is rebuilt only when the health number changes, not on every update.
    if (ai->health != m_shownHealth) {
        m_shownHealth = ai->health;
        if (Text3D* text = m_detail.get()) {
            text->text = cat(ai->kind.name, " ", ai->health, "/", ai->maxHealth());
        }
    }
}

} // namespace eng

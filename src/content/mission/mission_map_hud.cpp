#include "content/mission/mission_map_hud.h"

#include "content/menu_stage_paint.h"
#include "content/ui_look.h"
#include "dressing/compass.h"
#include "dressing/mini_map.h"
#include "dressing/stay_inside_mini_map.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/game_manager.h"
#include "game/treasure_chest.h"
#include "platform/creature_ai.h"
#include "platform/physics_layers.h"

#include <cmath>

namespace game {
namespace {

using eng::AnchorPreset;

constexpr glm::vec4 kStripInk{0.93f, 0.92f, 0.86f, 1.0f};
constexpr glm::vec4 kNorthRed{0.92f, 0.26f, 0.18f, 1.0f};
const glm::vec4 kFaintGold{ui::kGold.r, ui::kGold.g, ui::kGold.b, 0.55f};

// The letters of the four quarters as strokes in a unit box (x right, y down).
const std::vector<std::vector<glm::vec2>>& letterStrokes(char letter) {
    static const std::vector<std::vector<glm::vec2>> n{{{0, 1}, {0, 0}, {1, 1}, {1, 0}}};
    static const std::vector<std::vector<glm::vec2>> e{{{1, 0}, {0, 0}, {0, 1}, {1, 1}},
                                                       {{0, 0.5f}, {0.8f, 0.5f}}};
    static const std::vector<std::vector<glm::vec2>> s{{{1, 0.1f},
                                                        {0.8f, 0},
                                                        {0.2f, 0},
                                                        {0, 0.2f},
                                                        {0.1f, 0.42f},
                                                        {0.9f, 0.58f},
                                                        {1, 0.8f},
                                                        {0.8f, 1},
                                                        {0.2f, 1},
                                                        {0, 0.9f}}};
    static const std::vector<std::vector<glm::vec2>> w{
        {{0, 0}, {0.25f, 1}, {0.5f, 0.35f}, {0.75f, 1}, {1, 0}}};
    switch (letter) {
        case 'N':
            return n;
        case 'E':
            return e;
        case 'S':
            return s;
        default:
            return w;
    }
}

void drawLetter(paint::Canvas& c, char letter, glm::vec2 topLeft, glm::vec2 size, const glm::vec4& colour) {
    for (const auto& stroke : letterStrokes(letter)) {
        for (std::size_t i = 1; i < stroke.size(); ++i) {
            c.line(topLeft + stroke[i - 1] * size, topLeft + stroke[i] * size, 7.0f, colour);
        }
    }
}

// The compass strip: 360 degrees across the texture with north in the middle, so that the strip drawn
// from u = yaw / 360 to u + 1 shows the player's heading at its centre. Ticks every 5 degrees, longer
// every 15, letters at the quarters, north in red.
std::shared_ptr<eng::TextureData> paintCompassStrip() {
    constexpr int kWidth = 1440, kHeight = 64; // 4 pixels per degree
    paint::Canvas c(kWidth, kHeight);
    const auto columnOf = [](int heading) {
        return (static_cast<float>((heading + 180) % 360) + 0.5f) * 4.0f;
    };
    for (int h = 0; h < 360; h += 5) {
        const float x = columnOf(h);
        const bool quarter = h % 90 == 0, major = h % 15 == 0;
        if (quarter) {
            continue;
        }
        const float length = h % 45 == 0 ? 26.0f : major ? 18.0f : 10.0f;
        c.line({x, kHeight - 4.0f - length}, {x, kHeight - 4.0f}, major ? 2.5f : 1.5f,
               glm::vec4(glm::vec3(kStripInk), major ? 0.95f : 0.6f));
    }
    const char letters[] = {'N', 'E', 'S', 'W'};
    for (int q = 0; q < 4; ++q) {
        const float x = columnOf(q * 90);
        const glm::vec4 ink = q == 0 ? kNorthRed : kStripInk;
        drawLetter(c, letters[q], {x - 14.0f, 6.0f}, {28.0f, 34.0f}, ink);
        c.line({x, kHeight - 18.0f}, {x, kHeight - 4.0f}, 3.0f, ink);
    }
    auto texture = c.toTexture();
    texture->repeat = true;
    return texture;
}

// A fade across the width, opaque at the left edge (or the right) to clear at the other: laid over the
// ends of the compass strip in the plate's colour, so a letter scrolling out fades away instead of
// being cut through its middle.
std::shared_ptr<eng::TextureData> paintEdgeFade(bool opaqueLeft) {
    constexpr int kWidth = 64, kHeight = 4;
    paint::Canvas c(kWidth, kHeight);
    if (c.painted()) {
        for (int x = 0; x < kWidth; ++x) {
            const float t = static_cast<float>(opaqueLeft ? x : kWidth - 1 - x) / (kWidth - 1);
            const float alpha = 1.0f - t * t * (3.0f - 2.0f * t);
            for (int y = 0; y < kHeight; ++y) {
                c.set(x, y, glm::vec4(1.0f, 1.0f, 1.0f, alpha));
            }
        }
    }
    return c.toTexture();
}

eng::GameObject* buildCompass(GameManager& m, eng::Transform& canvas) {
    eng::GameObject* plate =
        ui::box("Compass", canvas, AnchorPreset::TopCenter, {0, 84}, {560, 44}, ui::kInk);
    plate->getComponent<eng::Image>()->setRaycastTarget(false);
    eng::GameObject* strip = ui::picture("CompassStrip", plate->transform(), paintCompassStrip(),
                                         AnchorPreset::StretchFull, {0, 0}, {-12, -6});
    // Wide enough to cover a letter and a half at each end.
    const glm::vec4 plateInk(glm::vec3(ui::kInk), 1.0f);
    ui::picture("FadeLeft", strip->transform(), paintEdgeFade(true), AnchorPreset::StretchLeft, {0, 0},
                {64, 0}, plateInk);
    ui::picture("FadeRight", strip->transform(), paintEdgeFade(false), AnchorPreset::StretchRight, {0, 0},
                {64, 0}, plateInk);
    ui::frame(plate->transform(), kFaintGold, 2);
    // The lubber line: a gold notch at the top of the strip's centre.
    ui::box("Notch", plate->transform(), AnchorPreset::TopCenter, {0, 0}, {4, 14}, ui::kGold)
        ->getComponent<eng::Image>()
        ->setRaycastTarget(false);
    eng::GameObject* readout =
        ui::box("HeadingPlate", canvas, AnchorPreset::TopCenter, {0, 132}, {84, 30}, ui::kInk);
    readout->getComponent<eng::Image>()->setRaycastTarget(false);
    eng::Text* heading = ui::boldLabel({.name = "CompassDirectionText",
                                        .parent = readout->transform(),
                                        .text = "N",
                                        .fontSize = 20,
                                        .preset = AnchorPreset::StretchFull});
    heading->setColour(ui::kGold);

    auto* compass = plate->addComponent<Compass>();
    if (eng::GameObject* player = m.player.get()) {
        compass->Player = &player->transform();
    }
    compass->CompassImage = strip->getComponent<eng::Image>();
    compass->CompassDirectionText = heading;
    return plate;
}

std::shared_ptr<eng::Material> markerMaterial(const glm::vec4& colour) {
    auto material = eng::Material::create(eng::ShaderKind::Unlit, colour);
    material->name = "MapMarker";
    return material;
}

// A flat arrow along +Z in the XZ plane, one metre long, white on a dark rim a little below it, so that
// it reads on the snow's white map as well as on the forest's dark one (the material's colour tints it).
std::shared_ptr<eng::Mesh> arrowMesh() {
    auto mesh = eng::Mesh::create();
    mesh->name = "MapArrow";
    const glm::vec3 outline[] = {
        {0.0f, 0.0f, 0.55f}, {0.42f, 0.0f, -0.45f}, {0.0f, 0.0f, -0.2f}, {-0.42f, 0.0f, -0.45f}};
    const glm::vec3 middle(0.0f, 0.0f, -0.1f);
    const glm::vec4 rim(glm::vec3(ui::kInk), 1.0f);
    for (const glm::vec3& p : outline) {
        mesh->positions.push_back(middle + (p - middle) * 1.6f);
        mesh->colours.push_back(rim);
    }
    for (const glm::vec3& p : outline) {
        mesh->positions.push_back(p + glm::vec3(0.0f, 0.05f, 0.0f));
        mesh->colours.push_back(glm::vec4(1.0f));
    }
    mesh->normals.assign(mesh->positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    for (const std::uint32_t base : {0u, 4u}) { // both faces of each
        for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) {
            mesh->indices.push_back(base + i);
        }
    }
    mesh->markChanged();
    return mesh;
}

eng::GameObject* marker(const char* name, eng::Transform& parent, const std::shared_ptr<eng::Mesh>& mesh,
                        const std::shared_ptr<eng::Material>& material, float size, float halfMap) {
    eng::GameObject* go = eng::GameObject::create(name, &parent);
    go->setLayer(eng::layers::kMapMarker);
    go->transform().setLocalScale(glm::vec3(size) / parent.lossyScale());
    auto* renderer = go->addComponent<eng::MeshRenderer>(mesh, material);
    renderer->castShadows = false;
    // Kept a little inside the edge so a clamped marker is still seen whole.
    go->addComponent<StayInsideMiniMap>()->miniMapSize = halfMap - size * 0.6f;
    return go;
}

// Hides a creature's marker once the creature is dead.
class QuarryMapMarker : public eng::Component {
protected:
    void lateUpdate() override {
        const eng::Transform* holder = transform().parent();
        const eng::Transform* creature = holder ? holder->parent() : nullptr;
        const auto* ai = creature ? creature->gameObject().getComponent<eng::CreatureAI>() : nullptr;
        if (auto* renderer = gameObject().getComponent<eng::MeshRenderer>(); renderer && ai) {
            renderer->setEnabled(!ai->isDead());
        }
    }
};

void markQuarry(const GameManager::ObjectList& levels, const MissionMapOptions& o) {
    const auto dot = eng::makeCylinder(0.5f, 0.1f, 16);
    const auto red = markerMaterial({0.95f, 0.2f, 0.12f, 1.0f});
    for (const eng::Ref<eng::GameObject>& level : levels) {
        const eng::GameObject* l = level.get();
        if (!l) {
            continue;
        }
        for (eng::Transform* creature : l->transform().children()) {
            // The creature's last child holds its floating marker first, which the mission keeps shown.
            eng::GameObject* holder = eng::GameObject::create("MapMarkerHolder", creature);
            marker("MapMarker", holder->transform(), dot, red, o.markerSize * 0.8f, o.mapHalfSize)
                ->addComponent<QuarryMapMarker>();
        }
    }
}

} // namespace

void ChestMapAnchor::update() {
    if (!m_searchDone) {
        if (DestoryChest* chest = eng::findObjectOfType<DestoryChest>()) {
            m_chest = &chest->transform();
            m_searchDone = true;
        } else if (const GameManager* mission = GameManager::instance.get();
                   mission && mission->GameIsPlayed) {
            // The mission places its one chest as it starts; a level without a treasure spot has none.
            m_searchDone = true;
        }
    }
    const eng::Transform* chest = m_chest.get();
    for (eng::Transform* child : transform().children()) {
        child->gameObject().setActive(chest != nullptr);
    }
    if (chest) {
        transform().setPosition(chest->position());
    }
}

MissionMap buildMissionMapHud(GameManager& m, eng::Transform& canvas, const MissionMapOptions& o) {
    MissionMap out;
    out.compass = buildCompass(m, canvas);

    out.picture = eng::RenderTexture::create(o.textureSize, o.textureSize);
    eng::GameObject* mapCam = eng::GameObject::create("MiniMapCamera");
    mapCam->setTag("MapCam");
    mapCam->transform().setEulerAngles({90.0f, 0.0f, 0.0f}); // straight down, north up
    auto* camera = mapCam->addComponent<eng::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = o.mapHalfSize;
    camera->nearClip = 1.0f;
    camera->farClip = o.cameraHeight + 120.0f;
    camera->depth = -10.0f;
    camera->clearFlags = eng::CameraClear::SolidColour;
    camera->backgroundColour = {0.08f, 0.1f, 0.09f, 1.0f};
    // A map, not an eye: by night the land would be a black square and in the rain a grey one, so the
    // map is lit at least like an overcast day and sees no fog.
    camera->ambientFloor = 0.45f;
    camera->fog = false;
    camera->targetTexture = out.picture;
    // The land (the map's own copy of it), its water and scenery, and the markers: what a map shows.
    // Grass, undergrowth, creatures' bodies (their markers stand for them), the rifle and the small props
    // stay off it.
    camera->cullingMask = eng::layerBit(eng::layers::kWater) | eng::layerBit(eng::layers::kScenery) |
                          eng::layerBit(eng::layers::kMapMarker);
    out.camera = camera;
    eng::GameObject* rigObject = eng::GameObject::create("MiniMapRig");
    mapCam->transform().setParent(&rigObject->transform(), false);
    auto* rig = rigObject->addComponent<MiniMap>();
    rig->offset = {0.0f, o.cameraHeight, 0.0f};
    if (eng::GameObject* player = m.player.get()) {
        rig->player = &player->transform();
        rigObject->transform().setPosition(player->transform().position() + rig->offset);
        marker("MapMarker", player->transform(), arrowMesh(), markerMaterial({1.0f, 1.0f, 1.0f, 1.0f}),
               o.markerSize, o.mapHalfSize);
    }
    for (eng::Camera* other : eng::findObjectsOfType<eng::Camera>(true)) {
        if (other != camera) {
            other->cullingMask &= ~(1u << eng::layers::kMapMarker);
        }
    }

    markQuarry(m.Dino_Levels, o);
    markQuarry(m.Animal_Levels, o);
    eng::GameObject* anchor = eng::GameObject::create("ChestMapAnchor");
    anchor->addComponent<ChestMapAnchor>();
    eng::GameObject* chestMarker = marker("MapMarker", anchor->transform(), eng::makeBox({0.7f, 0.1f, 0.7f}),
                                          markerMaterial(ui::kGold), o.markerSize, o.mapHalfSize);
    chestMarker->transform().setLocalEulerAngles({0.0f, 45.0f, 0.0f});
    chestMarker->setActive(false);

    // Above the touch controls' zoom buttons on the right.
    eng::GameObject* frameObject =
        ui::box("MiniMap", canvas, AnchorPreset::TopRight, {-20, 90}, {192, 192}, ui::kInk);
    frameObject->getComponent<eng::Image>()->setRaycastTarget(false);
    ui::picture("MiniMapPicture", frameObject->transform(), out.picture->texture(), AnchorPreset::StretchFull,
                {0, 0}, {-12, -12});
    ui::frame(frameObject->transform(), ui::kCardEdge, 2);

    // Drawn with the HUD's readouts, under every panel that may open over them.
    if (const eng::Transform* timer = canvas.find("TimerPlate")) {
        int at = timer->siblingIndex() + 1;
        for (const char* name : {"Compass", "HeadingPlate", "MiniMap"}) {
            if (eng::Transform* t = canvas.find(name)) {
                t->setSiblingIndex(at++);
            }
        }
    }
    return out;
}

} // namespace game

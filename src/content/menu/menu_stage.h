// Menu stages: the 3D parts of the main menu scene.
//
//   backdrop         a hunting ground at dusk (terrain, trees, rocks and a few dinosaurs wearing the
//                    shared creature looks, so the look panel's choice shows at once) filmed by the
//                    main camera "MenuCamera", which drifts slowly; it is behind every panel.
//   gun stage        one procedural rifle per gun of the data, in identifier order along +Z under
//                    "GunsParent", each with its GunDescription (name, identifier, price, statistics,
//                    four skins, its Body and Mag materials), and "GunCamera" carrying the showroom
//                    wall behind the guns. The camera lives under GunsParent, so the showroom is on screen
//                    exactly while the gun panel shows the guns. Everything is on eng::layers::kGunStage,
//                    which only the gun camera draws.
//   character stage  the 11 characters standing in the hunting ground with their own camera; the
//                    stage is shown while the character panel is (MenuStageSwitch).
// Builders run inside the menu scene's builder (main thread).
#pragma once

#include "content/menu/menu_data.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/physics_layers.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace eng {
class GameObject;
class Mesh;
struct CreatureKind;
} // namespace eng

namespace game {

inline constexpr float kGunSpacing = 4.0f; // metres between the guns along +Z

// Shows `stage` exactly while `panel` is shown (checked after every frame's updates).
class MenuStageSwitch final : public eng::Component {
public:
    eng::Ref<eng::GameObject> panel, stage;

protected:
    void lateUpdate() override;
};

// Sways its object about +Y around the yaw it had when it started, so a shown model looks alive.
class MenuSway final : public eng::Component {
public:
    float degrees = 12.0f; // half the swing
    float period = 7.0f;   // seconds per swing
    float bob = 0.0f;      // metres up and down
    float phase = 0.0f;    // seconds

protected:
    void start() override;
    void update() override;

private:
    float m_yaw = 0.0f;
    float m_time = 0.0f;
    float m_baseY = 0.0f;
};

// Swings slowly to and fro on a circle around a point, at a fixed height, looking at the point.
// Angle 0 is straight in front of the point along -Z.
class MenuDrift final : public eng::Component {
public:
    glm::vec3 centre{0.0f};
    float radius = 24.0f, height = 3.0f, lookHeight = 2.5f;
    float swingDegrees = 10.0f, period = 40.0f; // seconds per swing

protected:
    void lateUpdate() override;

private:
    float m_time = 0.0f;
};

struct GunStage {
    eng::GameObject* parent = nullptr; // GunsParent
    eng::GameObject* camera = nullptr; // GunCamera
    std::vector<eng::GameObject*> guns;
};

struct CharacterStage {
    eng::GameObject* root = nullptr;
    std::vector<eng::GameObject*> characters;
};

// The backdrop behind the main panel: sky, hills and a few dinosaurs grazing.
void buildMenuBackdrop(const std::vector<eng::CreatureKind>& kinds);
// The backdrop's creature bodies, built ahead into the run-wide mesh cache so that buildMenuBackdrop
// finds them made: one job for each body, by its index below menuBackdropBodyCount(). Pure CPU work;
// any thread, several at once.
std::size_t menuBackdropBodyCount();
void prepareMenuBackdropBody(const std::vector<eng::CreatureKind>& kinds, std::size_t body);
// The guns' skinned materials and skin pictures are made once per gun name and kept until
// releaseGunLooks(), so a skin chosen in the menu stays on when the menu is loaded again.
GunStage buildGunStage(const std::vector<MenuGunData>& guns);
void releaseGunLooks();
// Drops the skin pictures while keeping the materials with the skin each shows; the next gun stage
// paints the pictures again.
void releaseGunStagePictures();
CharacterStage buildCharacterStage(const std::vector<CharacterData>& characters);

// The meshes of one gun model, along +Z from the grip, centred; body and magazine are white with uvs
// for a tiling skin, the metal carries its own colours.
struct GunMeshes {
    std::shared_ptr<eng::Mesh> body, magazine, metal;
};
GunMeshes makeGunMeshes(const GunModelData& model);

// One character's merged mesh in its own colours, feet at the origin, facing +Z.
std::shared_ptr<eng::Mesh> makeCharacterMesh(const CharacterData& character);

} // namespace game

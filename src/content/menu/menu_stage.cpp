/*
 * Builds the menu's three 3D parts (backdrop, gun stage and character stage) and holds the small
 * components that move or show them each frame. The builders create the objects and set the
 * components' public fields, which the per-frame methods then read. Layers separate the views: the
 * gun camera draws only the gun layer, and the other two cameras draw everything but that layer.
 * The guns' materials and skin pictures live in one static map keyed by gun name, which outlasts
 * the scene and is emptied only through the release functions.
 */
#include "content/menu/menu_stage.h"

#include "content/creature_looks.h"
#include "content/menu/gun_skins.h"
#include "content/menu_stage_paint.h"
#include "engine/anim/animator.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "menu/gun_description.h"
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_body.h"
#include "platform/creature_ai/creature_model.h"
#include "platform/physics_layers.h"

#include <cmath>
#include <iterator>
#include <map>

namespace game {
namespace {

constexpr float kTwoPi = 6.2831853f;
// Far from the backdrop, whose props stay within 120 m of the origin on each axis.
const glm::vec3 kGunStageOrigin{500.0f, 50.0f, 0.0f};
// The characters, their pedestal and their camera are all placed from this point, so moving it
// moves the whole group.
const glm::vec3 kCharacterSpot{-3.0f, 0.0f, -4.0f};

// The layer goes on this one object, so the gun stage passes its layer with each mesh it makes.
// The returned object lets callers place it in the same statement.
eng::GameObject* meshObject(const char* name, eng::Transform* parent, std::shared_ptr<eng::Mesh> mesh,
                            std::shared_ptr<eng::Material> material, int layer = 0) {
    eng::GameObject* go = eng::GameObject::create(name, parent);
    go->setLayer(layer);
    go->addComponent<eng::MeshRenderer>(std::move(mesh), std::move(material));
    return go;
}

void buildSkyAndLights() {
    eng::RenderSettings& rs = eng::RenderSettings::active();
    auto sky = eng::Material::create(eng::ShaderKind::Sky, {0.16f, 0.24f, 0.46f, 1.0f});
    sky->setVector("_HorizonColor", {0.98f, 0.62f, 0.36f, 1.0f});
    sky->setVector("_GroundColor", {0.2f, 0.16f, 0.14f, 1.0f});
    rs.skybox = sky;
    rs.ambientColour = {0.42f, 0.4f, 0.48f};
    rs.fog.enabled = true;
    rs.fog.colour = {0.78f, 0.56f, 0.44f};
    rs.fog.start = 35.0f;
    rs.fog.end = 190.0f;

    // A low evening sun from behind the viewer, and a cool fill from the other side.
    eng::GameObject* sun = eng::GameObject::create("DirectionalLight");
    sun->transform().setEulerAngles({28.0f, 55.0f, 0.0f});
    sun->addComponent<eng::Light>(glm::vec3(1.0f, 0.88f, 0.74f), 1.15f);
    eng::GameObject* fill = eng::GameObject::create("FillLight");
    fill->transform().setEulerAngles({35.0f, -120.0f, 0.0f});
    fill->addComponent<eng::Light>(glm::vec3(0.5f, 0.6f, 0.8f), 0.35f)->shadows = false;
}

// Makes 90 tries, and those that fall in the open area are skipped rather than repeated, so fewer
// props appear. All props share one material and a few meshes, and differ only in place and size.
void scatterProps(const eng::Terrain& terrain) {
    eng::GameObject* root = eng::GameObject::create("Dressing");
    const auto material = eng::Material::create(eng::ShaderKind::Lit);
    const auto crown = eng::makeCone(2.0f, 6.0f, 7, {0.14f, 0.36f, 0.16f, 1.0f});
    const auto crownTop = eng::makeCone(1.4f, 3.5f, 7, {0.18f, 0.42f, 0.19f, 1.0f});
    const auto trunk = eng::makeCylinder(0.3f, 2.2f, 6, {0.33f, 0.22f, 0.14f, 1.0f});
    const auto rock = eng::makeSphere(1.0f, 7, 5, {0.46f, 0.44f, 0.42f, 1.0f});
    // The fixed seed gives the same layout on each run. A skipped prop draws no size, so changing
    // the clearing test also shifts the numbers used by the props after it.
    eng::Random random(7);
    for (int i = 0; i < 90; ++i) {
        // The braces guarantee that x is drawn before z; the arguments of an ordinary call could
        // be evaluated in either order, and the layout would then depend on the compiler.
        const glm::vec2 xz{random.range(-110.0f, 110.0f), random.range(-40.0f, 120.0f)};
        // Keep the clearing in front of the camera open.
        if (glm::length(xz - glm::vec2(0.0f, 12.0f)) < 16.0f || xz.y < -8.0f) {
            continue;
        }
        eng::GameObject* prop = eng::GameObject::create("Prop", &root->transform());
        prop->transform().setPosition({xz.x, terrain.heights.heightAt(xz.x, xz.y), xz.y});
        const float size = random.range(0.7f, 1.5f);
        prop->transform().setLocalScale(glm::vec3(size));
        // Indexes 4, 9, 14 and so on become rocks. Skipped tries count too, so there are at most
        // 18 rocks.
        if (i % 5 == 4) {
            eng::GameObject* stone = meshObject("Rock", &prop->transform(), rock, material);
            stone->transform().setLocalScale({1.3f, 0.7f, 1.0f});
            continue;
        }
        // The trunk is raised by half its height of 2.2. These offsets are local to the prop and
        // scale with it: at size 1.5 the crown's origin is 4.6 * 1.5 = 6.9 m above the ground.
        meshObject("Trunk", &prop->transform(), trunk, material)->transform().setLocalPosition({0, 1.1f, 0});
        meshObject("Crown", &prop->transform(), crown, material)->transform().setLocalPosition({0, 4.6f, 0});
        meshObject("CrownTop", &prop->transform(), crownTop, material)
            ->transform()
            .setLocalPosition({0, 7.0f, 0});
    }
}

// A kind missing from the list is passed over quietly, and the backdrop is built without that
// creature.
void placeCreature(const std::vector<eng::CreatureKind>& kinds, const char* name, glm::vec3 at, float yaw) {
    const eng::CreatureKind* kind = eng::findCreatureKind(kinds, name);
    if (!kind) {
        return;
    }
    eng::GameObject* root = eng::GameObject::create(std::string("Backdrop ") + name);
    root->transform().setPosition(at);
    root->transform().setEulerAngles({0.0f, yaw, 0.0f});
    eng::buildCreatureModel(*root, *kind, creatureLookMaterial(*kind));
    // Only the look is wanted here: nobody shoots at the menu.
    for (int i = root->transform().childCount() - 1; i >= 1; --i) {
        eng::destroyImmediate(&root->transform().child(i)->gameObject());
    }
    if (auto* animator = root->getComponent<eng::Animator>()) {
        animator->setBool(eng::Animator::kIdle, true);
    }
}

// The showroom behind the guns: a glow in the middle fading to a dark frame, with a faint grid.
std::shared_ptr<const eng::TextureData> showroomTexture() {
    constexpr int w = 256, h = 144;
    paint::Canvas c(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Maps the pixel to about -1..1 around a centre at x 128 and y 60.48. The glow is 1
            // there and falls to exp(-1.6), about 0.2, at a distance of 1.
            const glm::vec2 q((x - w * 0.5f) / (w * 0.5f), (y - h * 0.42f) / (h * 0.5f));
            const float glow = std::exp(-glm::dot(q, q) * 1.6f);
            glm::vec3 col = glm::mix(glm::vec3(0.03f, 0.05f, 0.06f), glm::vec3(0.2f, 0.36f, 0.36f), glow);
            // A line every 16 pixels makes 16 by 9 square cells. The lines follow the glow, from
            // about 0.4 of their colour at the dark rim to 1.4 in the middle.
            if (x % 16 == 0 || y % 16 == 0) {
                col += glm::vec3(0.025f, 0.04f, 0.04f) * (0.4f + glow);
            }
            c.set(x, y, paint::opaque(col));
        }
    }
    return c.toTexture();
}

// A gun's skinned materials, kept for the whole run: a skin put on in the menu stays on until the program
// quits, also when the menu scene is loaded again. Its skin pictures are kept while the menu is up.
struct GunLook {
    // Null after releaseGunStagePictures, while the materials remain.
    std::shared_ptr<const std::vector<SkinTextures>> skins;
    std::shared_ptr<eng::Material> body, mag;
};

std::map<std::string, GunLook>& gunLooks() {
    static std::map<std::string, GunLook> all;
    return all;
}

const GunLook& gunLook(const MenuGunData& data, std::size_t index) {
    // Makes an empty entry the first time a name is seen. The name is the key, so two guns with
    // the same name would share their materials and skins.
    GunLook& look = gunLooks()[data.name];
    if (!look.skins) {
        look.skins = gunSkinPictures(data, index);
    }
    // Tested apart from the pictures, because those may have been dropped and painted again while
    // the materials stayed. The first skin is put on only when the materials are new; doing it on
    // each call would undo the skin the player chose. Both materials are made together, so testing
    // the body is enough.
    if (!look.body) {
        look.body = eng::Material::create(eng::ShaderKind::Lit);
        look.body->name = data.name + " Body";
        look.mag = eng::Material::create(eng::ShaderKind::Lit);
        look.mag->name = data.name + " Mag";
        if (!look.skins->empty()) {
            look.body->setMainTexture(look.skins->front().gun);
            look.mag->setMainTexture(look.skins->front().gun);
        }
    }
    return look;
}

} // namespace

// Guns still in a scene keep their materials through their own shared pointers. The next gun stage
// makes new ones, which start with the first skin again.
void releaseGunLooks() {
    gunLooks().clear();
    releaseGunSkinPictures();
}

void releaseGunStagePictures() {
    // The entries themselves stay, so gunLook later finds the materials and refills only the
    // pictures.
    for (auto& [name, look] : gunLooks()) {
        look.skins.reset();
    }
    releaseGunSkinPictures();
}

// Does nothing until both references are set. It compares before it acts, so setActive is called
// only when the panel's state has changed.
void MenuStageSwitch::lateUpdate() {
    if (panel && stage) {
        const bool shown = panel->activeInHierarchy();
        if (stage->activeSelf() != shown) {
            stage->setActive(shown);
        }
    }
}

// Takes the resting yaw and height once. The object must be placed before this runs, as a yaw set
// later is overwritten by the next update.
void MenuSway::start() {
    m_yaw = transform().localEulerAngles().y;
    m_baseY = transform().localPosition().y;
}

void MenuSway::update() {
    m_time += eng::Time::deltaTime();
    // The floor of 0.1 s prevents a division by zero. With a period of 9 and no phase, 2.25 s is a
    // quarter of the swing, so the sine is 1 and a gun resting at yaw 180 with 14 degrees stands
    // at 194.
    const float t = (m_time + phase) / std::max(period, 0.1f) * kTwoPi;
    // Pitch and roll are set to 0 on each frame, so a tilt given to this object would be lost; it
    // belongs on a child.
    transform().setLocalEulerAngles({0.0f, m_yaw + degrees * std::sin(t), 0.0f});
    // The bob runs at twice the rate of the swing. Only y is replaced, and with a bob of 0 the
    // position is left alone, so other code may move the object.
    if (bob != 0.0f) {
        glm::vec3 p = transform().localPosition();
        p.y = m_baseY + bob * std::sin(t * 2.0f);
        transform().setLocalPosition(p);
    }
}

void MenuDrift::lateUpdate() {
    m_time += eng::Time::deltaTime();
    // The sine swings the angle evenly to both sides of 0, so the camera turns back at the ends
    // instead of circling the point.
    const float a = glm::radians(swingDegrees * std::sin(m_time / std::max(period, 0.1f) * kTwoPi));
    // With the backdrop's centre z of 14 and radius of 26, angle 0 puts the camera at z = -12. At
    // 10 degrees it is at about x 4.5, z -11.6.
    transform().setPosition(centre + glm::vec3(std::sin(a) * radius, height, -std::cos(a) * radius));
    transform().lookAt(centre + glm::vec3(0.0f, lookHeight, 0.0f));
}

// The dinosaurs of the backdrop, to the right of the screen: the main panel's buttons cover the left.
struct BackdropCreature {
    const char* kind;
    // No height is given, because buildMenuBackdrop takes it from the terrain at x, z. The yaw is
    // in degrees.
    float x, z, yaw;
};
constexpr BackdropCreature kBackdropHerd[] = {{"TRex", 9.0f, 22.0f, 235.0f},
                                              {"Raptor", 4.0f, 10.0f, 200.0f},
                                              {"Raptor", 7.0f, 13.5f, 215.0f},
                                              {"Triceratops", 19.0f, 34.0f, 250.0f},
                                              {"Stegosaurus", -6.0f, 42.0f, 120.0f}};

// Counts the herd's entries, not its distinct kinds: the raptor stands in it twice, so the result
// is 5.
std::size_t menuBackdropBodyCount() {
    return std::size(kBackdropHerd);
}

// An index past the end or a kind missing from the list does nothing. The mesh returned is not
// used here, since the call is made for the cache it fills.
void prepareMenuBackdropBody(const std::vector<eng::CreatureKind>& kinds, std::size_t body) {
    if (body >= std::size(kBackdropHerd)) {
        return;
    }
    if (const eng::CreatureKind* kind = eng::findCreatureKind(kinds, kBackdropHerd[body].kind)) {
        eng::creatureBodyMesh(*kind, eng::designBody(*kind));
    }
}

void buildMenuBackdrop(const std::vector<eng::CreatureKind>& kinds) {
    buildSkyAndLights();
    eng::TerrainOptions options;
    options.resolution = 65;
    options.size = 320.0f;
    options.height = 16.0f;
    options.frequency = 0.012f;
    options.octaves = 4;
    options.seed = 23;
    // The level ground at height 0 matches kCharacterSpot, whose y is a fixed 0 and is not looked
    // up in the terrain.
    options.flatRadius = 42.0f;
    options.flatHeight = 0.0f;
    // Built before the props and creatures, since both ask it for the height of the ground they
    // stand on.
    const eng::Terrain terrain = eng::buildTerrain(options);
    meshObject("Terrain", nullptr, terrain.mesh, eng::Material::create(eng::ShaderKind::Lit));
    scatterProps(terrain);

    const auto ground = [&terrain](float x, float z) {
        return glm::vec3(x, terrain.heights.heightAt(x, z), z);
    };
    for (const BackdropCreature& c : kBackdropHerd) {
        placeCreature(kinds, c.kind, ground(c.x, c.z), c.yaw);
    }

    eng::GameObject* camera = eng::GameObject::create("MenuCamera");
    camera->setTag("MainCamera");
    auto* cam = camera->addComponent<eng::Camera>();
    cam->setFieldOfView(50.0f);
    // All bits are set except the gun stage's, which hides the guns from this camera wherever it
    // looks.
    cam->cullingMask = ~(1u << eng::layers::kGunStage);
    auto* drift = camera->addComponent<MenuDrift>();
    // The drift keeps the camera near z = -12, and scatterProps places nothing below z = -8, so no
    // tree can stand right in front of the lens.
    drift->centre = {0.0f, 0.0f, 14.0f};
    drift->radius = 26.0f;
    drift->height = 3.2f;
    drift->lookHeight = 3.5f;
}

GunStage buildGunStage(const std::vector<MenuGunData>& guns) {
    GunStage stage;
    stage.parent = eng::GameObject::create("GunsParent");
    stage.parent->setLayer(eng::layers::kGunStage);
    stage.parent->transform().setPosition(kGunStageOrigin);
    eng::Transform& parent = stage.parent->transform();
    // One metal material serves all the guns, since the skins change only the body and the
    // magazine.
    const auto metal = eng::Material::create(eng::ShaderKind::Lit);
    metal->name = "GunMetal";

    for (std::size_t i = 0; i < guns.size(); ++i) {
        const MenuGunData& data = guns[i];
        eng::GameObject* gun = eng::GameObject::create(data.name, &parent);
        gun->setLayer(eng::layers::kGunStage);
        // The index sets both the place and the GunID, so gun 3 stands 12 m along the row. Code
        // that picks a gun by number relies on the two agreeing.
        gun->transform().setLocalPosition({0.0f, 0.0f, static_cast<float>(i) * kGunSpacing});
        // Muzzle to the right of the screen; the sway keeps the showroom alive.
        gun->transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        auto* sway = gun->addComponent<MenuSway>();
        sway->degrees = 14.0f;
        sway->period = 9.0f;
        sway->bob = 0.015f;

        const GunLook& look = gunLook(data, i);
        auto* d = gun->addComponent<GunDescription>();
        d->GunName = data.name;
        d->GunID = static_cast<int>(i);
        d->Price = data.price;
        d->range = data.range;
        d->damage = data.damage;
        d->reload = data.reload;
        d->magazine = data.magazine;
        // The four lists run in parallel: index j means the same skin in each. The names come from
        // the data and the pictures from the look, so data.skins must have at least as many
        // entries as look.skins.
        for (std::size_t j = 0; j < look.skins->size(); ++j) {
            const SkinTextures& skin = (*look.skins)[j];
            d->GunTexture.push_back(skin.gun);
            d->SkinBtnTexture.push_back(skin.button);
            d->SkinBtnBlack.push_back(skin.buttonLocked);
            d->SkinName.push_back(data.skins[j].name);
        }
        // The meshes below wear these same two materials, so a texture set on them shows on the
        // model, and it is still there when gunLook hands them to the next stage.
        d->Body.push_back(look.body);
        d->Mag.push_back(look.mag);

        // The model sits a little above its pivot, which the camera centres, so the gun shows above the bars.
        eng::GameObject* model = eng::GameObject::create("Model", &gun->transform());
        model->setLayer(eng::layers::kGunStage);
        model->transform().setLocalPosition({0.0f, 0.1f, 0.0f});
        const GunMeshes meshes = makeGunMeshes(data.model);
        const auto& body = look.body;
        const auto& mag = look.mag;
        meshObject("Body", &model->transform(), meshes.body, body, eng::layers::kGunStage);
        meshObject("Magazine", &model->transform(), meshes.magazine, mag, eng::layers::kGunStage);
        meshObject("Metal", &model->transform(), meshes.metal, metal, eng::layers::kGunStage);
        stage.guns.push_back(gun);
    }

    stage.camera = eng::GameObject::create("GunCamera", &parent);
    stage.camera->setLayer(eng::layers::kGunStage);
    // The camera starts before gun 0 and looks along +X. The next gun is 4 m to the side at a
    // distance of 1.85 m, about 65 degrees off the axis, which keeps it out of the picture on
    // ordinary screens.
    stage.camera->transform().setLocalPosition({-1.85f, 0.0f, 0.0f});
    stage.camera->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto* cam = stage.camera->addComponent<eng::Camera>();
    cam->setFieldOfView(38.0f);
    cam->depth = 1.0f;
    // The exact opposite of the other two cameras' masks, so the showroom and the hunting ground
    // never mix in one view.
    cam->cullingMask = 1u << eng::layers::kGunStage;
    cam->clearFlags = eng::CameraClear::SolidColour;
    // The same colour as the dark end of the showroom picture, so an edge not covered by the wall
    // hardly shows.
    cam->backgroundColour = {0.03f, 0.05f, 0.06f, 1.0f};
    cam->farClip = 40.0f;
    // The showroom wall travels with the camera, so every gun stands before the same glow.
    auto wallMaterial = eng::Material::create(eng::ShaderKind::Unlit);
    wallMaterial->setMainTexture(showroomTexture());
    eng::GameObject* wall =
        meshObject("Showroom", &stage.camera->transform(), eng::makeBox({9.0f, 5.2f, 0.05f}), wallMaterial,
                   eng::layers::kGunStage);
    // In the stage's space the wall is at x = -1.85 + 5.5 = 3.65, behind the guns at x = 0 and
    // well inside the far clip of 40.
    wall->transform().setLocalPosition({0.0f, 0.0f, 5.5f});
    wall->getComponent<eng::MeshRenderer>()->castShadows = false;
    return stage;
}

CharacterStage buildCharacterStage(const std::vector<CharacterData>& characters) {
    CharacterStage stage;
    stage.root = eng::GameObject::create("CharacterStage");
    // Shared by all the characters and the pedestal, as the colours are in the meshes.
    const auto material = eng::Material::create(eng::ShaderKind::Lit);
    material->name = "Characters";
    for (std::size_t i = 0; i < characters.size(); ++i) {
        eng::GameObject* c = meshObject(characters[i].name.c_str(), &stage.root->transform(),
                                        makeCharacterMesh(characters[i]), material);
        c->transform().setPosition(kCharacterSpot);
        // The meshes face +Z at yaw 0, so 200 degrees turns them back towards the camera, which
        // stands on their -Z side.
        c->transform().setEulerAngles({0.0f, 200.0f, 0.0f});
        auto* sway = c->addComponent<MenuSway>();
        sway->degrees = 25.0f;
        sway->period = 10.0f;
        // All the characters stand on the same spot, so exactly one may be active; whoever shows
        // another must hide this one.
        c->setActive(i == 0);
        stage.characters.push_back(c);
    }
    // A pedestal of trampled earth to stand on.
    meshObject("Pedestal", &stage.root->transform(),
               eng::makeCylinder(0.5f, 0.06f, 20, {0.3f, 0.24f, 0.16f, 1}), material)
        ->transform()
        .setPosition(kCharacterSpot + glm::vec3(0.0f, 0.0f, 0.0f));

    eng::GameObject* camera = eng::GameObject::create("CharacterCamera", &stage.root->transform());
    // Off to the side, so the hunter stands right of the list with the open ground behind.
    camera->transform().setPosition(kCharacterSpot + glm::vec3(-1.0f, 1.3f, -4.4f));
    // The camera and its target are shifted by the same -1 in x, so the view runs straight along
    // +Z and the character stands 1 m right of its centre.
    camera->transform().lookAt(kCharacterSpot + glm::vec3(-1.0f, 1.0f, 0.0f));
    auto* cam = camera->addComponent<eng::Camera>();
    cam->setFieldOfView(42.0f);
    cam->depth = 2.0f;
    cam->cullingMask = ~(1u << eng::layers::kGunStage);
    // The characters and the camera are children of the root, so they are all switched off with
    // it, while each character keeps its own active flag for when the stage is shown.
    stage.root->setActive(false);
    return stage;
}

} // namespace game

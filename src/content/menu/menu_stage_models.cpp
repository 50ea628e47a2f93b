// The gun and character models of the menu stages, built from the mesh builders' primitives.
#include "content/menu/menu_stage.h"

#include "combat/rifle_model.h"
#include "engine/render/mesh_builders.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace game {
namespace {

constexpr glm::vec4 kWhite{1.0f};
constexpr float kSkinTile = 0.2f; // metres of gun per repeat of the skin texture

// The helpers below rotate the result of this, and glm::rotate multiplies on the right, so a part
// turns about its own centre first and is then moved to p.
glm::mat4 at(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

// Builders make cylinders along Y; the gun's tubes run along Z, drums along X.
glm::mat4 alongZ(const glm::vec3& p) {
    return glm::rotate(at(p), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}
glm::mat4 alongX(const glm::vec3& p) {
    return glm::rotate(at(p), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
}
// The muzzle points along +Z, so a positive angle leans the part's lower end back, as for the
// grips; a negative one brings it forward, as for the box magazine.
glm::mat4 tilted(const glm::vec3& p, float degreesAboutX) {
    return glm::rotate(at(p), glm::radians(degreesAboutX), glm::vec3(1.0f, 0.0f, 0.0f));
}

// Box-projected uvs in metres, so a camouflage has one scale over every part of the gun.
void projectUvs(eng::Mesh& mesh) {
    // The builders' own uvs are replaced. The new ones follow from position, so adjoining faces
    // that point the same way continue the pattern, and any later move of the vertices would leave
    // the uvs behind.
    mesh.uvs.resize(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = mesh.positions[i] / kSkinTile;
        // Only the size of each normal component counts, so opposite faces share a projection. A
        // mesh without normals is treated as facing up throughout.
        const glm::vec3 n = glm::abs(mesh.normals.empty() ? glm::vec3(0, 1, 0) : mesh.normals[i]);
        if (n.x >= n.y && n.x >= n.z) {
            // The axis the normal mostly points along is dropped, which limits stretching: a side
            // vertex at y 0.045, z 0.1 gets (0.5, 0.225). On ties x wins over y, and y over z.
            mesh.uvs[i] = {p.z, p.y};
        } else if (n.y >= n.z) {
            mesh.uvs[i] = {p.z, p.x};
        } else {
            mesh.uvs[i] = {p.x, p.y};
        }
    }
    mesh.markChanged();
}

void addStock(eng::Mesh& body, StockStyle style) {
    switch (style) {
        case StockStyle::Classic:
            body.append(*eng::makeBox({0.05f, 0.12f, 0.38f}, kWhite), at({0.0f, -0.03f, -0.26f}));
            body.append(*eng::makeBox({0.055f, 0.15f, 0.03f}, kWhite), at({0.0f, -0.04f, -0.46f}));
            body.append(*eng::makeBox({0.045f, 0.14f, 0.05f}, kWhite), tilted({0.0f, -0.08f, -0.03f}, 15.0f));
            break;
        case StockStyle::Thumbhole:
            body.append(*eng::makeBox({0.05f, 0.045f, 0.36f}, kWhite), at({0.0f, 0.02f, -0.25f}));
            body.append(*eng::makeBox({0.05f, 0.05f, 0.4f}, kWhite), tilted({0.0f, -0.1f, -0.26f}, -4.0f));
            body.append(*eng::makeBox({0.055f, 0.17f, 0.05f}, kWhite), at({0.0f, -0.04f, -0.45f}));
            body.append(*eng::makeBox({0.045f, 0.13f, 0.045f}, kWhite),
                        tilted({0.0f, -0.06f, -0.06f}, 20.0f));
            break;
        case StockStyle::Skeleton:
            body.append(*eng::makeBox({0.03f, 0.03f, 0.4f}, kWhite), at({0.0f, 0.03f, -0.24f}));
            // The tilt lowers the rear end to about y -0.114 and raises the front to -0.026, so
            // the two thin bars spread towards the butt plate, which spans -0.115 to 0.055 and
            // meets both.
            body.append(*eng::makeBox({0.03f, 0.03f, 0.42f}, kWhite), tilted({0.0f, -0.07f, -0.25f}, -12.0f));
            body.append(*eng::makeBox({0.05f, 0.17f, 0.04f}, kWhite), at({0.0f, -0.03f, -0.45f}));
            body.append(*eng::makeBox({0.045f, 0.13f, 0.045f}, kWhite),
                        tilted({0.0f, -0.07f, -0.04f}, 18.0f));
            body.append(*eng::makeBox({0.035f, 0.035f, 0.14f}, kWhite),
                        at({0.0f, 0.075f, -0.16f})); // cheek rest
            break;
    }
}

void addMagazine(eng::Mesh& mag, MagazineStyle style, float barrel) {
    switch (style) {
        case MagazineStyle::Box:
            mag.append(*eng::makeBox({0.036f, 0.1f, 0.075f}, kWhite), tilted({0.0f, -0.06f, 0.08f}, -8.0f));
            break;
        case MagazineStyle::Tube:
            // Adding half the tube's length to z 0.19 keeps its rear end there for any barrel:
            // with 0.6 m the tube is 0.36 long and runs from 0.19 to 0.55, short of the muzzle.
            mag.append(*eng::makeCylinder(0.014f, barrel * 0.6f, 10, kWhite),
                       alongZ({0.0f, 0.012f, 0.19f + barrel * 0.3f}));
            mag.append(*eng::makeBox({0.03f, 0.03f, 0.05f}, kWhite), at({0.0f, -0.02f, 0.08f}));
            break;
        case MagazineStyle::Drum:
            mag.append(*eng::makeCylinder(0.065f, 0.05f, 16, kWhite), alongX({0.0f, -0.08f, 0.07f}));
            mag.append(*eng::makeBox({0.03f, 0.04f, 0.05f}, kWhite), at({0.0f, -0.02f, 0.07f}));
            break;
    }
}

void addMetal(eng::Mesh& metal, const GunModelData& m) {
    const glm::vec4 steel{0.16f, 0.16f, 0.18f, 1.0f};
    const glm::vec4 dark{0.06f, 0.06f, 0.07f, 1.0f};
    const glm::vec4 lens{0.3f, 0.55f, 0.75f, 1.0f};
    const float b = m.barrel;
    const float s = m.scope;
    // Barrel from the receiver's front, then the muzzle brake.
    metal.append(*eng::makeCylinder(0.013f, b, 12, steel), alongZ({0.0f, 0.045f, 0.19f + b * 0.5f}));
    // The brake starts 5 mm behind the barrel's end and reaches z 0.255 + b, within the front
    // limit of 0.26 + b that makeGunMeshes uses.
    metal.append(*eng::makeCylinder(0.022f, 0.07f, 12, dark), alongZ({0.0f, 0.045f, 0.19f + b + 0.03f}));
    // Bolt handle and trigger guard.
    metal.append(*eng::makeCylinder(0.008f, 0.07f, 8, steel),
                 glm::rotate(at({0.04f, 0.05f, -0.02f}), glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    metal.append(*eng::makeSphere(0.014f, 8, 6, steel), at({0.075f, 0.05f, -0.02f}));
    metal.append(*eng::makeBox({0.01f, 0.012f, 0.09f}, dark), at({0.0f, -0.045f, -0.01f}));
    // Scope: tube, bells, mounts, lenses and turrets, all sized by the scope factor.
    const float y = 0.1f + 0.022f * s;
    // Raising the axis by the tube's radius keeps its underside at y 0.1 for any s, clear of the
    // receiver's top at 0.0775.
    metal.append(*eng::makeCylinder(0.022f * s, 0.3f * s, 16, dark), alongZ({0.0f, y, 0.07f}));
    metal.append(*eng::makeCylinder(0.034f * s, 0.08f * s, 16, dark), alongZ({0.0f, y, 0.07f + 0.18f * s}));
    metal.append(*eng::makeCylinder(0.029f * s, 0.06f * s, 16, dark), alongZ({0.0f, y, 0.07f - 0.17f * s}));
    metal.append(*eng::makeCylinder(0.012f * s, 0.03f * s, 8, steel), at({0.0f, y + 0.03f * s, 0.07f}));
    metal.append(*eng::makeCylinder(0.012f * s, 0.03f * s, 8, steel), alongX({0.03f * s, y, 0.07f}));
    // The mounts rise from y 0.07, slightly inside the receiver, to the tube's axis, so they close
    // the gap at any scope size; with s = 1 the axis is at 0.122 and they are 0.052 tall.
    metal.append(*eng::makeBox({0.03f, y - 0.07f, 0.025f}, steel),
                 at({0.0f, 0.07f + (y - 0.07f) * 0.5f, 0.0f}));
    metal.append(*eng::makeBox({0.03f, y - 0.07f, 0.025f}, steel),
                 at({0.0f, 0.07f + (y - 0.07f) * 0.5f, 0.14f}));
    metal.append(*eng::makeCylinder(0.03f * s, 0.004f, 16, lens), alongZ({0.0f, y, 0.07f + 0.22f * s}));
    metal.append(*eng::makeCylinder(0.025f * s, 0.004f, 16, lens), alongZ({0.0f, y, 0.07f - 0.2f * s}));
    if (m.bipod) {
        const float z = 0.19f + b * 0.35f;
        metal.append(*eng::makeBox({0.04f, 0.02f, 0.03f}, steel), at({0.0f, 0.02f, z}));
        for (float side : {-1.0f, 1.0f}) {
            // Read the transforms right to left: the foot swings forward by 25 degrees, splays
            // outward by 12, then the leg moves into place. Its upper end lands near (0.009 *
            // side, 0.018, z + 0.004), inside the hinge block, so a changed angle needs a changed
            // offset.
            metal.append(*eng::makeCylinder(0.007f, 0.22f, 6, steel),
                         glm::rotate(at({side * 0.03f, -0.08f, z + 0.05f}), glm::radians(side * 12.0f),
                                     glm::vec3(0.0f, 0.0f, 1.0f)) *
                             glm::rotate(glm::mat4(1.0f), glm::radians(-25.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        }
    }
}

void shift(eng::Mesh& mesh, const glm::vec3& by) {
    for (glm::vec3& p : mesh.positions) {
        p += by;
    }
    mesh.markChanged();
}

} // namespace

// Builds the parts in a shared gun space, moves the three meshes by one offset so they still fit
// together, then projects uvs from the final positions. The metal mesh gets no projection, as it
// carries its own colours.
GunMeshes makeGunMeshes(const GunModelData& model) {
    GunMeshes out{eng::Mesh::create(), eng::Mesh::create(), eng::Mesh::create()};
    out.body->name = "GunBody";
    out.magazine->name = "GunMagazine";
    out.metal->name = "GunMetal";
    addStock(*out.body, model.stock);
    // Receiver and forend belong to the body, so the skin covers them too.
    out.body->append(*eng::makeBox({0.052f, 0.065f, 0.27f}, kWhite), at({0.0f, 0.045f, 0.06f}));
    // The rear end works out at 0.18 - 0.025 * barrel, which stays behind the receiver's front at
    // 0.195, so no gap opens as the forend grows with the barrel.
    out.body->append(*eng::makeBox({0.056f, 0.06f, 0.2f + model.barrel * 0.25f}, kWhite),
                     at({0.0f, 0.0f, 0.28f + model.barrel * 0.1f}));
    addMagazine(*out.magazine, model.magazine, model.barrel);
    addMetal(*out.metal, model);
    // The model's pivot is the middle of its length, so the camera centres it.
    const float back = -0.48f, front = 0.19f + model.barrel + 0.07f;
    // With a 0.6 m barrel the gun runs from -0.48 to 0.86, so it moves by -0.19 and ends at -0.67
    // and 0.67.
    const glm::vec3 centre(0.0f, 0.0f, -(back + front) * 0.5f);
    for (const auto& mesh : {out.body, out.magazine, out.metal}) {
        shift(*mesh, centre);
    }
    projectUvs(*out.body);
    projectUvs(*out.magazine);
    return out;
}

// Assembles one mesh of coloured primitives with the soles at y 0, facing +Z, in the proportions
// of a 1.75 m figure, and scales it at the end.
std::shared_ptr<eng::Mesh> makeCharacterMesh(const CharacterData& c) {
    auto mesh = eng::Mesh::create();
    mesh->name = "Character " + c.name;
    // Build changes shoulders, hips and limb thickness, not head or hands: a broad man gets
    // shoulders of 0.44 * 1.14 = 0.50 m.
    const float widthScale = c.build == Build::Slim ? 0.9f : c.build == Build::Broad ? 1.14f : 1.0f;
    const float shoulders = (c.male ? 0.44f : 0.38f) * widthScale;
    const float hips = (c.male ? 0.32f : 0.36f) * widthScale;
    const glm::vec4 skin(c.skinColour, 1.0f), hair(c.hairColour, 1.0f), top(c.topColour, 1.0f);
    const glm::vec4 legs(c.legsColour, 1.0f);
    const glm::vec4 boots{0.18f, 0.12f, 0.08f, 1.0f}, belt{0.25f, 0.16f, 0.09f, 1.0f};
    const glm::vec4 cap(glm::mix(c.topColour, glm::vec3(0.2f), 0.4f), 1.0f);
    const glm::vec4 eyes{0.06f, 0.05f, 0.05f, 1.0f};

    for (float side : {-1.0f, 1.0f}) {
        const float x = side * hips * 0.3f;
        mesh->append(*eng::makeBox({0.12f, 0.11f, 0.27f}, boots), at({x, 0.055f, 0.03f}));
        mesh->append(*eng::makeCapsule(0.075f * widthScale, 0.86f, 10, 3, legs), at({x, 0.5f, 0.0f}));
        // Arms hang a little out from the shoulders, hands at the end.
        const float ax = side * (shoulders * 0.5f + 0.045f);
        // The 6 degree turn swings the lower end outward, about 0.031 m at 0.3 below the middle,
        // which is why the hand is offset by 0.035.
        mesh->append(
            *eng::makeCapsule(0.052f * widthScale, 0.6f, 10, 3, top),
            glm::rotate(at({ax, 1.12f, 0.0f}), glm::radians(side * 6.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
        mesh->append(*eng::makeSphere(0.05f, 10, 6, skin), at({ax + side * 0.035f, 0.8f, 0.0f}));
    }
    mesh->append(*eng::makeBox({hips, 0.18f, 0.21f}, legs), at({0.0f, 0.93f, 0.0f}));
    mesh->append(*eng::makeBox({hips + 0.02f, 0.05f, 0.23f}, belt), at({0.0f, 1.0f, 0.0f}));
    mesh->append(*eng::makeBox({shoulders, 0.48f, 0.23f}, top), at({0.0f, 1.25f, 0.0f}));
    // A hunting vest's pockets and a strap across the chest.
    mesh->append(*eng::makeBox({shoulders * 0.34f, 0.1f, 0.03f}, belt),
                 at({-shoulders * 0.22f, 1.16f, 0.125f}));
    mesh->append(*eng::makeBox({shoulders * 0.34f, 0.1f, 0.03f}, belt),
                 at({shoulders * 0.22f, 1.16f, 0.125f}));
    mesh->append(*eng::makeBox({0.05f, 0.62f, 0.02f}, belt),
                 glm::rotate(at({0.0f, 1.27f, 0.122f}), glm::radians(38.0f), glm::vec3(0.0f, 0.0f, 1.0f)));
    mesh->append(*eng::makeCylinder(0.055f, 0.12f, 10, skin), at({0.0f, 1.53f, 0.0f}));
    glm::mat4 head = glm::scale(at({0.0f, 1.66f, 0.0f}), glm::vec3(1.0f, 1.15f, 1.05f));
    mesh->append(*eng::makeSphere(0.11f, 14, 10, skin), head);
    for (float side : {-1.0f, 1.0f}) {
        mesh->append(*eng::makeSphere(0.016f, 6, 4, eyes), at({side * 0.04f, 1.68f, 0.105f}));
    }
    // Hair spheres are a little larger than the head's base sphere and moved up and back, so they
    // cover the skull and leave the face free.
    switch (c.hair) {
        case HairStyle::Short:
            mesh->append(*eng::makeSphere(0.118f, 14, 10, hair),
                         glm::scale(at({0.0f, 1.7f, -0.015f}), glm::vec3(1.0f, 0.95f, 1.02f)));
            break;
        case HairStyle::Long:
            mesh->append(*eng::makeSphere(0.12f, 14, 10, hair), at({0.0f, 1.69f, -0.02f}));
            mesh->append(*eng::makeBox({0.23f, 0.3f, 0.08f}, hair), at({0.0f, 1.53f, -0.08f}));
            break;
        case HairStyle::Ponytail:
            mesh->append(*eng::makeSphere(0.118f, 14, 10, hair), at({0.0f, 1.7f, -0.015f}));
            mesh->append(*eng::makeCapsule(0.035f, 0.26f, 8, 3, hair), tilted({0.0f, 1.6f, -0.15f}, 25.0f));
            break;
        case HairStyle::Bald:
            // A full beard instead.
            mesh->append(*eng::makeBox({0.17f, 0.09f, 0.08f}, hair), at({0.0f, 1.57f, 0.07f}));
            break;
        case HairStyle::Cap:
            mesh->append(*eng::makeSphere(0.118f, 14, 10, hair), at({0.0f, 1.68f, -0.02f}));
            mesh->append(*eng::makeSphere(0.122f, 14, 10, cap),
                         glm::scale(at({0.0f, 1.74f, 0.0f}), glm::vec3(1.0f, 0.7f, 1.0f)));
            mesh->append(*eng::makeBox({0.2f, 0.015f, 0.12f}, cap), at({0.0f, 1.74f, 0.14f}));
            break;
    }
    // The hunter's rifle slung across the back, muzzle up.
    auto rifle = makeRifleMesh();
    // The first turn takes the rifle's +Z to straight up, the second leans it 60 degrees towards
    // +X. Swapping the two would lay it differently.
    mesh->append(*rifle, glm::rotate(glm::rotate(at({0.0f, 1.15f, -0.17f}), glm::radians(-60.0f),
                                                 glm::vec3(0.0f, 0.0f, 1.0f)),
                                     glm::radians(-90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    // Scaling from the origin keeps the soles on the ground; a height of 1.89 gives 1.08. It also
    // enlarges widths and the slung rifle, since it runs after they are appended.
    const float s = c.height / 1.75f;
    for (glm::vec3& p : mesh->positions) {
        p *= s;
    }
    mesh->markChanged();
    return mesh;
}

} // namespace game

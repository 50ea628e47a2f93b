// Creature bodies: the skeleton and the smooth skinned mesh of every creature kind, built from code.
//
// designBody() lays out a kind's skeleton (bones with roles for the Animator, in model units, feet at
// y = 0, facing +Z) and describes its flesh as blended primitives attached to bones: lofted torso, neck
// and tail, tapered limbs, a head with a jaw that opens, eyes, and the features that name the species
// (a tyrannosaur's huge head and tiny arms, a triceratops' frill and horns, antlers, tusks, sails,
// plates, membrane wings...). buildBodyMesh() turns the primitives into one closed mesh (a distance field
// meshed by surface nets), skinned by how near each vertex lies to each bone's flesh, with uvs for a
// tiling hide and vertex colours: rgb for shading (belly, creases, eyes, horns, claws, mouth) and alpha
// for how much of the hide texture shows (0 on horns, teeth and eyes).
//
// Plans are chosen by kind name ("TRex", "Raptor", ..., "Deer", ..., an ape or a pterosaur by a name
// that says so); a kind without its own plan gets a generic one of its shape. Pure CPU work, safe on
// any thread; meshes are cached per kind name by creatureBodyMesh().
#pragma once

#include "engine/anim/animator.h"
#include "engine/render/mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {

struct CreatureKind;

struct BoneSpec {
    std::string name;
    int parent = -1;    // an earlier bone, or -1 for the skeleton's root (the hips)
    glm::vec3 at{0.0f}; // model-space rest position
    BoneRole role = BoneRole::Other;
    float side = 0.0f;   // -1 left, +1 right
    int chain = 0;       // position along a neck or tail
    float radius = 0.1f; // flesh thickness around the bone, for the ragdoll's colliders
};

struct LegSpec {
    int upper, lower, foot;
    float phase;
};

// One piece of flesh: a tapered capsule from a to b (radii ra, rb) or, when ellipsoid is set, an
// ellipsoid at a with half-axes radii turned by rotation. Pieces join the field in order, by a smooth
// union over blend metres, or are cut out of it (carve).
struct FleshPrimitive {
    int bone = 0;
    bool ellipsoid = false;
    bool carve = false;
    glm::vec3 a{0.0f}, b{0.0f};
    float ra = 0.1f, rb = 0.1f;
    glm::vec3 radii{0.1f};
    glm::quat rotation{1, 0, 0, 0};
    float blend = 0.05f;
    glm::vec4 colour{1.0f}; // rgb shade; a = how much hide shows
};

struct BodyDesign {
    std::string plan; // which plan built it ("TRex", "Deer", "generic biped", ...)
    std::vector<BoneSpec> bones;
    std::vector<LegSpec> legs;
    std::vector<FleshPrimitive> flesh;
    Gait gait;
    int head = -1, jaw = -1, hips = -1, chest = -1;
    float headRadius = 0.2f; // the head collider's size
    glm::vec3 headCentre{0.0f};
    glm::vec3 torsoCentre{0.0f}, torsoSize{1.0f}; // the body collider's box
    float height = 1.0f;                          // feet to top of head
    float cellSize = 0.05f;                       // the mesher's grid
    bool flier = false;
};

BodyDesign designBody(const CreatureKind& kind);
// The skinned mesh of a design (bone indices in the order of design.bones).
std::shared_ptr<Mesh> buildBodyMesh(const BodyDesign& design);
// designBody + buildBodyMesh, cached by kind name (thread-safe).
std::shared_ptr<Mesh> creatureBodyMesh(const CreatureKind& kind, const BodyDesign& design);

} // namespace eng

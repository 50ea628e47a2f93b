// Plant and rock models: the procedural meshes of a map's scenery — conifers (snow-laden or not),
// broad-leaved trees, birches, palms, dead trees, cacti, bushes, grass tufts and rocks — and the one
// texture atlas all plants share (bark, leaf clusters, needles, fronds, grass blades, fern).
//
// Plants are drawn with ShaderKind::Foliage: vertex colour rgb is the tint times baked ambient
// occlusion, alpha the wind flex (0 at the root, 1 at the tips); leaves are alpha-tested cards whose
// normals bend outward from the crown so it shades as one soft volume. Rocks are ShaderKind::Lit with
// lichen and occlusion in their vertex colours. Models stand on y = 0, +y up, sizes in metres.
// Every builder is deterministic for its seed and is pure CPU work (safe on a loading thread).
#pragma once

#include "engine/render/draw_list_2d.h"
#include "engine/render/mesh.h"

#include <cstdint>
#include <memory>

namespace game {

enum class PlantKind {
    Conifer,
    SnowConifer,
    Broadleaf,
    Birch,
    Palm,
    DeadTree,
    Cactus,
    Bush,
    Fern,
    Grass,
    DryGrass
};

// One model of a plant kind; seeds give variants of the same species. detail below 1 gives the far
// version of the same plant: its height and crown size are kept, with fewer and larger leaf cards,
// fewer branches and fewer sides round the trunk. lean keeps the shape with about half the leaf
// cards' area: two crossed cards to a leaf cluster instead of three, no clusters inside a broad
// crown where the outer ones hide them, fewer boughs to a conifer's whorl.
std::shared_ptr<eng::Mesh> makePlant(PlantKind kind, std::uint32_t seed, float detail = 1.0f,
                                     bool lean = false);
// A rough boulder about `size` metres across; snowy puts snow on its upper faces. An icosahedron
// subdivided `subdivisions` times (2: 320 triangles; 1: 80, for far away); the coarser boulders of a
// seed have their corners on the finer one's surface, so the two read as the same rock.
std::shared_ptr<eng::Mesh> makeRock(std::uint32_t seed, float size, const glm::vec3& tint, bool snowy,
                                    int subdivisions = 2);

// The shared atlas: a 4 x 2 grid of tiles (see the .cpp for the layout). Made once.
std::shared_ptr<const eng::TextureData> plantAtlas();

} // namespace game

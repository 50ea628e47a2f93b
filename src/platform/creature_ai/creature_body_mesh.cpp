/*
 * Turns a creature's flesh pieces into one skinned, coloured mesh. The pieces are blended into a
 * grid of distances, negative inside, and the surface is drawn where the distance crosses zero.
 * Each vertex is then measured against the same pieces again: near ones give it bone weights and
 * colour, crowding ones darken it. Meshes are cached by kind name alone, and the design is read
 * only for the first build under a name.
 */
#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_body.h"

#include "engine/render/implicit_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <mutex>

namespace eng {

namespace {

// Distance from p to the piece's surface, negative inside. For an ellipsoid it is an estimate,
// exact for a sphere: radius 2 with p 4 from the centre gives k0 = 2, k1 = 1 and so 2. At the
// centre k1 is zero and the smallest radius stands in.
float distanceTo(const FleshPrimitive& f, const glm::vec3& p) {
    if (f.ellipsoid) {
        const glm::vec3 q = glm::inverse(f.rotation) * (p - f.a);
        const float k0 = glm::length(q / f.radii);
        const float k1 = glm::length(q / (f.radii * f.radii));
        return k1 > 1e-9f ? k0 * (k0 - 1.0f) / k1 : -std::min({f.radii.x, f.radii.y, f.radii.z});
    }
    const glm::vec3 ab = f.b - f.a;
    const float len2 = glm::dot(ab, ab);
    // Coinciding ends would divide by zero; with t at 0 the cone becomes a ball of radius ra.
    const float t = len2 > 1e-12f ? std::clamp(glm::dot(p - f.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (f.a + ab * t)) - glm::mix(f.ra, f.rb, t);
}

void boundsOf(const FleshPrimitive& f, glm::vec3& lo, glm::vec3& hi) {
    if (f.ellipsoid) {
        // The largest radius on all axes holds the piece however it is rotated.
        const float r = std::max({f.radii.x, f.radii.y, f.radii.z});
        lo = f.a - glm::vec3(r);
        hi = f.a + glm::vec3(r);
    } else {
        lo = glm::min(f.a - glm::vec3(f.ra), f.b - glm::vec3(f.rb));
        hi = glm::max(f.a + glm::vec3(f.ra), f.b + glm::vec3(f.rb));
    }
}

float smoothMin(float a, float b, float k) {
    if (k <= 0.0f) {
        return std::min(a, b);
    }
    // Values k or more apart give the plain minimum; equal ones sink by a quarter of k, so two
    // surfaces meeting with k = 0.08 swell by 0.02.
    const float h = std::max(k - std::abs(a - b), 0.0f) / k;
    return std::min(a, b) - h * h * k * 0.25f;
}

} // namespace

std::shared_ptr<Mesh> buildBodyMesh(const BodyDesign& design) {
    const float cell = design.cellSize;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const FleshPrimitive& f : design.flesh) {
        // Carving only removes flesh, so it cannot widen the box. At least one other piece is
        // needed, or lo and hi stay inverted.
        if (!f.carve) {
            glm::vec3 a, b;
            boundsOf(f, a, b);
            lo = glm::min(lo, a - glm::vec3(f.blend));
            hi = glm::max(hi, b + glm::vec3(f.blend));
        }
    }
    constexpr float kFar = 1000.0f;
    SampledField field(lo, hi, cell, kFar);
    // Each piece only touches the samples near it: further out, it cannot move the zero crossing.
    for (const FleshPrimitive& f : design.flesh) {
        glm::vec3 a, b;
        boundsOf(f, a, b);
        const glm::vec3 margin(f.blend + 2.0f * cell);
        const glm::ivec3 from =
            glm::max(glm::ivec3(glm::floor((a - margin - field.origin) / cell)), glm::ivec3(0));
        const glm::ivec3 to =
            glm::min(glm::ivec3(glm::ceil((b + margin - field.origin) / cell)), field.size - glm::ivec3(1));
        for (int z = from.z; z <= to.z; ++z) {
            for (int y = from.y; y <= to.y; ++y) {
                for (int x = from.x; x <= to.x; ++x) {
                    float& v = field.at(x, y, z);
                    const float d = distanceTo(f, field.point(x, y, z));
                    // Carving keeps the larger of v and -d. Without blend, v = -0.3 at a point 0.1
                    // inside the carver becomes 0.1, which is outside. Pieces apply in list order,
                    // so a carver cuts only what was laid before it.
                    v = f.carve ? -smoothMin(-v, d, f.blend) : smoothMin(v, d, f.blend);
                }
            }
        }
    }
    std::shared_ptr<Mesh> mesh = meshImplicitSurface(field, 1);
    mesh->name = "Body " + design.plan;

    // Skin, shade and hide by the flesh each vertex lies on.
    const float falloff = std::max(cell * 1.6f, 0.02f);
    const glm::vec3 hips =
        design.hips >= 0 ? design.bones[static_cast<std::size_t>(design.hips)].at : glm::vec3(0.0f);
    const std::size_t n = mesh->positions.size();
    mesh->boneIndices.resize(n);
    mesh->boneWeights.resize(n);
    mesh->colours.resize(n);
    mesh->uvs.resize(n);
    std::vector<float> boneWeight(design.bones.size());
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = mesh->positions[i];
        float nearest = kFar;
        for (const FleshPrimitive& f : design.flesh) {
            if (!f.carve) {
                nearest = std::min(nearest, distanceTo(f, p));
            }
        }
        std::fill(boneWeight.begin(), boneWeight.end(), 0.0f);
        glm::vec4 colour(0.0f);
        float colourSum = 0.0f;
        bool inMouth = false;
        for (const FleshPrimitive& f : design.flesh) {
            const float d = distanceTo(f, p);
            if (f.carve) {
                // A vertex on a carved wall takes the carver's colour alone, and flesh later in
                // the list no longer tints it. Carvers add no bone weight, so the wall moves with
                // the flesh around it.
                if (std::abs(d) < cell * 0.45f) {
                    inMouth = true;
                    colour = f.colour;
                    colourSum = 1.0f;
                }
                continue;
            }
            // Measuring from the nearest piece gives that piece a weight of 1, even deep inside a
            // carved hollow; a piece one falloff further weighs about 0.37.
            const float w = std::exp(-(d - nearest) / falloff);
            boneWeight[static_cast<std::size_t>(f.bone)] += w;
            if (!inMouth) {
                // Colours change more sharply than the skin bends, so features keep crisp edges.
                const float cw = std::exp(-(d - nearest) / (falloff * 0.35f));
                colour += f.colour * cw;
                colourSum += cw;
            }
        }
        colour = inMouth ? colour : colour / std::max(colourSum, 1e-6f);
        // The four heaviest bones, normalised.
        std::array<int, 4> best{0, 0, 0, 0};
        // Starting below zero lets weightless bones fill slots too. With fewer than four bones,
        // the slots left at -1 are zeroed by the cut-off below.
        std::array<float, 4> bestWeight{-1.0f, -1.0f, -1.0f, -1.0f};
        for (std::size_t b = 0; b < boneWeight.size(); ++b) {
            for (int k = 0; k < 4; ++k) {
                if (boneWeight[b] > bestWeight[static_cast<std::size_t>(k)]) {
                    for (int m = 3; m > k; --m) {
                        best[static_cast<std::size_t>(m)] = best[static_cast<std::size_t>(m - 1)];
                        bestWeight[static_cast<std::size_t>(m)] = bestWeight[static_cast<std::size_t>(m - 1)];
                    }
                    best[static_cast<std::size_t>(k)] = static_cast<int>(b);
                    bestWeight[static_cast<std::size_t>(k)] = boneWeight[b];
                    break;
                }
            }
        }
        glm::vec4 weights(0.0f);
        float total = 0.0f;
        for (int k = 0; k < 4; ++k) {
            // Light weights are dropped so a bone does not tug at flesh far from it.
            const float wk = bestWeight[static_cast<std::size_t>(k)];
            weights[k] = wk > 0.02f * bestWeight[0] ? wk : 0.0f;
            total += weights[k];
        }
        mesh->boneWeights[i] = weights / std::max(total, 1e-6f);
        // Indices are stored as bytes, so a design can have at most 256 bones.
        mesh->boneIndices[i] = glm::u8vec4(best[0], best[1], best[2], best[3]);

        // Shade: darker on the back than the belly, darker in creases (where flesh crowds the surface).
        const glm::vec3 normal = mesh->normals[i];
        // Straight up gives 0.8 and sideways 0.96; downward values pass 1 and are capped below.
        const float back = 0.8f + 0.2f * std::clamp(0.5f - 0.5f * normal.y, 0.0f, 1.0f) * 1.6f;
        float crowd = kFar;
        const glm::vec3 probe = p + normal * cell * 3.0f;
        for (const FleshPrimitive& f : design.flesh) {
            if (!f.carve) {
                crowd = std::min(crowd, distanceTo(f, probe));
            }
        }
        // On open skin the probe is about three cells from any flesh, giving 1; touching other
        // flesh gives 0.55.
        const float occlusion = std::clamp(0.55f + 0.45f * crowd / (cell * 3.0f), 0.55f, 1.0f);
        const float shade = std::min(back, 1.0f) * occlusion;
        mesh->colours[i] = glm::vec4(glm::vec3(colour) * shade, colour.a);

        // Hide: around the body's axis (so stripes ring it) by along its length, one tile per 0.7 units.
        const glm::vec3 r = p - hips;
        constexpr float kTile = 0.7f;
        // The angle is 0 at the top of the back, and 0.35 acts as a nominal radius that turns it
        // into a length: a quarter turn is about 0.79 tiles.
        mesh->uvs[i] = glm::vec2(std::atan2(r.x, r.y) * 0.35f / kTile, p.z / kTile);
    }
    mesh->markChanged();
    return mesh;
}

std::shared_ptr<Mesh> creatureBodyMesh(const CreatureKind& kind, const BodyDesign& design) {
    // Each kind's mesh is built under its own lock, so that several kinds can be built at once while a
    // second request for the same kind waits for the first.
    struct Slot {
        std::mutex mutex;
        std::shared_ptr<Mesh> mesh;
    };
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Slot>> cache;
    std::shared_ptr<Slot> slot;
    {
        // The map's lock covers only the lookup. The slow build runs under the slot's lock, and
        // the shared pointer keeps the slot alive meanwhile.
        const std::lock_guard<std::mutex> lock(mutex);
        auto& entry = cache[kind.name];
        if (!entry) {
            entry = std::make_shared<Slot>();
        }
        slot = entry;
    }
    const std::lock_guard<std::mutex> lock(slot->mutex);
    if (!slot->mesh) {
        slot->mesh = buildBodyMesh(design);
    }
    return slot->mesh;
}

} // namespace eng

/*
 * Builds plant and rock meshes procedurally from a seed. makePlant picks a generator for the kind;
 * each generator creates its own Builder, draws its proportions from that Builder's random stream,
 * adds bark tubes and textured cards, and returns the finished mesh. Cards and tubes take their
 * texture coordinates from atlasUv, and the vertex colour carries hue and baked shading, with flex
 * in its alpha. Because the random stream is sequential, an extra or missing draw changes
 * everything generated after it for the same seed. makeRock works without a Builder: it subdivides
 * an icosahedron, displaces it with noise and colours it from the resulting normals.
 */
#include "content/mission/world/plant_models.h"

#include "content/mission/world/plant_models_internal.h"

#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

namespace game {
namespace {

constexpr float kPi = 3.14159265f;

// The values are tile indices handed to atlasUv and must match the order in which plantAtlas
// paints the tiles.
enum Tile {
    kBark = 0,
    kLeaves = 1,
    kNeedles = 2,
    kFrond = 3,
    kGrass = 4,
    kBigLeaves = 5,
    kDryGrass = 6,
    kTwigs = 7
};

// Collects one plant in one mesh. tube and card add their geometry through vertex and triangle,
// and cluster is made of cards. Use one Builder per plant and call finish last.
class Builder {
public:
    explicit Builder(std::uint32_t seed, bool leanPlant = false)
        : lean(leanPlant), m_mesh(eng::Mesh::create()), m_rng(seed) {}

    const bool lean; // fewer leaf cards (see makePlant)

    // The distribution is built afresh for each call, so the only state carried from draw to draw
    // is the generator itself.
    float random(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_rng); }

    // Appends to all four vertex arrays at once, which keeps them the same length, and returns the
    // new index for use in triangle. The normal must not be zero. Flex is clamped to 0 to 1 and
    // stored in the colour's alpha.
    std::uint32_t vertex(const glm::vec3& p, const glm::vec3& n, glm::vec2 uv, const glm::vec3& colour,
                         float flex) {
        m_mesh->positions.push_back(p);
        m_mesh->normals.push_back(glm::normalize(n));
        m_mesh->uvs.push_back(uv);
        m_mesh->colours.push_back({colour, std::clamp(flex, 0.0f, 1.0f)});
        return static_cast<std::uint32_t>(m_mesh->positions.size() - 1);
    }
    void triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        m_mesh->indices.insert(m_mesh->indices.end(), {a, b, c});
    }

    // A tapered tube along a path (radius per point), bark-mapped; flex per point.
    void tube(const std::vector<glm::vec3>& path, const std::vector<float>& radius,
              const std::vector<float>& flex, int sides, const glm::vec3& colour, int tile = kBark,
              float ribs = 0.0f) {
        // Indices are offset by the vertices already in the mesh, so several tubes and cards can
        // share it.
        const std::uint32_t base = static_cast<std::uint32_t>(m_mesh->positions.size());
        for (std::size_t i = 0; i < path.size(); ++i) {
            // The last point has no successor and uses the segment before it. The path therefore
            // needs at least two points, and neighbouring points must differ.
            const glm::vec3 along =
                glm::normalize(i + 1 < path.size() ? path[i + 1] - path[i] : path[i] - path[i - 1]);
            // The helper axis must not be parallel to the path or the cross product vanishes, so
            // steep segments use x and the others y.
            const glm::vec3 side = std::abs(along.y) > 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
            const glm::vec3 a = glm::normalize(glm::cross(along, side)), b = glm::cross(a, along);
            // Darkens bark near the ground: 0.55 at height 0, 0.775 at 1.25 and full brightness
            // from 2.5 up.
            const float ao = 0.55f + 0.45f * std::min(path[i].y / 2.5f, 1.0f);
            // The first vertex of each ring is repeated at the end, so that u can reach 1 at the
            // seam instead of running back to 0 across the last face.
            for (int s = 0; s <= sides; ++s) {
                const float t = static_cast<float>(s) / static_cast<float>(sides) * 2.0f * kPi;
                const glm::vec3 out = a * std::cos(t) + b * std::sin(t);
                // The cosine makes eight ribs round the tube; with ribs = 0 the section is plain.
                const float r = radius[i] * (1.0f + ribs * std::cos(t * 8.0f));
                const float v = static_cast<float>(i) / static_cast<float>(path.size() - 1);
                // Ribbed tubes keep full brightness on the crests and drop to 0.7 in the grooves.
                const float groove = ribs > 0.0f ? 0.85f + 0.15f * std::cos(t * 8.0f) : 1.0f;
                vertex(path[i] + out * r, out, atlasUv(tile, static_cast<float>(s) / sides, v),
                       colour * ao * groove, flex[i]);
            }
        }
        // Each ring holds sides + 1 vertices because of the repeated seam. With base 0 and 4
        // sides, i = 1 and s = 2 give p = 7 and q = 12, hence triangles 7, 12, 13 and 7, 13, 8.
        // The ends are left open.
        const auto ring = static_cast<std::uint32_t>(sides + 1);
        for (std::uint32_t i = 0; i + 1 < path.size(); ++i) {
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(sides); ++s) {
                const std::uint32_t p = base + i * ring + s, q = p + ring;
                triangle(p, q, q + 1);
                triangle(p, q + 1, p + 1);
            }
        }
    }

    // A card from `root` along `along` (length) and `across` (half width), tile-mapped with u along it.
    // Normals lean away from `centre` so a crown of cards shades as one rounded mass.
    void card(const glm::vec3& root, const glm::vec3& along, const glm::vec3& across, int tile,
              const glm::vec3& colour, float flexRoot, float flexTip, const glm::vec3& centre,
              float bendNormals = 0.7f, const glm::vec3& tipColour = glm::vec3(-1.0f)) {
        const glm::vec3 face = glm::normalize(glm::cross(along, across));
        // Order: both root corners, then both far corners, going round the card. The tip test and
        // the triangles below rely on it. The full width is twice `across`.
        const glm::vec3 corners[4] = {root - across, root + across, root + along + across,
                                      root + along - across};
        const glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        std::uint32_t id[4];
        for (int k = 0; k < 4; ++k) {
            // The small upward push favours light from above and gives a corner lying exactly at
            // the centre a usable direction.
            const glm::vec3 out = glm::normalize(corners[k] - centre + glm::vec3(0.0f, 0.2f, 0.0f));
            // The face normal is first turned to the outward side, so the two do not work against
            // each other in the mix. bendNormals 0 would keep the flat face normal, 1 the purely
            // outward one.
            const glm::vec3 n =
                glm::normalize(glm::mix(face * (glm::dot(face, out) < 0 ? -1.0f : 1.0f), out, bendNormals));
            const bool tip = k >= 2;
            // A negative red value, the default, means no separate tip colour was given.
            const glm::vec3 c = tip && tipColour.x >= 0.0f ? tipColour : colour;
            id[k] = vertex(corners[k], n, atlasUv(tile, uv[k].x, uv[k].y), c, tip ? flexTip : flexRoot);
        }
        triangle(id[0], id[1], id[2]);
        triangle(id[0], id[2], id[3]);
    }

    // Three crossed square cards round a point (a leaf cluster); two for a lean plant.
    void cluster(const glm::vec3& at, float size, int tile, const glm::vec3& colour, float flex,
                 const glm::vec3& centre) {
        // The cards share a random yaw and are spread evenly over half a turn: 60 degrees apart
        // for three, 90 for two. A lean plant draws one tilt fewer per cluster, so whatever is
        // generated later differs from the full plant of the same seed.
        const float yaw = random(0.0f, kPi);
        const int cards = lean ? 2 : 3;
        for (int k = 0; k < cards; ++k) {
            const float a = yaw + static_cast<float>(k) * kPi / static_cast<float>(cards);
            const float tilt = random(-0.5f, 0.5f);
            const glm::vec3 across = glm::vec3(std::cos(a), tilt * 0.3f, std::sin(a)) * (size * 0.5f);
            const glm::vec3 up =
                glm::normalize(glm::vec3(-std::sin(a) * tilt, 1.0f, std::cos(a) * tilt)) * size;
            // Starting half a card below `at` centres the card on the point.
            card(at - up * 0.5f, up, across, tile, colour, flex, std::min(flex + 0.15f, 1.0f), centre);
        }
    }

    // Names the mesh and marks it changed once all geometry is in. The Builder keeps a pointer to
    // the same mesh, so anything added afterwards would alter the returned one.
    std::shared_ptr<eng::Mesh> finish(const char* name) {
        m_mesh->name = name;
        m_mesh->markChanged();
        return m_mesh;
    }

private:
    std::shared_ptr<eng::Mesh> m_mesh;
    std::mt19937 m_rng;
};

// Scales all channels by one factor, so brightness varies and hue stays: an amount of 0.15 gives
// 0.85 to 1.15.
glm::vec3 jitter(Builder& b, const glm::vec3& c, float amount) {
    return c * (1.0f + b.random(-amount, amount));
}

// A trunk that leans a little and tapers; returns its path.
std::vector<glm::vec3> trunkPath(Builder& b, float height, int segments, float lean) {
    std::vector<glm::vec3> path;
    const glm::vec2 dir(b.random(-1.0f, 1.0f), b.random(-1.0f, 1.0f));
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(segments);
        // The offset grows with t squared, so the trunk leaves the ground upright and bends more
        // towards the top. With lean 0.5 and dir.x = 1 it is 0.125 halfway up and 0.5 at the top.
        // The path starts at the origin.
        path.push_back({dir.x * lean * t * t, height * t, dir.y * lean * t * t});
    }
    return path;
}

// Interpolates radius and flex by point index rather than by distance along the path. The path
// needs at least two points.
void taperedTube(Builder& b, const std::vector<glm::vec3>& path, float r0, float r1, float flex0, float flex1,
                 int sides, const glm::vec3& colour) {
    std::vector<float> radius, flex;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        radius.push_back(glm::mix(r0, r1, t));
        flex.push_back(glm::mix(flex0, flex1, t));
    }
    b.tube(path, radius, flex, sides, colour);
}

// A straight stack of whorls, each a ring of drooping needle cards round the axis. Coarse and lean
// both cut the number of whorls and of boughs per whorl. Height and trunk lean are drawn before
// those counts matter, so they are the same at every detail for a given seed.
std::shared_ptr<eng::Mesh> conifer(std::uint32_t seed, bool snowy, bool coarse, bool lean) {
    Builder b(seed, lean);
    const float h = b.random(9.0f, 14.0f);
    const glm::vec3 bark(0.42f, 0.3f, 0.22f),
        needles = snowy ? glm::vec3(0.26f, 0.4f, 0.3f) : glm::vec3(0.26f, 0.45f, 0.24f);
    taperedTube(b, trunkPath(b, h, coarse ? 2 : 4, 0.2f), 0.07f * h / 3.0f, 0.04f, 0.0f, 0.8f, coarse ? 4 : 6,
                bark);
    const float start = h * b.random(0.12f, 0.2f);
    const int whorls = coarse ? (lean ? 5 : 6) : (lean ? 9 : 11);
    for (int w = 0; w < whorls; ++w) {
        const float t = static_cast<float>(w) / static_cast<float>(whorls - 1);
        const float y = glm::mix(start, h * 0.96f, t);
        // Gives the cone its outline: for h = 12 the boughs reach about 4.19 at the bottom whorl
        // and 0.35 at the top.
        const float reach = (0.32f * h) * std::pow(1.0f - t, 0.85f) + 0.35f;
        const int boughs = coarse ? (lean ? 4 : 5) : (lean ? 6 : 7);
        const float spin = b.random(0.0f, 2.0f * kPi);
        const float ao = 0.55f + 0.45f * t;
        for (int k = 0; k < boughs; ++k) {
            const float a = spin + static_cast<float>(k) * 2.0f * kPi / boughs + b.random(-0.2f, 0.2f);
            const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            const glm::vec3 along = dir * reach + glm::vec3(0.0f, -0.38f * reach, 0.0f);
            // Coarse cards are 1.35 times wider to fill the gaps left by the missing ones.
            const glm::vec3 across =
                glm::vec3(-dir.z, 0.1f, dir.x) * ((reach * 0.42f + 0.2f) * (coarse ? 1.35f : 1.0f));
            const glm::vec3 colour = jitter(b, needles, 0.12f) * ao;
            const float flex = 0.25f + 0.7f * t;
            // About three quarters of a snowy tree's boughs get white tips. Otherwise tip equals
            // colour, and the mix towards it in the call below changes nothing.
            const glm::vec3 tip = snowy && b.random(0.0f, 1.0f) < 0.75f
                                      ? glm::vec3(0.85f, 0.88f, 0.93f) * (0.8f + 0.2f * t)
                                      : colour;
            // The shading centre lies on the axis below the whorl, so normals point out and up, as
            // on the surface of a cone.
            b.card({0.0f, y, 0.0f}, along, across, kNeedles, snowy ? glm::mix(colour, tip, 0.35f) : colour,
                   flex * 0.6f, std::min(flex + 0.2f, 1.0f), {0.0f, y - reach * 0.8f, 0.0f}, 0.75f, tip);
        }
    }
    return b.finish(snowy ? "SnowConifer" : "Conifer");
}

// Recursive: adds one limb, then its children, and collects the ends in `tips`. Each call
// contributes its own end, so depth 0 yields 1 tip, depth 1 yields 3 and depth 2 yields 10, with
// children listed before their parent.
void branch(Builder& b, const glm::vec3& from, const glm::vec3& dir, float length, float radius, int depth,
            float flex, const glm::vec3& bark, std::vector<glm::vec3>& tips) {
    // The middle point is raised by 8% of the length, which arches the limb slightly.
    std::vector<glm::vec3> path = {from, from + dir * (length * 0.5f) + glm::vec3(0, length * 0.08f, 0),
                                   from + dir * length};
    taperedTube(b, path, radius, radius * 0.55f, flex, std::min(flex + 0.25f, 1.0f), depth > 1 ? 5 : 4, bark);
    const glm::vec3 end = path.back();
    if (depth == 0) {
        tips.push_back(end);
        return;
    }
    const int children = depth > 1 ? 3 : 2;
    for (int i = 0; i < children; ++i) {
        const float a = b.random(0.0f, 2.0f * kPi);
        glm::vec3 d = glm::normalize(dir + glm::vec3(std::cos(a), b.random(-0.1f, 0.5f), std::sin(a)) * 0.8f);
        // Children sprout from the outer half of the limb. Their radius, 0.55 of the parent's,
        // equals the parent's radius at its end, so they are no thicker than the wood they leave.
        branch(b, glm::mix(path[1], end, b.random(0.5f, 1.0f)), d, length * b.random(0.55f, 0.75f),
               radius * 0.55f, depth - 1, std::min(flex + 0.25f, 1.0f), bark, tips);
    }
    tips.push_back(end);
}

std::shared_ptr<eng::Mesh> broadleaf(std::uint32_t seed, bool birch, bool coarse, bool lean) {
    Builder b(seed, lean);
    const float h = birch ? b.random(9.0f, 13.0f) : b.random(8.0f, 12.0f);
    const glm::vec3 bark = birch ? glm::vec3(0.88f, 0.86f, 0.82f) : glm::vec3(0.38f, 0.29f, 0.21f);
    const glm::vec3 leaves = birch ? glm::vec3(0.38f, 0.52f, 0.2f) : glm::vec3(0.24f, 0.4f, 0.14f);
    // The trunk stops well below the full height; limbs and crown make up the rest.
    const float trunkTop = h * (birch ? 0.55f : 0.42f);
    const auto trunk = trunkPath(b, trunkTop, 3, birch ? 0.3f : 0.5f);
    taperedTube(b, trunk, birch ? 0.16f : 0.32f, birch ? 0.1f : 0.2f, 0.0f, 0.35f, coarse ? 4 : 7, bark);
    std::vector<glm::vec3> tips;
    const int limbs = birch ? 4 : 5;
    for (int i = 0; i < limbs; ++i) {
        const float a = static_cast<float>(i) * 2.0f * kPi / limbs + b.random(-0.3f, 0.3f);
        const glm::vec3 dir = glm::normalize(glm::vec3(std::cos(a), birch ? 1.6f : 0.9f, std::sin(a)));
        // Limbs start up to one unit below the trunk's top, so they do not all leave one point.
        // Coarse trees use depth 0: bare limbs without twigs.
        branch(b, trunk.back() - glm::vec3(0, b.random(0.0f, 1.0f), 0), dir, h * (birch ? 0.3f : 0.33f),
               birch ? 0.08f : 0.15f, coarse ? 0 : 1, 0.35f, bark, tips);
    }
    // The crown: clusters at the twig tips and over an ellipsoid round them, denser on the sunny top.
    const glm::vec3 centre(0.0f, h * (birch ? 0.72f : 0.68f), 0.0f);
    const glm::vec3 radii =
        birch ? glm::vec3(h * 0.2f, h * 0.3f, h * 0.2f) : glm::vec3(h * 0.34f, h * 0.28f, h * 0.34f);
    // Coarse clusters are 1.6 times larger to cover the crown with about a third as many.
    const float size = (birch ? 1.8f : 2.5f) * (coarse ? 1.6f : 1.0f);
    // A lean crown leaves out the clusters at the twig tips: the clusters over its surface hide them.
    for (const glm::vec3& tip : b.lean ? std::vector<glm::vec3>{} : tips) {
        // Shading follows height in the crown: 0.8 level with the centre, full brightness from 0.8
        // of the vertical radius above it.
        const float ao = 0.5f + 0.5f * std::clamp((tip.y - centre.y) / radii.y * 0.5f + 0.6f, 0.0f, 1.0f);
        b.cluster(tip, size, kLeaves, jitter(b, leaves, 0.15f) * ao, 0.7f, centre);
    }
    // Twigs hide inside the crown, so leaf clusters over its surface carry the shape.
    for (int i = 0; i < (birch ? 22 : 34) / (coarse ? 3 : 1); ++i) {
        // e is the height on a unit sphere. Starting at -0.35 leaves the underside open, and
        // staying at or below 1 keeps the square roots below valid.
        const float a = b.random(0.0f, 2.0f * kPi), e = b.random(-0.35f, 1.0f);
        const glm::vec3 p =
            centre + glm::vec3(std::cos(a) * std::sqrt(1 - e * e), e, std::sin(a) * std::sqrt(1 - e * e)) *
                         radii * b.random(0.75f, 1.0f);
        const float ao = 0.55f + 0.45f * (e * 0.5f + 0.5f);
        b.cluster(p, size * 1.1f, kLeaves, jitter(b, leaves, 0.15f) * ao, 0.8f, centre);
    }
    return b.finish(birch ? "Birch" : "Broadleaf");
}

// Coarse detail drops trunk sides and fronds, while the nine trunk rings remain, so the curve is
// unchanged.
std::shared_ptr<eng::Mesh> palm(std::uint32_t seed, bool coarse) {
    Builder b(seed);
    const float h = b.random(7.0f, 10.0f);
    const float bendAngle = b.random(0.0f, 2.0f * kPi), bend = b.random(0.8f, 2.0f);
    std::vector<glm::vec3> path;
    std::vector<float> radius, flex;
    for (int i = 0; i <= 8; ++i) {
        const float t = static_cast<float>(i) / 8.0f;
        path.push_back({std::cos(bendAngle) * bend * t * t, h * t, std::sin(bendAngle) * bend * t * t});
        // Every second ring is 0.02 thicker, which gives the trunk its notched outline.
        radius.push_back(0.22f - 0.06f * t + (i % 2 ? 0.02f : 0.0f));
        flex.push_back(0.5f * t * t);
    }
    b.tube(path, radius, flex, coarse ? 4 : 7, glm::vec3(0.55f, 0.45f, 0.34f));
    const glm::vec3 top = path.back();
    const int fronds = coarse ? 7 : 10;
    for (int k = 0; k < fronds; ++k) {
        const float a =
            static_cast<float>(k) * 2.0f * kPi / static_cast<float>(fronds) + b.random(-0.2f, 0.2f);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const float length = b.random(3.2f, 4.2f);
        // Each frond arcs up, out and down in three cards.
        glm::vec3 from = top;
        // Slopes of the three cards. For a length of 3.6 each goes 1.2 outward and rises by 0.54,
        // 0 and -0.72, so the frond ends 0.18 below its start.
        const float rise[3] = {0.45f, 0.0f, -0.6f};
        for (int s = 0; s < 3; ++s) {
            const glm::vec3 along = dir * (length / 3.0f) + glm::vec3(0.0f, rise[s] * length / 3.0f, 0.0f);
            const glm::vec3 across = glm::vec3(-dir.z, 0.25f, dir.x) * (0.55f - 0.1f * s);
            // Flex at a card's tip equals flex at the next card's root (0.7, then 0.85), so the
            // joints are not given different flex on either side.
            b.card(from, along, across, kFrond, jitter(b, glm::vec3(0.3f, 0.45f, 0.16f), 0.1f),
                   0.55f + 0.15f * s, 0.7f + 0.15f * s, top, 0.5f);
            from += along;
        }
    }
    return b.finish("Palm");
}

std::shared_ptr<eng::Mesh> deadTree(std::uint32_t seed, bool coarse, bool lean) {
    Builder b(seed, lean);
    const float h = b.random(5.0f, 8.0f);
    const glm::vec3 wood(0.45f, 0.4f, 0.35f);
    const auto trunk = trunkPath(b, h * 0.6f, 3, 0.6f);
    taperedTube(b, trunk, 0.25f, 0.14f, 0.0f, 0.2f, 6, wood);
    std::vector<glm::vec3> tips;
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 1.57f + b.random(-0.4f, 0.4f);
        // Depth 2 gives 10 tips per limb, 40 in all; coarse trees have 3 per limb, 12 in all.
        branch(b, trunk.back() - glm::vec3(0, b.random(0.0f, 1.5f), 0),
               glm::normalize(glm::vec3(std::cos(a), 0.8f, std::sin(a))), h * 0.35f, 0.1f, coarse ? 1 : 2,
               0.2f, wood, tips);
    }
    // Twig cards go on every third tip only: 14 clusters at full detail, 4 when coarse. Each is
    // shaded round a point just below itself, as there is no crown to share a centre.
    for (std::size_t i = 0; i < tips.size(); i += 3) {
        b.cluster(tips[i], 0.9f, kTwigs, wood * 1.1f, 0.6f, tips[i] - glm::vec3(0, 0.5f, 0));
    }
    return b.finish("DeadTree");
}

std::shared_ptr<eng::Mesh> cactus(std::uint32_t seed, bool coarse) {
    Builder b(seed);
    const float h = b.random(3.5f, 6.0f);
    const glm::vec3 green(0.32f, 0.46f, 0.24f);
    const auto column = [&](const std::vector<glm::vec3>& path, float r) {
        std::vector<float> radius, flex;
        for (std::size_t i = 0; i < path.size(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
            // Rounds off the last 15% of the column. The floor of 0.05 leaves the end at about
            // 0.22 of the radius, roughly 0.07 for the main stem, instead of closing it to a
            // point.
            radius.push_back(r * (t > 0.85f ? std::sqrt(std::max(1.0f - (t - 0.85f) / 0.15f, 0.05f)) : 1.0f));
            flex.push_back(0.05f * t);
        }
        // Eight ribs need 16 sides, so that vertices fall on crests and grooves in turn. With 8
        // sides every vertex would land on a crest and the ribs would only thicken the tube, hence
        // 0 for coarse.
        b.tube(path, radius, flex, coarse ? 8 : 16, green, kBark, coarse ? 0.0f : 0.07f);
    };
    std::vector<glm::vec3> main;
    for (int i = 0; i <= 10; ++i) {
        main.push_back({0.0f, h * static_cast<float>(i) / 10.0f, 0.0f});
    }
    column(main, 0.32f);
    // Truncation gives one to three arms.
    const int arms = static_cast<int>(b.random(1.0f, 3.99f));
    for (int k = 0; k < arms; ++k) {
        // Steps of 2.3 radians with at most 1 of jitter keep successive arms at least 1.3 radians
        // apart.
        const float a = static_cast<float>(k) * 2.3f + b.random(0.0f, 1.0f);
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        const float y = h * b.random(0.35f, 0.6f), up = h * b.random(0.25f, 0.4f);
        std::vector<glm::vec3> path;
        for (int i = 0; i <= 8; ++i) {
            const float t = static_cast<float>(i) / 8.0f;
            // An arm is fully out, 0.75, by t = 0.5, while its rise begins at t = 1/6, so the two
            // overlap and form a rounded elbow. It starts 0.2 from the axis, inside the main
            // column's radius of 0.32, which hides the joint.
            const float out = 0.75f * std::sin(std::min(t * 2.0f, 1.0f) * kPi * 0.5f);
            path.push_back(dir * (0.2f + out) +
                           glm::vec3(0.0f, y + up * std::max(t * 1.2f - 0.2f, 0.0f), 0.0f));
        }
        column(path, 0.2f);
    }
    return b.finish("Cactus");
}

std::shared_ptr<eng::Mesh> bush(std::uint32_t seed, bool fern) {
    Builder b(seed);
    const glm::vec3 leaves = fern ? glm::vec3(0.22f, 0.42f, 0.14f) : glm::vec3(0.25f, 0.38f, 0.15f);
    if (fern) {
        const int fronds = 11;
        for (int k = 0; k < fronds; ++k) {
            const float a = static_cast<float>(k) * 2.0f * kPi / fronds + b.random(-0.2f, 0.2f);
            const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            const float length = b.random(0.9f, 1.4f);
            const glm::vec3 along = dir * length + glm::vec3(0.0f, length * b.random(0.3f, 0.7f), 0.0f);
            // Flex is 0 at the root, which stays put. The shading centre lies below the ground, so
            // the fronds' normals tend upwards.
            b.card({0.0f, 0.05f, 0.0f}, along, glm::vec3(-dir.z, 0.3f, dir.x) * 0.3f, kFrond,
                   jitter(b, leaves, 0.15f), 0.0f, 0.6f, {0.0f, -0.3f, 0.0f}, 0.5f);
        }
        return b.finish("Fern");
    }
    const float r = b.random(0.9f, 1.4f);
    const glm::vec3 centre(0.0f, r * 0.45f, 0.0f);
    for (int i = 0; i < 12; ++i) {
        const float a = b.random(0.0f, 2.0f * kPi), e = b.random(0.0f, 1.0f);
        // The clusters sit on a dome that narrows with height: at e = 1 they are 0.4 r from the
        // axis and 1.05 r above the ground, counting the centre's own 0.45 r.
        const glm::vec3 p =
            centre +
            glm::vec3(std::cos(a) * (1.0f - e * 0.6f), e * 0.6f, std::sin(a) * (1.0f - e * 0.6f)) * r;
        // Lower clusters are darker and flex less. Each is 1.1 r across, so they overlap into one
        // mass.
        b.cluster(p, r * 1.1f, kBigLeaves, jitter(b, leaves, 0.15f) * (0.6f + 0.4f * e), 0.15f + 0.25f * e,
                  centre);
    }
    return b.finish("Bush");
}

std::shared_ptr<eng::Mesh> grassTuft(std::uint32_t seed, bool dry) {
    Builder b(seed);
    const float h = dry ? b.random(0.5f, 0.8f) : b.random(0.45f, 0.7f);
    const glm::vec3 colour = dry ? glm::vec3(0.72f, 0.62f, 0.4f) : glm::vec3(0.3f, 0.48f, 0.16f);
    const float yaw = b.random(0.0f, kPi);
    // Three upright cards crossing at the origin, 60 degrees apart and 0.9 wide.
    for (int k = 0; k < 3; ++k) {
        const float a = yaw + static_cast<float>(k) * kPi / 3.0f;
        const glm::vec3 across = glm::vec3(std::cos(a), 0.0f, std::sin(a)) * 0.45f;
        // Grass is lit like the ground it grows from: normals point mostly up.
        b.card({0.0f, 0.0f, 0.0f}, {0.0f, h, 0.0f}, across, dry ? kDryGrass : kGrass,
               jitter(b, colour, 0.12f) * 0.8f, 0.0f, 0.5f, {0.0f, -2.0f, 0.0f}, 0.85f,
               jitter(b, colour, 0.12f) * 1.15f);
    }
    return b.finish(dry ? "DryGrass" : "Grass");
}

} // namespace

// Builds a new mesh on each call. detail acts as a switch: anything below 1 selects the coarse
// form, so 0.5 and 0.9 give the same result. lean reaches conifers, broadleaf trees, birches and
// dead trees; bushes, ferns and grasses use neither setting.
std::shared_ptr<eng::Mesh> makePlant(PlantKind kind, std::uint32_t seed, float detail, bool lean) {
    const bool coarse = detail < 1.0f;
    switch (kind) {
        case PlantKind::Conifer:
            return conifer(seed, false, coarse, lean);
        case PlantKind::SnowConifer:
            return conifer(seed, true, coarse, lean);
        case PlantKind::Broadleaf:
            return broadleaf(seed, false, coarse, lean);
        case PlantKind::Birch:
            return broadleaf(seed, true, coarse, lean);
        case PlantKind::Palm:
            return palm(seed, coarse);
        case PlantKind::DeadTree:
            return deadTree(seed, coarse, lean);
        case PlantKind::Cactus:
            return cactus(seed, coarse);
        case PlantKind::Bush:
            return bush(seed, false);
        case PlantKind::Fern:
            return bush(seed, true);
        case PlantKind::Grass:
            return grassTuft(seed, false);
        case PlantKind::DryGrass:
            return grassTuft(seed, true);
    }
    // Reached for a kind that has no case above, so callers can get null.
    return nullptr;
}

std::shared_ptr<eng::Mesh> makeRock(std::uint32_t seed, float size, const glm::vec3& tint, bool snowy,
                                    int subdivisions) {
    // An icosphere, its corners shared, pushed about by noise and flattened underneath.
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                                {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                    4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                    6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    // Projects the corners onto the unit sphere; midpoints are normalised too, so the shape stays
    // round until the noise is applied.
    for (glm::vec3& p : v) {
        p = glm::normalize(p);
    }
    for (int level = 0; level < subdivisions; ++level) {
        // Remembers midpoints by edge for this level. Two triangles sharing an edge then get the
        // same vertex, which lets the normals come out smooth across it.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> mid;
        const auto midpoint = [&](std::uint32_t a, std::uint32_t b) {
            // Ordering the pair makes edge a-b and edge b-a one key. minmax returns references,
            // which stay valid because a and b are the lambda's own parameters.
            const auto key = std::minmax(a, b);
            if (auto it = mid.find(key); it != mid.end()) {
                return it->second;
            }
            v.push_back(glm::normalize(v[a] + v[b]));
            return mid[key] = static_cast<std::uint32_t>(v.size() - 1);
        };
        std::vector<std::uint32_t> next;
        for (std::size_t i = 0; i < f.size(); i += 3) {
            const std::uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
            const std::uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
            // Each triangle becomes four with the same winding: 20 faces grow to 80, then 320. Old
            // vertices keep their indices because v is only appended to.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        f = std::move(next);
    }
    auto mesh = eng::Mesh::create();
    mesh->name = "Rock";
    // The remainder keeps the noise offset small enough for float precision. Seeds that differ by
    // a multiple of 997 therefore give the same rock for equal other arguments.
    const float s = static_cast<float>(seed % 997) * 1.37f;
    const glm::vec3 stretch(1.0f + 0.3f * std::sin(s), 0.65f, 1.0f + 0.3f * std::cos(s * 1.3f));
    for (const glm::vec3& p : v) {
        const float n = stb_perlin_fbm_noise3(p.x * 1.6f + s, p.y * 1.6f, p.z * 1.6f, 2.0f, 0.5f, 4);
        glm::vec3 q = p * (1.0f + 0.32f * n) * stretch;
        // Cuts everything below -0.25 flat, then lifts the rock so that its cut underside lies at
        // y = 0.
        q.y = std::max(q.y, -0.25f) + 0.25f;
        mesh->positions.push_back(q * (size * 0.5f));
    }
    mesh->indices.assign(f.begin(), f.end()); // the icosahedron's faces wind outward
    // Must follow the positions and indices, and come before the colouring, which reads the
    // normals.
    mesh->recalculateNormals();
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3& p = mesh->positions[i];
        const glm::vec3& n = mesh->normals[i];
        const float grain = 0.5f + 0.5f * stb_perlin_noise3(p.x * 3.1f + s, p.y * 3.1f, p.z * 3.1f, 0, 0, 0);
        const float lichen = stb_perlin_noise3(p.x * 1.3f - s, p.y * 1.3f, p.z * 1.3f, 0, 0, 0);
        // 0.45 of size is the height of the rock before noise: (0.65 + 0.25) * 0.5. The foot gets
        // half brightness and the top full.
        const float ao = 0.5f + 0.5f * std::clamp(p.y / (size * 0.45f), 0.0f, 1.0f);
        glm::vec3 c = tint * (0.78f + 0.35f * grain);
        if (lichen > 0.15f && n.y > 0.2f) {
            // Patches fade in from the threshold: a noise value of 0.25 gives a mix of 0.3. Lichen
            // stops at 0.7 so the stone shows through, while snow may cover it fully.
            c = glm::mix(c, snowy ? glm::vec3(0.92f, 0.94f, 0.98f) : glm::vec3(0.42f, 0.46f, 0.24f),
                         std::min((lichen - 0.15f) * 3.0f, snowy ? 1.0f : 0.7f));
        }
        if (snowy && n.y > 0.55f) {
            // Snow also settles on faces that point up, starting at n.y = 0.55 and complete at
            // 0.8.
            c = glm::mix(c, glm::vec3(0.92f, 0.94f, 0.98f), std::min((n.y - 0.55f) * 4.0f, 1.0f));
        }
        mesh->colours.push_back({c * ao, 1.0f});
    }
    mesh->markChanged();
    return mesh;
}

} // namespace game

/*
 * Builds simple solids and a flat grid by writing vertices and triangles into a new mesh. Round
 * shapes describe their outline as a list of profile points, which lathe sweeps about the Y axis;
 * disc then closes the flat ends. The box and the plane place their vertices directly. Each
 * builder raises too small counts first, since the helpers divide by them, and calls markChanged
 * last so that the bounds cover the finished shape.
 */
#include "engine/render/mesh_builders.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal; // (outward, up) in the profile plane
};

// Pushes to all four arrays together, which keeps them the same length, as markChanged requires.
void addVertex(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv,
               const glm::vec4& colour) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colours.push_back(colour);
}

// Revolves a profile (listed from top to bottom) about Y. Rings of radius 0 are poles: the triangles
// that would collapse there are left out, so the surface stays free of degenerate faces.
void lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments, const glm::vec4& colour) {
    const auto base = static_cast<std::uint32_t>(m.positions.size());
    // Each ring has one vertex more than it has segments: the last repeats the first position with
    // u = 1 instead of 0, so the texture doesn't run backwards across the seam. 24 segments give
    // 25 vertices.
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const ProfilePoint& p = profile[i];
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(phi), sn = std::sin(phi);
            // The profile normal's outward part is turned by the same angle as the point, and its
            // up part is kept. v runs from 1 on the first ring to 0 on the last, so a profile
            // needs at least two points.
            addVertex(m, {p.radius * c, p.y, p.radius * sn},
                      glm::normalize(glm::vec3(p.normal.x * c, p.normal.y, p.normal.x * sn)),
                      {static_cast<float>(s) / static_cast<float>(segments),
                       1.0f - static_cast<float>(i) / static_cast<float>(profile.size() - 1)},
                      colour);
        }
    }
    for (std::uint32_t i = 0; i + 1 < profile.size(); ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a and b lie on the upper ring, d and c below them. With base 0 and 3 segments the
            // first quad is a = 0, b = 1, d = 4, c = 5. The order a, b, d faces outward only
            // because the profile runs downwards; a profile listed upwards would turn the surface
            // inside out.
            const std::uint32_t a = base + i * stride + s, b = a + 1;
            const std::uint32_t d = a + stride, c = d + 1;
            // On an upper pole a and b coincide, so only the other triangle has any area. On a
            // lower pole the same goes for c and d.
            if (profile[i].radius > 0.0f) {
                m.indices.insert(m.indices.end(), {a, b, d});
            }
            if (profile[i + 1].radius > 0.0f) {
                m.indices.insert(m.indices.end(), {b, c, d});
            }
        }
    }
}

// A flat disc at height y facing up (+Y) or down.
void disc(Mesh& m, float radius, float y, bool up, int segments, const glm::vec4& colour) {
    // The disc adds its own rim vertices instead of sharing those of the wall, because its normals
    // point along Y and the edge must stay hard.
    const auto centre = static_cast<std::uint32_t>(m.positions.size());
    const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
    addVertex(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f}, colour);
    for (int s = 0; s <= segments; ++s) {
        const float phi = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        addVertex(m, {radius * std::cos(phi), y, radius * std::sin(phi)}, n,
                  {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)}, colour);
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t p0 = centre + 1 + s, p1 = p0 + 1;
        // phi turns from +X towards +Z, so centre, p1, p0 winds to face +Y, and swapping the last
        // two faces it down.
        if (up) {
            m.indices.insert(m.indices.end(), {centre, p1, p0});
        } else {
            m.indices.insert(m.indices.end(), {centre, p0, p1});
        }
    }
}

// Appends rings + 1 points, going down from the pole to the equator for the top half and from the
// equator to the pole for the bottom. With 2 rings theta is 0, 45 and 90 degrees, or 90, 135 and
// 180. The normal is the unit direction from the cap's centre.
void hemisphere(std::vector<ProfilePoint>& out, float radius, float centreY, int rings, bool top) {
    for (int i = 0; i <= rings; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rings);
        const float theta = top ? t * glm::half_pi<float>() : glm::half_pi<float>() * (1.0f + t);
        const float sr = std::sin(theta), cr = std::cos(theta);
        out.push_back({radius * sr, centreY + radius * cr, {sr, cr}});
    }
}

} // namespace

std::shared_ptr<Mesh> makeBox(const glm::vec3& size, const glm::vec4& colour) {
    auto m = Mesh::create();
    m->name = "Box";
    const glm::vec3 h = size * 0.5f;
    // Per face: the normal and two in-plane axes u, v with cross(u, v) = normal.
    const glm::vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& face : faces) {
        // Multiplying by h turns the unit axes into half edges. For size (2, 4, 6) the +X face has
        // c = (1, 0, 0), u = (0, 2, 0) and v = (0, 0, 3), so its first corner is (1, -2, -3). Each
        // face has its own four vertices to keep its normal flat.
        const glm::vec3 n = face[0], u = face[1] * h, v = face[2] * h, c = n * h;
        const auto base = static_cast<std::uint32_t>(m->positions.size());
        addVertex(*m, c - u - v, n, {0, 0}, colour);
        addVertex(*m, c + u - v, n, {1, 0}, colour);
        addVertex(*m, c + u + v, n, {1, 1}, colour);
        addVertex(*m, c - u + v, n, {0, 1}, colour);
        m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> makeSphere(float radius, int segments, int rings, const glm::vec4& colour) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        const float theta = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        // The sine of pi rounded to float isn't exactly 0, so the last ring is set to 0 to make a
        // true pole, which lathe detects by radius.
        const float sr = i == rings ? 0.0f : std::sin(theta), cr = std::cos(theta);
        profile.push_back({radius * sr, radius * cr, {sr, cr}});
    }
    auto m = Mesh::create();
    m->name = "Sphere";
    lathe(*m, profile, segments, colour);
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> makeCapsule(float radius, float height, int segments, int capRings,
                                  const glm::vec4& colour) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // Half the length of the straight part. Radius 0.5 and height 2 give 0.5, placing the cap
    // centres at y = 0.5 and -0.5 and the tips at 1 and -1. A height below twice the radius gives
    // 0, which leaves a sphere.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<ProfilePoint> profile;
    // Top before bottom, as lathe needs a descending profile. Each half ends or starts with an
    // equator ring, and the band between those two rings is the straight wall.
    hemisphere(profile, radius, half, capRings, true);
    hemisphere(profile, radius, -half, capRings, false);
    profile.back().radius = 0.0f;
    auto m = Mesh::create();
    m->name = "Capsule";
    lathe(*m, profile, segments, colour);
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> makeCylinder(float radius, float height, int segments, const glm::vec4& colour) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    auto m = Mesh::create();
    m->name = "Cylinder";
    lathe(*m, {{radius, h, {1, 0}}, {radius, -h, {1, 0}}}, segments, colour);
    disc(*m, radius, h, true, segments, colour);
    disc(*m, radius, -h, false, segments, colour);
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> makeCone(float radius, float height, int segments, const glm::vec4& colour) {
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    // Perpendicular to the slanted side, which runs (radius, -height) in the profile plane. Radius
    // 3 and height 4 give (0.8, 0.6).
    const glm::vec2 n = glm::normalize(glm::vec2(height, radius));
    auto m = Mesh::create();
    m->name = "Cone";
    // The tip is a whole ring of vertices at one point, each with the normal of its own direction,
    // so shading follows the side right up to the top.
    lathe(*m, {{0.0f, h, n}, {radius, -h, n}}, segments, colour);
    disc(*m, radius, -h, false, segments, colour);
    m->markChanged();
    return m;
}

std::shared_ptr<Mesh> makePlane(float width, float depth, int subdivisions, const glm::vec4& colour) {
    subdivisions = std::max(subdivisions, 1);
    auto m = Mesh::create();
    m->name = "Plane";
    const auto n = static_cast<std::uint32_t>(subdivisions);
    for (std::uint32_t iz = 0; iz <= n; ++iz) {
        for (std::uint32_t ix = 0; ix <= n; ++ix) {
            const float u = static_cast<float>(ix) / static_cast<float>(n);
            const float v = static_cast<float>(iz) / static_cast<float>(n);
            addVertex(*m, {(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth}, {0, 1, 0}, {u, v}, colour);
        }
    }
    for (std::uint32_t iz = 0; iz < n; ++iz) {
        for (std::uint32_t ix = 0; ix < n; ++ix) {
            // Rows hold n + 1 vertices. With n = 2, the cell at ix = 1, iz = 0 has p00 = 1, p10 =
            // 2, p01 = 4 and p11 = 5. Both triangles share the diagonal from p00 to p11 and wind
            // to face +Y.
            const std::uint32_t p00 = iz * (n + 1) + ix, p10 = p00 + 1, p01 = p00 + n + 1, p11 = p01 + 1;
            m->indices.insert(m->indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    }
    m->markChanged();
    return m;
}

} // namespace eng

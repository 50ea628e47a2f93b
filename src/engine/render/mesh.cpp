/*
 * Keeps a mesh's derived data, its bounds and revision, in line with its public vertex and index
 * arrays, and makes, merges and exports triangles. The arrays can be edited freely, so markChanged
 * is the point where their sizes are checked and the box is rebuilt. recalculateNormals and append
 * edit the arrays themselves and finish by calling it. toSoup only reads, leaving the revision
 * alone.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cassert>

namespace eng {

Bounds Bounds::transformed(const glm::mat4& m) const {
    // Arvo's method: the new half-extents are the absolute matrix applied to the old ones.
    const glm::vec3 c = glm::vec3(m * glm::vec4(centre(), 1.0f));
    const glm::vec3 e = extents();
    glm::vec3 r(0.0f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // glm matrices are indexed column first, so m[j][i] is row i of column j. A quarter
            // turn about Z takes extents (1, 2, 3) to (2, 1, 3).
            r[i] += std::abs(m[j][i]) * e[j];
        }
    }
    return {c - r, c + r};
}

Mesh::Mesh() = default;

void Mesh::markChanged() {
    assert(indices.size() % 3 == 0);
    assert(normals.empty() || normals.size() == positions.size());
    assert(colours.empty() || colours.size() == positions.size());
    assert(uvs.empty() || uvs.size() == positions.size());
    if (positions.empty()) {
        m_bounds = {};
    } else {
        // Seeding from the first vertex instead of zero keeps the origin out of the box when the
        // mesh lies away from it.
        m_bounds = {positions.front(), positions.front()};
        for (const glm::vec3& p : positions) {
            m_bounds.min = glm::min(m_bounds.min, p);
            m_bounds.max = glm::max(m_bounds.max, p);
        }
    }
    ++m_revision;
}

// Vertices shared between triangles come out smooth, while corners duplicated per face keep a hard
// edge, because sums are gathered per vertex index.
void Mesh::recalculateNormals() {
    normals.assign(positions.size(), glm::vec3(0.0f));
    // Testing t + 2 against the size avoids unsigned underflow on an empty index list and skips an
    // incomplete last triangle.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // The unnormalised cross product weights each face by its area.
        const glm::vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex used by no triangle, or whose face normals cancel out, has no usable direction.
        // It gets straight up rather than a division by nearly zero.
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    }
    markChanged();
}

TriangleSoup Mesh::toSoup(const glm::mat4& m) const {
    TriangleSoup soup;
    soup.vertices.reserve(positions.size());
    for (const glm::vec3& p : positions) {
        soup.vertices.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
    }
    soup.indices = indices;
    return soup;
}

void Mesh::append(const Mesh& other, const glm::mat4& m) {
    // Taken before any vertex is added, this is the offset that the other mesh's indices need.
    const auto base = static_cast<std::uint32_t>(positions.size());
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const bool hadColours = !colours.empty() || !other.colours.empty();
    const bool hadUvs = !uvs.empty() || !other.uvs.empty();
    // If either mesh has an attribute, the result has it for every vertex. The existing vertices
    // are padded with defaults here, before the loop adds positions, so that the arrays stay
    // parallel and pass the checks in markChanged.
    if (hadColours && colours.empty()) {
        colours.assign(positions.size(), glm::vec4(1.0f));
    }
    if (hadUvs && uvs.empty()) {
        uvs.assign(positions.size(), glm::vec2(0.0f));
    }
    const bool hadNormals = !normals.empty() || !other.normals.empty();
    if (hadNormals && normals.empty()) {
        normals.assign(positions.size(), glm::vec3(0, 1, 0));
    }
    // Skin data travels with the vertices; a part without it is bound wholly to bone 0.
    const bool hadSkin = skinned() || other.skinned();
    // skinned() compares array sizes with positions, so it has to be asked before the loop makes
    // positions grow.
    if (hadSkin && !skinned()) {
        boneIndices.assign(positions.size(), glm::u8vec4(0));
        boneWeights.assign(positions.size(), glm::vec4(1, 0, 0, 0));
    }
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        if (hadSkin) {
            boneIndices.push_back(other.skinned() ? other.boneIndices[i] : glm::u8vec4(0));
            boneWeights.push_back(other.skinned() ? other.boneWeights[i] : glm::vec4(1, 0, 0, 0));
        }
        positions.push_back(glm::vec3(m * glm::vec4(other.positions[i], 1.0f)));
        if (hadNormals) {
            normals.push_back(other.normals.empty() ? glm::vec3(0, 1, 0)
                                                    : glm::normalize(normalMatrix * other.normals[i]));
        }
        if (hadColours) {
            colours.push_back(other.colours.empty() ? glm::vec4(1.0f) : other.colours[i]);
        }
        if (hadUvs) {
            uvs.push_back(other.uvs.empty() ? glm::vec2(0.0f) : other.uvs[i]);
        }
    }
    // A mirroring matrix flips the winding; keep faces pointing out.
    const bool mirrored = glm::determinant(glm::mat3(m)) < 0.0f;
    for (std::size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        // With base 8, triangle (0, 1, 2) becomes (8, 9, 10), or (8, 10, 9) when mirrored.
        indices.push_back(base + other.indices[t]);
        indices.push_back(base + other.indices[t + (mirrored ? 2 : 1)]);
        indices.push_back(base + other.indices[t + (mirrored ? 1 : 2)]);
    }
    markChanged();
}

} // namespace eng

/*
 * Turns a grid of signed samples into a triangle mesh. The SampledField constructor sizes a grid
 * with a margin around the shape, and meshImplicitSurface then works in passes: it places a vertex
 * in each crossed cell, joins the vertices across crossed edges, smooths them and computes
 * normals. vertexOf links the first two passes by mapping a cell to its vertex, with -1 for none.
 * The order matters, as a quad needs the vertices of four cells and the normals need the final
 * positions.
 */
#include "engine/render/implicit_surface.h"

#include <array>
#include <cmath>

namespace eng {

SampledField::SampledField(const glm::vec3& lo, const glm::vec3& hi, float cell, float fill)
    : origin(lo - glm::vec3(2.0f * cell)), cellSize(cell) {
    // n cells need n + 1 samples, and the margin of two cells on each side adds 4. An extent of 1
    // with a cell of 0.25 gives 4 + 5 = 9 samples, running from lo - 0.5 to hi + 0.5. The cell
    // size must be above zero.
    size = glm::ivec3(glm::ceil((hi - lo) / cell)) + glm::ivec3(5);
    values.assign(static_cast<std::size_t>(size.x) * size.y * size.z, fill);
}

std::shared_ptr<Mesh> meshImplicitSurface(const SampledField& f, int smoothingPasses) {
    auto mesh = Mesh::create();
    // There is one cell fewer than samples on each axis, so a grid under 2 samples wide on any
    // axis gives an empty mesh.
    const glm::ivec3 cells = f.size - glm::ivec3(1);
    if (cells.x < 1 || cells.y < 1 || cells.z < 1) {
        return mesh;
    }
    auto cellIndex = [&](int x, int y, int z) {
        return static_cast<std::size_t>(x + cells.x * (y + cells.y * z));
    };
    std::vector<std::int32_t> vertexOf(static_cast<std::size_t>(cells.x) * cells.y * cells.z, -1);
    // Each row holds the two end corners of one cell edge as offsets from the cell's lowest
    // corner: four edges along x, then four along y, then four along z.
    static constexpr std::array<std::array<int, 6>, 12> kEdges = {{{0, 0, 0, 1, 0, 0},
                                                                   {0, 1, 0, 1, 1, 0},
                                                                   {0, 0, 1, 1, 0, 1},
                                                                   {0, 1, 1, 1, 1, 1},
                                                                   {0, 0, 0, 0, 1, 0},
                                                                   {1, 0, 0, 1, 1, 0},
                                                                   {0, 0, 1, 0, 1, 1},
                                                                   {1, 0, 1, 1, 1, 1},
                                                                   {0, 0, 0, 0, 0, 1},
                                                                   {1, 0, 0, 1, 0, 1},
                                                                   {0, 1, 0, 0, 1, 1},
                                                                   {1, 1, 0, 1, 1, 1}}};
    // One vertex per crossed cell, at the mean of its edge crossings.
    for (int z = 0; z < cells.z; ++z) {
        for (int y = 0; y < cells.y; ++y) {
            for (int x = 0; x < cells.x; ++x) {
                glm::vec3 sum(0.0f);
                int crossings = 0;
                for (const auto& e : kEdges) {
                    const float a = f.at(x + e[0], y + e[1], z + e[2]);
                    const float b = f.at(x + e[3], y + e[4], z + e[5]);
                    // A sample of exactly 0 counts as outside. As one end is below 0 and the other
                    // is not, a - b cannot be 0, and t falls between 0 and 1: a = -1 and b = 3
                    // give -1 / -4 = 0.25, a quarter of the way from a to b.
                    if ((a < 0.0f) != (b < 0.0f)) {
                        const float t = a / (a - b);
                        sum += glm::mix(glm::vec3(e[0], e[1], e[2]), glm::vec3(e[3], e[4], e[5]), t);
                        ++crossings;
                    }
                }
                if (crossings > 0) {
                    vertexOf[cellIndex(x, y, z)] = static_cast<std::int32_t>(mesh->positions.size());
                    // The mean is in cell units, from 0 to 1 on each axis, so it is scaled by
                    // cellSize before being added to the cell's corner.
                    mesh->positions.push_back(f.point(x, y, z) +
                                              sum / static_cast<float>(crossings) * f.cellSize);
                }
            }
        }
    }
    // One quad per crossed edge, joining the four cells around it; faces point towards the outside.
    auto emit = [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, bool flip) {
        // Tested while still signed, because -1 cast to unsigned would become a huge index.
        if (a < 0 || b < 0 || c < 0 || d < 0) {
            return;
        }
        const std::uint32_t q[4] = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b),
                                    static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(d)};
        if (flip) {
            // Both orders split the quad along the diagonal from q[0] to q[2]; this one runs the
            // other way round, which turns the face over.
            mesh->indices.insert(mesh->indices.end(), {q[0], q[2], q[1], q[0], q[3], q[2]});
        } else {
            mesh->indices.insert(mesh->indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
    };
    // Starts at 1 because each quad also uses the cells one step back on two of the axes.
    for (int z = 1; z < cells.z; ++z) {
        for (int y = 1; y < cells.y; ++y) {
            for (int x = 1; x < cells.x; ++x) {
                const float here = f.at(x, y, z);
                const bool inside = here < 0.0f;
                // Edge along X from (x, y, z): the cells around it differ in y and z.
                if (x + 1 < f.size.x && inside != (f.at(x + 1, y, z) < 0.0f)) {
                    // The cells are listed in a turn from y to z, so the unflipped quad faces +X.
                    // That is outward when this sample is inside, as with -1 here and 1 at x + 1;
                    // otherwise the quad is flipped.
                    emit(vertexOf[cellIndex(x, y - 1, z - 1)], vertexOf[cellIndex(x, y, z - 1)],
                         vertexOf[cellIndex(x, y, z)], vertexOf[cellIndex(x, y - 1, z)], !inside);
                }
                if (y + 1 < f.size.y && inside != (f.at(x, y + 1, z) < 0.0f)) {
                    // Here the turn runs from z to x, which faces +Y, so the same flip rule holds.
                    emit(vertexOf[cellIndex(x - 1, y, z - 1)], vertexOf[cellIndex(x - 1, y, z)],
                         vertexOf[cellIndex(x, y, z)], vertexOf[cellIndex(x, y, z - 1)], !inside);
                }
                if (z + 1 < f.size.z && inside != (f.at(x, y, z + 1) < 0.0f)) {
                    emit(vertexOf[cellIndex(x - 1, y - 1, z)], vertexOf[cellIndex(x, y - 1, z)],
                         vertexOf[cellIndex(x, y, z)], vertexOf[cellIndex(x - 1, y, z)], !inside);
                }
            }
        }
    }
    // Light Laplacian smoothing takes the grid's stair steps out of the net.
    if (smoothingPasses > 0 && !mesh->positions.empty()) {
        std::vector<glm::vec3> sum(mesh->positions.size());
        std::vector<int> count(mesh->positions.size());
        for (int pass = 0; pass < smoothingPasses; ++pass) {
            std::fill(sum.begin(), sum.end(), glm::vec3(0.0f));
            std::fill(count.begin(), count.end(), 0);
            for (std::size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
                for (int k = 0; k < 3; ++k) {
                    // Each triangle edge is taken in one direction only. In a closed mesh the
                    // triangle on its other side runs it the opposite way, so each neighbour
                    // counts once for each vertex.
                    const std::uint32_t a = mesh->indices[t + k], b = mesh->indices[t + (k + 1) % 3];
                    sum[a] += mesh->positions[b];
                    ++count[a];
                }
            }
            for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
                if (count[i] > 0) {
                    // Moves the vertex halfway to the mean of its neighbours: from 0 with a mean
                    // of 1 it goes to 0.5. The sums were completed beforehand, so vertices already
                    // moved in this pass do not affect the rest.
                    mesh->positions[i] =
                        glm::mix(mesh->positions[i], sum[i] / static_cast<float>(count[i]), 0.5f);
                }
            }
        }
    }
    // Comes last because smoothing moves the vertices.
    mesh->recalculateNormals();
    return mesh;
}

} // namespace eng

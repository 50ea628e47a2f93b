// The lean trees of the Low preset keep each species' size and shape with far less leaf-card area,
// which is what a software renderer pays for.
#include "content/mission/world/plant_models.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

namespace {

using game::makePlant;
using game::PlantKind;

double surfaceArea(const eng::Mesh& mesh) {
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3& a = mesh.positions[mesh.indices[i]];
        const glm::vec3& b = mesh.positions[mesh.indices[i + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[i + 2]];
        area += 0.5 * glm::length(glm::cross(b - a, c - a));
    }
    return area;
}

TEST(PlantModels, LeanTreesKeepTheirSizeWithAboutHalfTheLeafArea) {
    for (PlantKind kind :
         {PlantKind::Conifer, PlantKind::SnowConifer, PlantKind::Broadleaf, PlantKind::Birch}) {
        for (float detail : {1.0f, 0.5f}) {
            SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(kind) << " detail " << detail);
            const auto full = makePlant(kind, 11, detail);
            const auto lean = makePlant(kind, 11, detail, true);
            const double ratio = surfaceArea(*lean) / surfaceArea(*full);
            EXPECT_LT(ratio, 0.75);
            EXPECT_GT(ratio, 0.3); // still a crown, not a bare trunk
            const glm::vec3 fullSize = full->bounds().max - full->bounds().min;
            const glm::vec3 leanSize = lean->bounds().max - lean->bounds().min;
            EXPECT_NEAR(leanSize.y, fullSize.y, fullSize.y * 0.1f);
            EXPECT_NEAR(leanSize.x + leanSize.z, fullSize.x + fullSize.z, (fullSize.x + fullSize.z) * 0.25f);
        }
    }
}

} // namespace

#include "platform/creature_ai.h"
#include "platform/creature_ai/creature_body.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <utility>

namespace {

std::vector<eng::CreatureKind> everyKind() {
    std::string error;
    auto kinds = eng::loadCreatureKinds(std::string(ZK_DATA_DIR) + "/creatures.json", error);
    EXPECT_TRUE(kinds) << error;
    std::vector<eng::CreatureKind> all = kinds ? *kinds : std::vector<eng::CreatureKind>{};
    eng::CreatureKind ape, ptera;
    ape.name = "KingKong";
    ptera.name = "Pterodactyl";
    ptera.shape = eng::CreatureShape::Biped;
    all.push_back(ape);
    all.push_back(ptera);
    return all;
}

TEST(CreatureBody, EveryKindIsOneClosedSkinnedMeshOnItsOwnSkeleton) {
    std::map<std::string, std::string> planOf;
    for (const eng::CreatureKind& kind : everyKind()) {
        SCOPED_TRACE(kind.name);
        const eng::BodyDesign design = eng::designBody(kind);
        planOf[kind.name] = design.plan;
        const auto mesh = eng::buildBodyMesh(design);
        const int bones = static_cast<int>(design.bones.size());
        std::printf("%-12s plan %-11s %5zu triangles %2d bones\n", kind.name.c_str(), design.plan.c_str(),
                    mesh->triangleCount(), bones);
        EXPECT_GE(bones, 18);
        EXPECT_LE(bones, 40);
        EXPECT_GE(mesh->triangleCount(), 2000u);
        EXPECT_LE(mesh->triangleCount(), 7000u);
        ASSERT_TRUE(mesh->skinned());

        // Closed: every edge is crossed as often one way round as the other, so no triangle's side is
        // left without a neighbour (a hole) and every face agrees on which side is out.
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
            for (int k = 0; k < 3; ++k) {
                ++edges[{mesh->indices[t + k], mesh->indices[t + (k + 1) % 3]}];
            }
        }
        int open = 0;
        for (const auto& [edge, count] : edges) {
            const auto back = edges.find({edge.second, edge.first});
            open += (back == edges.end() || back->second != count) ? 1 : 0;
        }
        EXPECT_EQ(open, 0);

        for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
            const glm::vec4 w = mesh->boneWeights[i];
            ASSERT_NEAR(w.x + w.y + w.z + w.w, 1.0f, 1e-4f);
            for (int k = 0; k < 4; ++k) {
                ASSERT_TRUE(w[k] == 0.0f || mesh->boneIndices[i][k] < bones);
            }
        }
        // Feet on the ground: the lowest flesh is at y = 0 within a grid cell or two.
        EXPECT_NEAR(mesh->bounds().min.y, 0.0f, design.cellSize * 2.5f);
        EXPECT_GE(design.legs.size(), 2u);
        EXPECT_GE(design.head, 0);
        EXPECT_GE(design.jaw, 0);
    }
    // Each named kind gets its own plan, not a generic one.
    for (const auto& [name, plan] : planOf) {
        EXPECT_EQ(plan.find("generic"), std::string::npos) << name;
    }
}

} // namespace

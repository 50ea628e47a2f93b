// Scenery placed on placeholders from random templates.
#include "dressing/environment_optimizer.h"

#include "engine/core/device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class EnvironmentOptimizerTest : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // Template i builds a root with one child named "model i", so a copy tells which template it is.
    static std::vector<eng::Prefab> templates(int count) {
        std::vector<eng::Prefab> out;
        for (int i = 0; i < count; ++i) {
            const std::string model = "model " + std::to_string(i);
            // The name is captured by value because the builder runs later, when the loop's own
            // string is gone.
            out.emplace_back("Rock" + std::to_string(i), [model](eng::GameObject& root) {
                eng::GameObject::create(model, &root.transform());
            });
        }
        return out;
    }

    // Gives an empty string unless the copy has exactly one child, so a copy that was never built
    // from a template cannot pass for one that was.
    static std::string modelOf(const eng::Transform& copy) {
        return copy.childCount() == 1 ? copy.child(0)->gameObject().name() : "";
    }
};

TEST_F(EnvironmentOptimizerTest, ThreePlaceholdersFiveTemplatesMakeThreeRocksUnderTheFirstParent) {
    eng::GameObject* scenery = eng::GameObject::create("Scenery");
    // The parent sits away from the origin so that local and world positions differ: the first
    // spot is at x = 12 in the world but x = 2 under this parent. A copy placed with the wrong one
    // of the two would miss its spot by 10.
    scenery->transform().setPosition({10.0f, 0.0f, 0.0f});
    eng::GameObject* elsewhere = eng::GameObject::create("Elsewhere");
    auto* optimizer = eng::GameObject::create("Optimizer")->addComponent<game::environmentOPTIMIZER>();
    const glm::vec3 spots[] = {{12.0f, 1.0f, 3.0f}, {-4.0f, 2.0f, 8.0f}, {30.0f, 0.5f, -6.0f}};
    for (int i = 0; i < 3; ++i) {
        eng::GameObject* spot =
            eng::GameObject::create("Spot", i == 1 ? &elsewhere->transform() : &scenery->transform());
        spot->transform().setPosition(spots[i]);
        optimizer->Trees.emplace_back(spot);
    }
    optimizer->TreeFBX = templates(5);
    engine.runFrame();

    ASSERT_EQ(scenery->transform().childCount(), 5) << "two placeholders and three copies";
    int rocks = 0;
    for (const eng::Transform* child : scenery->transform().children()) {
        if (child->gameObject().name() != "newRock") {
            continue;
        }
        // Indexing by the running count relies on the copies being made in the order of the
        // placeholder list, and on children being listed in the order they were added.
        EXPECT_NEAR(glm::distance(child->position(), spots[rocks]), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(child->lossyScale(), glm::vec3(2.0f)), 0.0f, 1e-5f);
        // The template is picked at random and may repeat, so the test asks only that some
        // template was used, not which one.
        EXPECT_NE(modelOf(*child), "");
        ++rocks;
    }
    EXPECT_EQ(rocks, 3);
    EXPECT_EQ(elsewhere->transform().childCount(), 1) << "only its placeholder";
    // The copies stand beside the placeholders as siblings, never beneath them, so each
    // placeholder must still be childless.
    for (const eng::Ref<eng::GameObject>& spot : optimizer->Trees) {
        EXPECT_EQ(spot->transform().childCount(), 0);
    }
}

TEST_F(EnvironmentOptimizerTest, EveryTemplateCanBePicked) {
    // A fixed seed makes the picks the same on every run. It has to be set before the frame in
    // which the optimizer draws them.
    eng::Device::current().random().seed(7);
    eng::GameObject* scenery = eng::GameObject::create("Scenery");
    auto* optimizer = eng::GameObject::create("Optimizer")->addComponent<game::environmentOPTIMIZER>();
    for (int i = 0; i < 200; ++i) {
        optimizer->Trees.emplace_back(eng::GameObject::create("Spot", &scenery->transform()));
    }
    optimizer->TreeFBX = templates(5);
    engine.runFrame();
    std::map<std::string, int> picks;
    for (const eng::Transform* child : scenery->transform().children()) {
        if (child->gameObject().name() == "newRock") {
            ++picks[modelOf(*child)];
        }
    }
    // Five distinct keys mean that the first and the last template both come up. A range that is
    // off by one at either end would leave four, and a copy without a model would add an empty
    // key.
    ASSERT_EQ(picks.size(), 5u);
    for (const auto& [model, count] : picks) {
        EXPECT_GT(count, 15) << model; // about 40 each
    }
}

TEST_F(EnvironmentOptimizerTest, NoTemplatesPlaceNothing) {
    eng::GameObject* scenery = eng::GameObject::create("Scenery");
    auto* optimizer = eng::GameObject::create("Optimizer")->addComponent<game::environmentOPTIMIZER>();
    optimizer->Trees.emplace_back(eng::GameObject::create("Spot", &scenery->transform()));
    engine.runFrame();
    // The one child left is the placeholder itself; with an empty template list there must be
    // neither a copy nor a failed pick.
    EXPECT_EQ(scenery->transform().childCount(), 1);
}

} // namespace

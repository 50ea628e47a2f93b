// The tree hider hides what is tagged "Trees" and nothing else.
#include "dressing/hide_trees.h"
#include "scenery_fixture.h"

#include "engine/physics/rigidbody.h"

namespace {

class HideTreesTest : public SceneryFixture {
protected:
    // A kinematic trigger box of 10 m, parked far away until a test moves it over the origin (as the
    // kill camera moves its hider to the target).
    eng::GameObject* makeHider() {
        eng::GameObject* hider = makeBox("TreeHider", {0.0f, 0.0f, 500.0f}, glm::vec3(10.0f), true);
        hider->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        hider->addComponent<game::HideTrees>();
        return hider;
    }
};

TEST_F(HideTreesTest, HidesTreesInsideAndLeavesOtherTagsAndFarTrees) {
    eng::GameObject* near = makeBox("Pine", {2.0f, 0.0f, 0.0f});
    near->setTag("Trees");
    eng::GameObject* far = makeBox("FarPine", {40.0f, 0.0f, 0.0f});
    far->setTag("Trees");
    eng::GameObject* rock = makeBox("Rock", {-2.0f, 0.0f, 0.0f});
    rock->setTag("Untagged");
    eng::GameObject* raptor = makeBox("Raptor", {0.0f, 0.0f, 2.0f});
    raptor->setTag("Dino");
    eng::GameObject* hider = makeHider();
    engine.runFrames(3);
    ASSERT_TRUE(near->activeSelf()) << "nothing is hidden before the hider comes";

    hider->transform().setPosition({0.0f, 0.0f, 0.0f});
    engine.runFrames(3);
    EXPECT_FALSE(near->activeSelf());
    EXPECT_TRUE(far->activeSelf());
    EXPECT_TRUE(rock->activeSelf());
    EXPECT_TRUE(raptor->activeSelf());
    EXPECT_FALSE(near->destroyPending()) << "hidden, not destroyed";
}

} // namespace

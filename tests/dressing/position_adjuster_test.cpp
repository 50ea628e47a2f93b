// A dropped prop settles on the first surface it touches and loses its physics there.
#include "dressing/position_adjuster.h"
#include "scenery_fixture.h"

#include "engine/physics/rigidbody.h"

namespace {

using PositionAdjusterTest = SceneryFixture;

TEST_F(PositionAdjusterTest, FirstContactRemovesRigidbodyAndBoxColliderAndTheFallStops) {
    // The slab is 1 m thick and centred at -0.5, so its top lies at y = 0 and a 1 m crate rests
    // with its centre at 0.5.
    makeBox("Ground", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    eng::GameObject* crate = makeBox("Crate", {0.0f, 3.0f, 0.0f});
    crate->addComponent<eng::Rigidbody>(5.0f);
    crate->addComponent<game::PositionAdjuster>();
    // Twenty steps of 0.02 s make 0.4 s, too short for the crate to fall the 2.5 m to the ground.
    engine.runFrames(20);
    ASSERT_NE(crate->getComponent<eng::Rigidbody>(), nullptr) << "still falling";
    engine.runFor(2.0);
    EXPECT_EQ(crate->getComponent<eng::Rigidbody>(), nullptr);
    EXPECT_EQ(crate->getComponent<eng::BoxCollider>(), nullptr);
    const glm::vec3 landed = crate->transform().position();
    EXPECT_NEAR(landed.y, 0.5f, 0.2f) << "on the ground, not under it";
    engine.runFor(1.0);
    // With the rigidbody gone nothing moves the crate, so exact equality holds.
    EXPECT_EQ(crate->transform().position(), landed);
}

} // namespace

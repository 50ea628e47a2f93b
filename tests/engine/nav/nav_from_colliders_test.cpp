/*
 * Builds a navigation mesh from the box colliders of a small river level and checks which surfaces
 * count as ground. The same level is built with different layer masks, and the path from one bank
 * to the other shows the effect: straight over the water, round by the bridge, or cut short by a
 * wall. A mask that matches no collider must fail and log an error.
 */
#include "engine/nav/nav_system.h"

#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "nav_test_support.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

using namespace navtest;

namespace {

constexpr int kWaterLayer = 4;
constexpr int kDecorationLayer = 5;

class NavFromColliders : public ::testing::Test,
                         protected test_support::BareEngine<eng::PhysicsWorld, eng::NavSystem> {
protected:
    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
    eng::NavSystem& nav = system<eng::NavSystem>();

    // Takes two opposite corners, while the object is placed by its centre: the first bank, from
    // (-15, -1, -15) to (15, 0, -2), gets centre (0, -0.5, -8.5) and size (30, 1, 13).
    void box(const glm::vec3& lo, const glm::vec3& hi, int layer = 0) {
        eng::GameObject* go = eng::GameObject::create("Block");
        go->setLayer(layer);
        go->transform().setPosition((lo + hi) * 0.5f);
        go->addComponent<eng::BoxCollider>(hi - lo);
    }

    // Two banks (top at y = 0) with a 1 m deep river bed between them (z in [-2, 2]) under a water
    // surface flush with the banks, a bridge at x in [12, 15], and a decoration wall across the
    // far bank on its own layer.
    void buildLevel() {
        box({-15, -1, -15}, {15, 0, -2});
        box({-15, -1, 2}, {15, 0, 15});
        box({-15, -2, -2}, {15, -1, 2});
        box({-15, -0.2f, -2}, {12, 0, 2}, kWaterLayer);
        // Reaches half a metre into each bank, so the bridge joins them without a gap.
        box({12, -1, -2.5f}, {15, 0, 2.5f});
        box({-15, 0, 5}, {15, 3, 5.5f}, kDecorationLayer);
        // A trigger volume is not geometry: it must not block the way.
        eng::GameObject* zone = eng::GameObject::create("Zone");
        // The zone spans the full width around z = -8, right where the test's path starts.
        zone->transform().setPosition({0, 1, -8});
        zone->addComponent<eng::BoxCollider>(glm::vec3(30, 2, 1))->setIsTrigger(true);
    }
};

} // namespace

TEST_F(NavFromColliders, WaterLayerIsNotWalkableAndMaskedLayersAreIgnored) {
    buildLevel();
    const std::uint32_t mask = eng::kAllLayers & ~eng::layerBit(kDecorationLayer);
    const glm::vec3 from{0, 0, -8};
    const glm::vec3 to{0, 0, 8};
    const float straight = glm::distance(from, to);

    // The decoration wall is masked out and the water counts as ground, so the way is close to the
    // straight 16 m.
    ASSERT_TRUE(nav.buildFromStaticColliders(mask, testSettings()));
    const eng::NavPath overWater = nav.calculatePath(from, to);
    EXPECT_EQ(overWater.status, eng::NavPathStatus::Complete);
    EXPECT_LT(overWater.length, straight * 1.1f);

    // The water stays in the mask but is now marked as not walkable.
    ASSERT_TRUE(nav.buildFromStaticColliders(mask, testSettings(), eng::layerBit(kWaterLayer)));
    const eng::NavPath overBridge = nav.calculatePath(from, to);
    EXPECT_EQ(overBridge.status, eng::NavPathStatus::Complete);
    // Going by the bridge's near edge takes about 13.4 + 4 + 13.4 = 30.8 m, well above the 25.6 m
    // asked for here.
    EXPECT_GT(overBridge.length, straight * 1.6f);
    for (const glm::vec3& c : overBridge.corners) {
        if (c.z > -2.0f && c.z < 2.0f) {
            EXPECT_GT(c.x, 12.0f) << "corner at " << c.x << ", " << c.z;
        }
    }

    eng::NavMeshAgent* agent = eng::GameObject::create("Walker")->addComponent<eng::NavMeshAgent>();
    agent->warp(from);
    ASSERT_TRUE(agent->setDestination(to));
    EXPECT_NEAR(agent->remainingDistance(), overBridge.length, 0.5f);

    // With the wall included the far bank is closed from side to side, so the path ends short of
    // the goal.
    ASSERT_TRUE(nav.buildFromStaticColliders(eng::kAllLayers, testSettings(), eng::layerBit(kWaterLayer)));
    EXPECT_EQ(nav.calculatePath(from, to).status, eng::NavPathStatus::Partial);
}

TEST_F(NavFromColliders, NoCollidersOnTheMaskIsAnError) {
    buildLevel();
    EXPECT_FALSE(nav.buildFromStaticColliders(eng::layerBit(30), testSettings()));
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "the geometry is empty"));
}

// Ray casts, sweeps and overlaps: what they hit, what they skip, and that they follow the scene.
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using eng::GameObject;
using eng::RaycastHit;
using eng::TriggerInteraction;

// Directions used by the tests. They have unit length; where a test passes a scaled or slanted
// one, it does so on purpose.
constexpr glm::vec3 kForward(0.0f, 0.0f, 1.0f);
constexpr glm::vec3 kDown(0.0f, -1.0f, 0.0f);

std::string nameOf(const RaycastHit& hit) {
    return hit.gameObject ? hit.gameObject->name() : "<none>";
}

// A row of unit boxes along +Z in front of the origin: a trigger, then boxes on layers 0, 2 and 8.
class RayRow : public PhysicsFixture {
protected:
    // The boxes are 1 m deep, so each near face lies 0.5 m before its centre: 2.5, 4.5, 9.5 and
    // 14.5 along Z. Those are the distances the tests below expect from the origin. Two boxes
    // share layer 0 and differ in the trigger flag, which lets mask and trigger mode be told
    // apart.
    void SetUp() override {
        makeBox("trigger", {0, 0, 3}, glm::vec3(1.0f), 0, true);
        makeBox("near", {0, 0, 5});
        makeBox("ignored", {0, 0, 10}, glm::vec3(1.0f), eng::kIgnoreRaycastLayer);
        makeBox("far", {0, 0, 15}, glm::vec3(1.0f), 8);
    }
};

TEST_F(RayRow, RaycastReturnsTheNearestColliderThatTheMaskAndTriggerModeAllow) {
    struct Case {
        std::uint32_t mask;
        TriggerInteraction triggers;
        const char* expected;
        float distance;
    };
    // The last three rows show that mask and trigger mode are separate filters. Clearing layer 0
    // drops both the trigger and "near", even when triggers may be hit, so the next allowed box is
    // at 9.5, or at 14.5 where the default mask also leaves out layer 2.
    const Case cases[] = {
        {eng::kDefaultRaycastLayers, TriggerInteraction::Ignore, "near", 4.5f},
        {eng::kDefaultRaycastLayers, TriggerInteraction::Collide, "trigger", 2.5f},
        {eng::kDefaultRaycastLayers & ~eng::layerBit(0), TriggerInteraction::Ignore, "far", 14.5f},
        {eng::layerBit(2) | eng::layerBit(8), TriggerInteraction::Ignore, "ignored", 9.5f},
        {eng::kAllLayers & ~eng::layerBit(0), TriggerInteraction::Collide, "ignored", 9.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A fresh hit for each case, so that no field can pass on a value left by the case before.
        RaycastHit hit;
        // The direction is 3 long on purpose. Distances must come back in metres, not in multiples
        // of the direction: "near" has to read 4.5, not 1.5.
        ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward * 3.0f, 100.0f, hit, c.mask, c.triggers));
        EXPECT_EQ(nameOf(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // The ray starts at the origin and runs along +Z, so the z of the hit point equals the
        // distance. The normal points back along the ray.
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        ASSERT_NE(hit.collider, nullptr);
        // The reference and the raw pointer must name the same collider. The row has no Rigidbody,
        // so that field stays null.
        EXPECT_EQ(hit.colliderRef.get(), hit.collider);
        EXPECT_EQ(hit.transform, &hit.gameObject->transform());
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    RaycastHit hit;
    // The trigger's face at 2.5 m is within reach, but this call leaves the trigger mode at its
    // default, which skips it.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, kForward, 4.0f, hit)) << "the near box is beyond 4 m";
    EXPECT_FALSE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit, eng::layerBit(5)));
    // A zero direction cannot be normalised; the query has to report a miss rather than work with
    // NaN.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, glm::vec3(0.0f), 100.0f, hit));
}

TEST_F(RayRow, RaycastAllIsSortedAndARayLeavingAColliderDoesNotReportIt) {
    std::vector<RaycastHit> hits;
    // The count is asserted first, so that a failure here stops the test before the names are
    // compared.
    ASSERT_EQ(
        physics.raycastAll({0, 0, 0}, kForward, 100.0f, hits, eng::kAllLayers, TriggerInteraction::Collide),
        4);
    std::vector<std::string> names;
    for (const RaycastHit& h : hits) {
        names.push_back(nameOf(h));
    }
    // The names are compared as delivered, without sorting them here, since the order by distance
    // is part of what raycastAll promises its callers.
    EXPECT_EQ(names, (std::vector<std::string>{"trigger", "near", "ignored", "far"}));

    // From inside the near box the first thing hit is the far one (layer 2 skipped by default).
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 5}, kForward, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "far");
    // Measured from the ray's own start: the face at 14.5 less the origin's 5 gives 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
}

TEST_F(RayRow, RaysFollowAStaticColliderMovedByCodeAndForgetADestroyedOne) {
    GameObject* near = GameObject::find("near");
    ASSERT_NE(near, nullptr);
    near->transform().setPosition({0, 0, 7});
    // Running a frame is one way for a transform change to reach the physics world;
    // syncTransforms, used further down, is the other. Without one of them the ray might still
    // meet the box at its old place.
    engine.runFrame();
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "near");
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // Stretched to 3 m along Z, its near face comes 1 m closer.
    near->transform().setLocalScale({1, 1, 3});
    engine.runFrame();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    // The half depth grows from 0.5 to 1.5 m around the centre at 7, so the face moves from 6.5 to
    // 5.5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);

    // Moved sideways out of the ray, and the change is pushed at once by syncTransforms.
    near->transform().setPosition({3, 0, 7});
    physics.syncTransforms();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    // The box now covers x from 2.5 to 3.5 and leaves the ray at x = 0 free. "ignored" is still in
    // the way but not in the default mask, so "far" is next.
    EXPECT_EQ(nameOf(hit), "far");

    // Counted after "near" has moved, so the drop by one below can come from the destroyed box
    // alone.
    const std::size_t before = physics.objectCount();
    eng::destroy(GameObject::find("far"));
    // eng::destroy is given a frame to take effect, while destroyImmediate below is checked
    // without one.
    engine.runFrame();
    EXPECT_EQ(physics.objectCount(), before - 1);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));

    // The box is put back into the ray's path and destroyed before that move is synced. The
    // pending move must not bring it back or leave a collider behind at either place.
    near->transform().setPosition({0, 0, 5});
    eng::destroyImmediate(near);
    EXPECT_FALSE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
}

TEST_F(RayRow, DisablingAColliderOrItsObjectTakesItOutOfQueries) {
    GameObject* near = GameObject::find("near");
    // No frame runs between the switches in this part: enabling and disabling have to change the
    // very next query.
    near->getComponent<eng::BoxCollider>()->setEnabled(false);
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "far");
    // The component is switched on again before the object is switched off, so the second miss can
    // be due to the inactive object alone.
    near->getComponent<eng::BoxCollider>()->setEnabled(true);
    near->setActive(false);
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "far");
    near->setActive(true);
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    // Reactivating the object restores its collider without any further call.
    EXPECT_EQ(nameOf(hit), "near");

    // A layer change is picked up by the next query of a new frame.
    near->setLayer(eng::kIgnoreRaycastLayer);
    engine.runFrame();
    ASSERT_TRUE(physics.raycast({0, 0, 0}, kForward, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "far");
}

class Terrain : public PhysicsFixture {};

TEST_F(Terrain, HeightfieldAndMeshAreHitOnTheirSurfaces) {
    // A slope rising 0.5 m per metre along X, 9 × 5 samples, 1 m apart, corner at (-2, 1, -2).
    std::vector<float> heights;
    // Samples are stored row by row with x running fastest: sample (x, z) is at index z * 9 + x.
    // With 1 m spacing from the corner, the grid covers x from -2 to 6 and z from -2 to 2, and the
    // surface rises from y = 1 to y = 5.
    for (int z = 0; z < 5; ++z) {
        for (int x = 0; x < 9; ++x) {
            heights.push_back(0.5f * static_cast<float>(x));
        }
    }
    GameObject* ground = GameObject::create("ground");
    ground->addComponent<eng::HeightfieldCollider>(9, 5, heights, 1.0f, glm::vec3(-2.0f, 1.0f, -2.0f));

    // A 4 × 4 m square mesh at local y = 0, scaled ×2 and lifted to y = 10, far from the slope.
    eng::TriangleSoup square;
    // Wound so that the cross product of the first two edges points to +Y, which makes the upper
    // side the front.
    square.vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    square.indices = {0, 1, 2, 0, 2, 3};
    GameObject* roof = GameObject::create("roof");
    roof->transform().setPosition({20, 10, 0});
    roof->transform().setLocalScale(glm::vec3(2.0f));
    roof->addComponent<eng::MeshCollider>(square);

    RaycastHit hit;
    // Sample x index 3.5 → height 1.75, plus the origin's 1 m.
    ASSERT_TRUE(physics.raycast({1.5f, 20, 0.3f}, kDown, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "ground");
    EXPECT_NEAR(hit.point.y, 2.75f, 1e-3f);
    // A surface rising 0.5 per metre along X has the unnormalised normal (-0.5, 1, 0). The dot
    // product tolerates a small angle between this and the reported one.
    const glm::vec3 slopeNormal = glm::normalize(glm::vec3(-0.5f, 1.0f, 0.0f));
    EXPECT_GT(glm::dot(hit.normal, slopeNormal), 0.999f);
    // Beyond the grid there is nothing.
    EXPECT_FALSE(physics.raycast({7.5f, 20, 0.0f}, kDown, 100.0f, hit));

    // Scaled by two, the square covers x from 18 to 22 and z from -2 to 2. This ray falls 10 cm
    // inside a corner and the last ray of the test 10 cm outside an edge. Unscaled, the square
    // would end at x = 21 and this ray would miss.
    ASSERT_TRUE(physics.raycast({21.9f, 30, -1.9f}, kDown, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "roof");
    EXPECT_NEAR(hit.point.y, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // From below the normal faces the ray too; outside the scaled square there is no hit.
    ASSERT_TRUE(physics.raycast({20, 0, 0}, -kDown, 100.0f, hit, eng::kDefaultRaycastLayers));
    EXPECT_EQ(nameOf(hit), "roof");
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
    EXPECT_FALSE(physics.raycast({22.1f, 30, 0}, kDown, 100.0f, hit));
}

TEST_F(Terrain, BadTerrainDataIsLoggedAndLeftOut) {
    GameObject* go = GameObject::create("broken");
    // A 3 × 3 grid needs nine heights and gets five.
    auto* field = go->addComponent<eng::HeightfieldCollider>(3, 3, std::vector<float>(5, 0.0f), 1.0f);
    // The soup has one vertex, so index 7 points past its end.
    auto* mesh = go->addComponent<eng::MeshCollider>(eng::TriangleSoup{{{0, 0, 0}}, {0, 0, 7}});
    // Bad data must not throw or add a partial shape. The component stays on its object, outside
    // the physics world, and the log names both the component type and the object.
    EXPECT_FALSE(field->inPhysicsWorld());
    EXPECT_FALSE(mesh->inPhysicsWorld());
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "HeightfieldCollider on broken (GameObject)"));
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "MeshCollider on broken (GameObject)"));
    EXPECT_EQ(physics.objectCount(), 0u);

    // Valid data set later brings the same component into the world, with no need to add it again.
    field->setHeights(3, 3, std::vector<float>(9, 0.0f), 1.0f);
    EXPECT_TRUE(field->inPhysicsWorld());
    EXPECT_TRUE(physics.raycast({1, 5, 1}, kDown));
}

// Bumpy ground, turned, stretched and moved, so that every mapping between world and grid is exercised.
class BumpyGround : public PhysicsFixture {
protected:
    // The grid spans 16 cells of 1.5 m, so 24 m, centred on the object. The vertical scale raises
    // the bumps from at most 1.5 m to 2.25 m, so around the object's y of -2 the surface stays
    // between -4.25 and 0.25, below the 6 m at which the rays of the first test start.
    void SetUp() override {
        std::vector<float> heights;
        for (int z = 0; z < 17; ++z) {
            for (int x = 0; x < 17; ++x) {
                heights.push_back(1.5f * std::sin(0.9f * static_cast<float>(x)) *
                                  std::cos(0.7f * static_cast<float>(z)));
            }
        }
        ground = GameObject::create("ground");
        ground->transform().setPosition({3, -2, 1});
        ground->transform().setEulerAngles({0, 20, 0});
        ground->transform().setLocalScale({1.0f, 1.5f, 1.0f});
        ground->addComponent<eng::HeightfieldCollider>(17, 17, heights, 1.5f,
                                                       glm::vec3(-12.0f, 0.0f, -12.0f));
    }
    GameObject* ground = nullptr;
    // The seed is fixed and the fixture is built anew for each test, so the random numbers do not
    // depend on which tests ran before.
    std::mt19937 rng{5};
    // Reaches past the ground's half width of 12 m, so that some rays can miss and the misses are
    // compared too.
    std::uniform_real_distribution<float> across{-14.0f, 14.0f};
};

TEST_F(BumpyGround, HeightfieldRaysAgreeWithAMeshOfItsStaticGeometry) {
    eng::TriangleSoup soup;
    // The soup is in world space: it goes onto an object left at the origin, unturned and
    // unscaled, and still has to coincide with the ground.
    physics.collectStaticGeometry(eng::layerBit(0), soup);
    // 17 samples a side make 16 cells a side, and each cell is two triangles.
    ASSERT_EQ(soup.triangleCount(), 16u * 16u * 2u);
    GameObject* copy = GameObject::create("copy");
    // Field and copy lie in the same place, so the layer is what lets each ray ask for one of
    // them.
    copy->setLayer(9);
    copy->addComponent<eng::MeshCollider>(soup);

    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const glm::vec3 origin(across(rng), 6.0f, across(rng));
        // The y part stays between -1.7 and -0.3, so the rays go down at varied slants. They are
        // not normalised, and both queries must treat their length alike.
        const glm::vec3 direction(0.1f * across(rng), -1.0f - 0.05f * across(rng), 0.1f * across(rng));
        RaycastHit onField;
        RaycastHit onMesh;
        const bool fieldHit = physics.raycast(origin, direction, 40.0f, onField, eng::layerBit(0));
        const bool meshHit = physics.raycast(origin, direction, 40.0f, onMesh, eng::layerBit(9));
        ASSERT_EQ(fieldHit, meshHit) << "ray " << i;
        if (fieldHit) {
            ++hits;
            EXPECT_EQ(nameOf(onField), "ground");
            EXPECT_NEAR(onField.distance, onMesh.distance, 2e-3f) << "ray " << i;
            EXPECT_GT(glm::dot(onField.normal, onMesh.normal), 0.999f) << "ray " << i;
            // Just the sign counts here, so the unnormalised direction will do: the normal must
            // face the ray.
            EXPECT_LT(glm::dot(onField.normal, direction), 0.0f);
        }
    }
    // Guards against a test that passes because nearly all of the rays missed both shapes.
    EXPECT_GT(hits, 100);
}

// Checks boxCast against a slow march with checkBox, which finds the first touch without any
// sweeping.
TEST_F(BumpyGround, BoxSweepsStopWhereTheBoxFirstTouchesTheGround) {
    const glm::vec3 half(0.3f, 0.6f, 0.3f);
    // glm::quat takes w first, so this is the identity rotation.
    const glm::quat upright(1, 0, 0, 0);
    int hits = 0;
    for (int i = 0; i < 12; ++i) {
        const glm::vec3 start(0.5f * across(rng), 0.0f, 0.5f * across(rng));
        RaycastHit below;
        ASSERT_TRUE(physics.raycast(start + glm::vec3(0, 20, 0), kDown, 40.0f, below));
        // The box reaches 0.6 m down, which leaves 0.8 m between its underside and the ground
        // straight below its centre. The check after this makes sure that no neighbouring bump is
        // touched at the start, since a sweep skips what it starts in.
        const glm::vec3 origin = below.point + glm::vec3(0, 1.4f, 0);
        ASSERT_FALSE(physics.checkBox(origin, half)) << "sweep " << i << " starts clear of the ground";
        // Twelve steps of half a radian turn the sweep from 0 to 5.5 rad, most of a full circle.
        // The slight downward slope brings the box towards the ground.
        const float yaw = 0.5f * static_cast<float>(i);
        const glm::vec3 direction(std::sin(yaw), -0.15f, std::cos(yaw));
        // The first place, in 2 cm steps, where the box overlaps something.
        float expected = -1.0f;
        // The march moves along the normalised direction so that t is in metres like hit.distance.
        // If nothing overlaps within 12 m, expected stays -1 and the sweep has to miss as well.
        for (float t = 0.0f; t < 12.0f; t += 0.02f) {
            if (physics.checkBox(origin + glm::normalize(direction) * t, half)) {
                expected = t;
                break;
            }
        }
        RaycastHit hit;
        const bool found = physics.boxCast({.center = origin,
                                            .halfExtents = half,
                                            .orientation = upright,
                                            .direction = direction,
                                            .maxDistance = 12.0f},
                                           hit);
        ASSERT_EQ(found, expected >= 0.0f) << "sweep " << i;
        if (found) {
            ++hits;
            // The true touch lies at most one 2 cm step before the marched one; the remaining
            // centimetre is the cast's own tolerance.
            EXPECT_NEAR(hit.distance, expected, 0.03f) << "sweep " << i;
        }
    }
    EXPECT_GT(hits, 6);
}

class Sweeps : public PhysicsFixture {};

// Long sweeps are cast in segments; a first touch just past a joint must not be lost. These are sweeps
// over rolling 400 m terrain where that once happened, with where the box first touches the ground.
TEST_F(Sweeps, LongBoxSweepsFindTheFirstTouchWhereverItFalls) {
    // Two waves of different length, at most 8 m up or down in total, give slopes that a level
    // sweep runs into at varied distances.
    const auto terrain = [](float x, float z) {
        return 6.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 2.0f * std::sin((x + z) * 0.09f);
    };
    // 201 samples at 2 m span 400 m. Sample (x, z) is taken at world (2x - 200, 2z - 200), which
    // matches the corner passed to the collider, so the field is centred on the origin.
    std::vector<float> heights;
    for (int z = 0; z < 201; ++z) {
        for (int x = 0; x < 201; ++x) {
            heights.push_back(
                terrain(2.0f * static_cast<float>(x) - 200.0f, 2.0f * static_cast<float>(z) - 200.0f));
        }
    }
    GameObject::create("terrain")->addComponent<eng::HeightfieldCollider>(201, 201, heights, 2.0f,
                                                                          glm::vec3(-200.0f, 0.0f, -200.0f));
    struct Case {
        glm::vec3 origin;
        float yaw;
        float firstTouch;
    };
    // The starts and angles are hexadecimal floats so that the exact bits are kept. Rounded
    // decimals would move the path slightly, and with it the place of the touch relative to a
    // joint.
    const Case cases[] = {
        {{-0x1.062ff8p+5f, 0x1.8d1a06p+2f, -0x1.55b12ep+7f}, 0x1.753bc6p-2f, 6.055f},
        {{0x1.086d9p+4f, 0x1.df3b26p+1f, -0x1.2db63p+6f}, 0x1.573df6p+0f, 6.400f},
        {{-0x1.4c5108p+7f, 0x1.146108p+0f, -0x1.1e06e8p+6f}, 0x1.66d088p+2f, 12.730f},
        {{0x1.9b02ap+6f, 0x1.08bfd4p+2f, -0x1.53749p+6f}, 0x1.769a22p+2f, 9.185f},
        {{0x1.bc1098p+6f, 0x1.bef1e4p+0f, -0x1.0037a4p+6f}, 0x1.6b2764p+1f, 19.090f},
        {{-0x1.411732p+7f, 0x1.1ab53ep+2f, 0x1.06cacp+5f}, 0x1.5312d8p+2f, 16.015f},
        {{-0x1.11c886p+6f, -0x1.5a515cp+1f, 0x1.31546p+3f}, 0x1.1d2272p+1f, 15.550f},
        {{0x1.e88948p+6f, 0x1.d57c6p-3f, 0x1.6110c8p+7f}, 0x1.e84748p+0f, 9.185f},
    };
    const glm::vec3 half(0.4f, 0.9f, 0.4f);
    const glm::quat upright(1, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstTouch);
        // Sine and cosine of one angle give a level direction of unit length, so stepping back by
        // a number of metres adds just that number to the distance.
        const glm::vec3 direction(std::sin(c.yaw), 0.0f, std::cos(c.yaw));
        // The same path started at two places, so that the joints fall at different points along it.
        for (const float back : {0.0f, 0.37f}) {
            RaycastHit hit;
            // The range grows by the same amount as the start moves back, so both sweeps end at
            // the same point. For the first case the expected raw distances are 6.055 and 6.425.
            ASSERT_TRUE(physics.boxCast({.center = c.origin - direction * back,
                                         .halfExtents = half,
                                         .orientation = upright,
                                         .direction = direction,
                                         .maxDistance = 30.0f + back},
                                        hit));
            EXPECT_NEAR(hit.distance - back, c.firstTouch, 0.01f) << "started " << back << " m back";
        }
    }
}

// The cast box starts within "start", which reaches 1.5 m out, so this box must not be reported in
// any of the sweeps below.
TEST_F(Sweeps, BoxCastFindsTheFirstObstacleAndSkipsWhatItStartsIn) {
    makeBox("start", {0, 0, 0}, glm::vec3(3.0f));
    makeBox("wall", {0, 0, 5});
    makeBox("back", {0, 0, 10}, glm::vec3(1.0f), 8);
    makeBox("aside", {2.0f, 0, 3});

    RaycastHit hit;
    const glm::quat upright(1, 0, 0, 0);
    ASSERT_TRUE(physics.boxCast({.orientation = upright, .direction = kForward, .maxDistance = 100.0f}, hit));
    EXPECT_EQ(nameOf(hit), "wall");
    // Distance is how far the centre travels: the wall's face at 4.5 less the cast box's half
    // depth of 0.5. The contact point itself is on the face.
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    ASSERT_TRUE(physics.boxCast(
        {.orientation = upright, .direction = kForward, .maxDistance = 100.0f, .layerMask = eng::layerBit(8)},
        hit));
    EXPECT_EQ(nameOf(hit), "back");
    // With the wall's layer masked out, the face at 9.5 less 0.5 leaves 9.
    EXPECT_NEAR(hit.distance, 9.0f, 0.01f);

    // A box 3.2 m wide clips the one standing aside (its near face at x = 1.5); turned 90° about Y the
    // same box is only 1 m wide and passes it.
    const glm::vec3 wide(1.6f, 0.5f, 0.5f);
    ASSERT_TRUE(physics.boxCast(
        {.halfExtents = wide, .orientation = upright, .direction = kForward, .maxDistance = 100.0f}, hit));
    EXPECT_EQ(nameOf(hit), "aside");
    // The face of "aside" is at z = 2.5, and the cast box is still 0.5 m deep from its centre.
    EXPECT_NEAR(hit.distance, 2.0f, 0.01f);
    const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    ASSERT_TRUE(physics.boxCast(
        {.halfExtents = wide, .orientation = turned, .direction = kForward, .maxDistance = 100.0f}, hit));
    EXPECT_EQ(nameOf(hit), "wall");
    // Turned, the long half extent points along Z, so the wall is met at 4.5 - 1.6 = 2.9.
    EXPECT_NEAR(hit.distance, 2.9f, 0.01f);

    // Contact would come at 4.0, just past this range.
    EXPECT_FALSE(physics.boxCast({.orientation = upright, .direction = kForward, .maxDistance = 3.9f}, hit));
    ASSERT_TRUE(physics.sphereCast({0, 0, 0}, 0.5f, kForward, 100.0f, hit));
    EXPECT_EQ(nameOf(hit), "wall");
    // A sphere meets a flat face head on after the same travel as a box whose half depth equals
    // its radius.
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
}

class Overlaps : public PhysicsFixture {};

TEST_F(Overlaps, FindExactlyTheOverlappingColliders) {
    // The first probe reaches from -1 to 1 on all axes. Both side shapes enter it by 0.1 m and the
    // two above and below by 0.3 m.
    makeBox("inside", {0, 0, 0});
    makeBox("edge", {1.4f, 0, 0});    // reaches x = 0.9, inside the probe
    makeBox("outside", {2.2f, 0, 0}); // starts at x = 1.7
    makeBox("trigger", {0, 1.2f, 0}, glm::vec3(1.0f), 0, true);
    makeBox("dead", {0, -1.2f, 0}, glm::vec3(1.0f), eng::kIgnoreRaycastLayer);
    GameObject* ball = GameObject::create("ball");
    ball->transform().setPosition({-1.4f, 0, 0});
    ball->addComponent<eng::SphereCollider>(0.5f);

    // Sorted, because the order of overlap results is not under test. Names are not made unique,
    // so a collider reported twice would fail the comparison.
    const auto names = [](const std::vector<eng::Collider*>& found) {
        std::vector<std::string> out;
        for (eng::Collider* c : found) {
            out.push_back(c->gameObject().name());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    std::vector<eng::Collider*> found;
    const glm::quat upright(1, 0, 0, 0);
    physics.overlapBox({0, 0, 0}, glm::vec3(1.0f), upright, found);
    // "dead" is found although it is on the layer that ray casts skip: overlaps start from a wider
    // default mask.
    EXPECT_EQ(names(found), (std::vector<std::string>{"ball", "dead", "edge", "inside"}));
    physics.overlapBox({0, 0, 0}, glm::vec3(1.0f), upright, found, eng::kAllLayers,
                       TriggerInteraction::Collide);
    // The same vector is reused without clearing it. The query must replace its contents, or the
    // earlier four names would appear twice.
    EXPECT_EQ(names(found), (std::vector<std::string>{"ball", "dead", "edge", "inside", "trigger"}));
    EXPECT_EQ(names(physics.overlapBox({0, 0, 0}, glm::vec3(1.0f), upright, eng::kDefaultRaycastLayers)),
              (std::vector<std::string>{"ball", "edge", "inside"}));

    // A thin rod along X through "outside" also reaches "edge"; turned onto Z it touches "outside" only.
    const glm::vec3 rod(1.5f, 0.05f, 0.05f);
    // The rod covers x from 0.7 to 3.7 and so passes through "edge", which ends at 1.9. Turned, it
    // is 0.1 m wide around x = 2.2, clear of that end.
    physics.overlapBox({2.2f, 0, 0}, rod, upright, found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"edge", "outside"}));
    physics.overlapBox({2.2f, 0, 0}, rod, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)), found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"outside"}));

    EXPECT_TRUE(physics.checkBox({2.2f, 0, 0}, glm::vec3(0.1f)));
    // This box begins at x = 2.8, just past the end of "outside" at 2.7.
    EXPECT_FALSE(physics.checkBox({3.0f, 0, 0}, glm::vec3(0.2f)));
    EXPECT_FALSE(physics.checkBox({0, 1.2f, 0}, glm::vec3(0.1f))) << "triggers are ignored by default";

    // Ball and probe both have radius 0.5, so they meet while their centres are less than 1 m
    // apart: 0.9 overlaps, 1.1 does not.
    physics.overlapSphere({-1.4f, 0, 0.9f}, 0.5f, found);
    EXPECT_EQ(names(found), (std::vector<std::string>{"ball"}));
    EXPECT_FALSE(physics.checkSphere({-1.4f, 0, 1.1f}, 0.5f));
}

} // namespace

// Transform conventions: +Z forward, +X right, +Y up; Euler degrees applied Z, X, Y.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

namespace {

using eng::GameObject;

// The fixture has the same name as the engine's type, so the tests must write eng::Transform to
// reach that one.
class Transform : public ::testing::Test, protected test_support::BareEngine<> {};

void expectNear(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(Transform, AxesAndEulerConventions) {
    eng::Transform& t = GameObject::create("t")->transform();
    expectNear(t.forward(), {0, 0, 1});
    t.setEulerAngles({0, 90, 0});
    expectNear(t.forward(), {1, 0, 0}); // yaw to the right
    t.setEulerAngles({90, 0, 0});
    expectNear(t.forward(), {0, -1, 0}); // positive pitch looks down
    const struct {
        glm::vec3 euler;
    } cases[] = {{{10, 20, 30}}, {{350, 200, 5}}, {{0, 359.5f, 0}}, {{45, 0, 270}}};
    for (const auto& c : cases) {
        t.setEulerAngles(c.euler);
        expectNear(t.eulerAngles(), c.euler, 1e-2f);
    }
}

TEST_F(Transform, HierarchyKeepsWorldPlacementOnReparent) {
    GameObject* parent = GameObject::create("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    GameObject* child = GameObject::create("c");
    child->transform().setPosition({10, 0, 4});
    child->transform().setParent(&parent->transform(), true);
    expectNear(child->transform().position(), {10, 0, 4});
    // The child is 4 along world +Z from its parent. The parent's yaw of 90 turns its own +X to
    // world -Z, so the offset is -4 on local X, and the scale of 2 makes it -2.
    expectNear(child->transform().localPosition(), {-2, 0, 0});
    EXPECT_EQ(parent->transform().child(0), &child->transform());
    EXPECT_EQ(parent->transform().find("c"), &child->transform());

    const std::uint32_t stamp = child->transform().changeStamp();
    parent->transform().translate({0, 1, 0}, eng::Space::World);
    EXPECT_NE(child->transform().changeStamp(), stamp) << "a parent's move is the child's move";
    expectNear(child->transform().position(), {10, 1, 4});

    child->transform().setParent(nullptr, false);
    expectNear(child->transform().position(), {-2, 0, 0}); // without keepWorld the local values stay
}

TEST_F(Transform, LookAtAndRotate) {
    eng::Transform& t = GameObject::create("t")->transform();
    t.setPosition({1, 1, 1});
    // The target is 10 straight behind along Z, so the direction becomes -Z with up unchanged.
    t.lookAt(glm::vec3(1, 1, -9));
    expectNear(t.forward(), {0, 0, -1});
    expectNear(t.up(), {0, 1, 0});
    t.rotate({0, 90, 0}, eng::Space::Self);
    // The same yaw that takes +Z to +X takes -Z to -X.
    expectNear(t.forward(), {-1, 0, 0});
    // Two units forward from (1, 1, 1) along -X gives (-1, 1, 1); the inverse must lead back.
    expectNear(t.transformPoint({0, 0, 2}), {-1, 1, 1});
    expectNear(t.inverseTransformPoint({-1, 1, 1}), {0, 0, 2});
}

} // namespace

/*
 * Builds small scenes in a test engine and checks where the path, cart and camera components end
 * up after a counted number of frames. Paths are queried directly, while carts and the camera
 * brain are judged by the transforms they write. Because a frame lasts 1/60 s, the expected places
 * come from speed times time. The last test joins all the parts: a path moves a cart, the cart
 * carries a virtual camera, and the brain copies that camera's place to the main camera in the
 * same frame.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "platform/camera_rig.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

constexpr float kEps = 1e-3f;

// Compares each axis on its own, so a failure names the component that is off. The tolerance
// applies per axis, not to the distance between the points.
void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Inheriting the test engine gives every test its own running engine as the member `engine`, which
// must exist before the helpers below can create objects.
class CameraRig : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // The returned pointer is not owned by the test; the component belongs to its game object.
    // With no parent the control points are also world positions, as the new object is not moved.
    eng::SmoothPath* makePath(std::vector<glm::vec3> points, eng::Transform* parent = nullptr) {
        auto* path = eng::GameObject::create("Path", parent)->addComponent<eng::SmoothPath>();
        path->setPoints(std::move(points));
        return path;
    }
    eng::VirtualCamera* makeVirtualCamera(const char* name, const glm::vec3& at, int priority, float fov) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->transform().setPosition(at);
        auto* cam = go->addComponent<eng::VirtualCamera>();
        cam->priority = priority;
        cam->fieldOfView = fov;
        return cam;
    }
};

TEST_F(CameraRig, PathLengthAndPointsFollowTheCurve) {
    eng::SmoothPath* line = makePath({{0, 0, 0}, {0, 0, 12}});
    EXPECT_NEAR(line->length(), 12.0f, kEps);
    expectNear(line->positionAt(3.0f), {0, 0, 3});
    expectNear(line->tangentAt(6.0f), {0, 0, 1});
    expectNear(line->positionAt(-1.0f), {0, 0, 0}); // clamped to the ends
    expectNear(line->positionAt(99.0f), {0, 0, 12});

    // A bend passes through every control point; the curve is at least as long as the polyline.
    eng::SmoothPath* bend = makePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    EXPECT_GE(bend->length(), 20.0f);
    // The two straight legs add up to 20, and the upper bound of 24 allows for the rounding of the
    // corner without letting the curve swing far out.
    EXPECT_LT(bend->length(), 24.0f);
    expectNear(bend->positionAt(bend->length()), {10, 0, 10});
    float nearest = 1e9f;
    // The corner's distance along the curve is not known in advance, so the test walks the whole
    // length in steps of 0.01. Some sample then lies within about 0.005 of the corner, well inside
    // the 0.02 allowed.
    for (float d = 0.0f; d <= bend->length(); d += 0.01f) {
        nearest = std::min(nearest, glm::distance(bend->positionAt(d), glm::vec3(10, 0, 0)));
    }
    EXPECT_LT(nearest, 0.02f);

    // Control points are local: a path under a moved parent moves with it; editing points re-measures.
    eng::GameObject* carrier = eng::GameObject::create("Carrier");
    eng::SmoothPath* carried = makePath({{0, 0, 0}, {0, 0, 4}}, &carrier->transform());
    // The parent moves after the points were set, so a path that stored world positions at that
    // time would fail here: local (0, 0, 4) plus (5, 1, 0) gives (5, 1, 4).
    carrier->transform().setPosition({5, 1, 0});
    expectNear(carried->positionAt(4.0f), {5, 1, 4});
    // A 3-4-5 triangle: the new length must be 5, while a length remembered from the old points
    // would still be 4.
    carried->setPoints({{0, 0, 0}, {0, 3, 4}});
    EXPECT_NEAR(carried->length(), 5.0f, kEps);
}

TEST_F(CameraRig, CartRunsAlongItsPathAndStopsAtTheEnd) {
    eng::SmoothPath* path = makePath({{0, 0, 0}, {0, 0, 12}});
    auto* cart = eng::GameObject::create("Cart")->addComponent<eng::DollyCart>();
    cart->path = path;
    cart->speed = 6.0f;
    engine.runFrames(60);
    EXPECT_NEAR(cart->position, 6.0f, kEps);
    expectNear(cart->transform().position(), {0, 0, 6});
    expectNear(cart->transform().forward(), {0, 0, 1});
    EXPECT_FALSE(cart->atEnd());
    // Another 1.5 s at speed 6 would take the cart to 15, past the end of the path, so the
    // position must stop at exactly 12.
    engine.runFrames(90);
    EXPECT_NEAR(cart->position, 12.0f, kEps);
    EXPECT_TRUE(cart->atEnd());
}

TEST_F(CameraRig, BrainShowsTheHighestLiveVirtualCameraElseKeepsItsOwnView) {
    eng::GameObject* main = eng::GameObject::create("Main");
    auto* camera = main->addComponent<eng::Camera>();
    camera->setFieldOfView(60.0f);
    auto* brain = main->addComponent<eng::CameraBrain>();
    main->transform().setPosition({1, 2, 3});

    // With no virtual camera in the scene, the brain must leave the transform alone rather than
    // reset it.
    engine.runFrame();
    expectNear(main->transform().position(), {1, 2, 3});
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);

    // The lower priority is created first and the two differ in place and field of view, so each
    // check below shows which one was picked.
    eng::VirtualCamera* low = makeVirtualCamera("Low", {10, 0, 0}, 5, 30.0f);
    eng::VirtualCamera* high = makeVirtualCamera("High", {0, 10, 0}, 20, 40.0f);
    eng::GameObject* target = eng::GameObject::create("Target");
    target->transform().setPosition({0, 10, 10});
    high->lookAt = &target->transform();
    engine.runFrame();
    EXPECT_EQ(brain->activeVirtualCamera(), high);
    expectNear(main->transform().position(), {0, 10, 0});
    expectNear(main->transform().forward(), {0, 0, 1}); // looking at the target
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);

    high->gameObject().setActive(false);
    engine.runFrame();
    EXPECT_EQ(brain->activeVirtualCamera(), low);
    expectNear(main->transform().position(), {10, 0, 0});
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 30.0f);

    // One frame runs after the destruction before the main camera is moved by hand. The next frame
    // must then keep (7, 7, 7), which proves the brain neither holds on to the lost camera nor
    // restores an earlier view.
    eng::destroy(&low->gameObject());
    engine.runFrame();
    main->transform().setPosition({7, 7, 7});
    engine.runFrame();
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    expectNear(main->transform().position(), {7, 7, 7});
}

TEST_F(CameraRig, CameraOnACartIsShownWhereTheCartIsThisFrame) {
    // The brain is made before the cart, so its late update runs first; it must still not show the
    // cart's place of the frame before.
    eng::GameObject* main = eng::GameObject::create("Main");
    main->addComponent<eng::Camera>();
    main->addComponent<eng::CameraBrain>();
    eng::SmoothPath* path = makePath({{0, 0, 0}, {0, 0, 10}});
    eng::GameObject* cartObject = eng::GameObject::create("Cart");
    auto* cart = cartObject->addComponent<eng::DollyCart>();
    cart->path = path;
    cart->speed = 6.0f;
    eng::GameObject::create("Cam", &cartObject->transform())->addComponent<eng::VirtualCamera>();
    cartObject->transform().child(0)->setLocalPosition({0, 1, 0});
    engine.runFrames(30);
    // Thirty frames at speed 6 put the cart at z = 3, and the camera's local offset adds 1 in y. A
    // view one frame late would show z = 2.9, far outside the tolerance.
    expectNear(main->transform().position(), {0, 1, 3});
}

} // namespace

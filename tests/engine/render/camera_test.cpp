/*
 * Checks how a camera converts between world points, screen points and rays, which camera counts
 * as the main one, and how field of view and draw distance are limited. The fixture sets the
 * screen to 1280 by 720 before each test, so expected pixels can be written as plain numbers, with
 * (640, 360) the middle. In a screen point y grows upward and z is the distance in front of the
 * camera, negative behind it.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

class CameraMaths : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    void SetUp() override { Camera::setScreenSize({1280, 720}); }
};

TEST_F(CameraMaths, ScreenPointsAndRaysRoundTrip) {
    GameObject* go = GameObject::create("Cam");
    go->transform().setPosition({1.0f, 2.0f, 3.0f});
    go->transform().setEulerAngles({20.0f, 35.0f, 0.0f});
    Camera* cam = go->addComponent<Camera>();
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        cam->orthographic = ortho;
        const glm::vec3 centre =
            cam->worldToScreenPoint(go->transform().position() + go->transform().forward() * 10.0f);
        EXPECT_NEAR(centre.x, 640.0f, 1e-2f);
        EXPECT_NEAR(centre.y, 360.0f, 1e-2f);
        EXPECT_NEAR(centre.z, 10.0f, 1e-3f);

        const glm::vec3 world{4.0f, 1.0f, 15.0f};
        const glm::vec3 screen = cam->worldToScreenPoint(world);
        const ScreenRay ray = cam->screenPointToRay({screen.x, screen.y});
        // Measured from the ray's own origin rather than from the camera, because parallel rays in
        // an orthographic view start at different points.
        const glm::vec3 toWorld = world - ray.origin;
        // The cross product vanishes for parallel directions but also for opposite ones, so the
        // dot product below rules out a ray that points away.
        EXPECT_NEAR(glm::length(glm::cross(ray.direction, glm::normalize(toWorld))), 0.0f, 1e-3f)
            << "the ray through the pixel passes the point";
        EXPECT_GT(glm::dot(ray.direction, toWorld), 0.0f);
        const glm::vec3 back = cam->screenToWorldPoint(screen);
        EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f);
    }
}

TEST_F(CameraMaths, RightOfScreenIsPlusXAndUpIsPlusY) {
    Camera* cam = GameObject::create("Cam")->addComponent<Camera>();
    EXPECT_GT(cam->worldToScreenPoint({1.0f, 0.0f, 10.0f}).x, 640.0f);
    EXPECT_GT(cam->worldToScreenPoint({0.0f, 1.0f, 10.0f}).y, 360.0f);
    EXPECT_LT(cam->worldToScreenPoint({0.0f, 0.0f, -10.0f}).z, 0.0f) << "behind the camera";
    // The right half of the screen starts at 640 and is 640 wide, so its middle lies at 640 + 320
    // = 960.
    cam->viewportRect = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_NEAR(cam->worldToScreenPoint({0.0f, 0.0f, 10.0f}).x, 960.0f, 1e-2f);
}

TEST_F(CameraMaths, MainCameraPrefersTheTagThenTheFirstEnabledOnScreen) {
    EXPECT_EQ(Camera::main(), nullptr);
    // A minimap's camera made first, drawing into a texture: the rain, the torch and the labels that
    // follow the main camera used to ride with it high over the map.
    Camera* minimap = GameObject::create("Map")->addComponent<Camera>();
    minimap->targetTexture = RenderTexture::create(64, 64);
    EXPECT_EQ(Camera::main(), minimap) << "the only camera, all the same";
    Camera* first = GameObject::create("A")->addComponent<Camera>();
    Camera* tagged = GameObject::create("B")->addComponent<Camera>();
    // The older minimap is passed over because it draws into a texture, and the untagged cameras
    // then rank by age.
    EXPECT_EQ(Camera::main(), first);
    tagged->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(), minimap);
    minimap->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraMaths, FieldOfViewIsClampedAndDrawDistanceFollowsQuality) {
    Camera* cam = GameObject::create("Cam")->addComponent<Camera>();
    cam->setFieldOfView(500.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 179.0f);
    cam->setFieldOfView(-3.0f);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 1.0f);
    cam->farClip = 5000.0f;
    QualitySettings::setLevel(0);
    // The camera's own far plane of 5000 gives way to the draw distance of the quality level.
    EXPECT_FLOAT_EQ(cam->effectiveFarClip(), QualitySettings::current().drawDistance);
    QualitySettings::setLevel(99);
    EXPECT_EQ(QualitySettings::level(), static_cast<int>(QualitySettings::names().size()) - 1);
    // The level is shared by the whole process, so it is put back before other tests run.
    QualitySettings::setLevel(QualitySettings::kDefaultLevel);
    EXPECT_GE(QualitySettings::names().size(), 3u);
}

} // namespace
} // namespace eng

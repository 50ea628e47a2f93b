// The per-frame scenery drivers: spinner, water drift, and the sky-and-light driver.
#include "dressing/day_night.h"
#include "dressing/rotation.h"
#include "dressing/water_motion.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

// A quaternion and its negative stand for the same rotation, so the sign of the dot product is
// dropped. The cap at 1 keeps a rounding excess out of acos, which would return NaN.
float angleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(Rotation, TurnsSixtyDegreesInSixtyFramesWhateverTheFrameRate) {
    // The speed is in degrees per frame and is not scaled by the frame time, so 60 frames at speed
    // 1 give 60 degrees whether they last 2 s or under half a second.
    for (double step : {1.0 / 30.0, 1.0 / 60.0, 1.0 / 144.0}) {
        test_support::TestEngine<> world(step);
        eng::GameObject* fan = eng::GameObject::create("Fan");
        auto* spin = fan->addComponent<game::Rotation>();
        spin->y = true;
        spin->speed = 1.0f;
        world.engine.runFrames(60);
        EXPECT_NEAR(fan->transform().eulerAngles().y, 60.0f, 1e-2f) << "step " << step;
        EXPECT_NEAR(fan->transform().eulerAngles().x, 0.0f, 1e-3f);
    }
}

TEST(Rotation, TurnsAboutItsOwnAxesInTheOrderXYZ) {
    test_support::TestEngine<> world;
    eng::GameObject* sign = eng::GameObject::create("Sign");
    // The tilted start tells own axes from world axes. From an unturned start, applying the turn
    // on either side of the starting rotation would give the same result.
    sign->transform().setEulerAngles({0.0f, 0.0f, 30.0f});
    const glm::quat start = sign->transform().rotation();
    auto* spin = sign->addComponent<game::Rotation>();
    spin->x = spin->y = spin->z = true;
    spin->speed = 90.0f;
    world.engine.runFrame();
    const glm::vec3 xAxis(1, 0, 0), yAxis(0, 1, 0), zAxis(0, 0, 1);
    const float r = glm::radians(90.0f);
    // Multiplying on the right turns about the object's own, already turned axes: x first, then y
    // about the new y axis, then z.
    const glm::quat expected =
        start * glm::angleAxis(r, xAxis) * glm::angleAxis(r, yAxis) * glm::angleAxis(r, zAxis);
    const glm::quat reversed =
        start * glm::angleAxis(r, zAxis) * glm::angleAxis(r, yAxis) * glm::angleAxis(r, xAxis);
    // Checks the test itself: if the two orders ended close together, the comparison below could
    // not tell which one was used.
    ASSERT_GT(angleBetween(expected, reversed), 10.0f) << "the order shows";
    EXPECT_LT(angleBetween(sign->transform().rotation(), expected), 0.05f);
}

class WaterMotion : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // A step other than one second exposes any scaling by time: ten frames at 0.01 must add 0.1,
    // where a speed per second would add only about 0.003.
    WaterMotion() : TestEngine(1.0 / 30.0) {}
};

TEST_F(WaterMotion, AddsItsSpeedToBothOffsetsEveryFrame) {
    auto water = eng::Material::create(eng::ShaderKind::Water);
    water->setMainTextureOffset({0.5f, 0.0f});
    eng::GameObject* pond = eng::GameObject::create("Pond");
    pond->addComponent<eng::MeshRenderer>(eng::makePlane(4.0f, 4.0f, 1), water);
    pond->addComponent<game::WaterMotion>()->motionSpeed = 0.01f;
    eng::GameObject::create("Dry")->addComponent<game::WaterMotion>(); // no renderer: does nothing
    engine.runFrames(10);
    EXPECT_NEAR(water->mainTextureOffset().x, 0.6f, 1e-5f);
    EXPECT_NEAR(water->mainTextureOffset().y, 0.1f, 1e-5f);
}

class DayNight : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(DayNight, WritesSkyExposureAndBothLightsEveryFrameAndTheFirstIsTheInstance) {
    eng::GameObject* sunObject = eng::GameObject::create("Sun");
    auto* sun = sunObject->addComponent<eng::Light>(glm::vec3(1.0f), 1.0f);
    auto* fill = eng::GameObject::create("DirectionalLight")->addComponent<eng::Light>(glm::vec3(1.0f), 1.0f);
    auto* driver = eng::GameObject::create("DayNight")->addComponent<game::DayNight>();
    driver->Sun = sun;
    driver->DirectionalLight = fill;
    driver->SunValue = 0.3f;
    driver->DLValue = 0.15f;
    driver->Skybox_eValue = 0.4f;
    engine.runFrame();
    // Added a frame after the first driver, which has claimed the shared instance by then; the
    // newcomer must not replace it.
    auto* second = eng::GameObject::create("DayNight2")->addComponent<game::DayNight>();
    second->Skybox_eValue = 0.4f; // both write the sky; they agree here
    engine.runFrame();
    EXPECT_EQ(game::DayNight::instance.get(), driver);
    EXPECT_FLOAT_EQ(sun->intensity, 0.3f);
    EXPECT_FLOAT_EQ(fill->intensity, 0.15f);
    EXPECT_FLOAT_EQ(eng::RenderSettings::active().skybox->getFloat("_Exposure"), 0.4f);

    // Overwritten from outside to show that the driver writes its value again each frame, not just
    // once at the start.
    sun->intensity = 1.2f; // the weather's set-up at level start
    // Both drivers write the same skybox, so both get the new value; otherwise the exposure read
    // below would depend on which one ran last.
    driver->Skybox_eValue = second->Skybox_eValue = 0.9f;
    engine.runFrame();
    EXPECT_FLOAT_EQ(sun->intensity, 0.3f);
    EXPECT_FLOAT_EQ(eng::RenderSettings::active().skybox->getFloat("_Exposure"), 0.9f);
    // Immediate destruction needs no further frame, so the static instance can be checked as empty
    // straight away.
    eng::destroyImmediate(&driver->gameObject());
    eng::destroyImmediate(&second->gameObject());
    EXPECT_EQ(game::DayNight::instance.get(), nullptr);
}

} // namespace

// The compass strip and heading label, driven through a player transform.
#include "dressing/compass.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

class CompassTest : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    CompassTest() {
        player = eng::GameObject::create("Player");
        eng::GameObject* hud = eng::GameObject::create("Compass");
        compass = hud->addComponent<game::Compass>();
        compass->Player = &player->transform();
        compass->CompassImage = hud->addComponent<eng::Image>();
        compass->CompassDirectionText = eng::GameObject::create("Heading")->addComponent<eng::Text>();
    }

    // The yaw is set outright rather than added to, so one case leaves nothing behind for the
    // next. The frame has to run before the text is read, because the compass writes its label
    // during the frame.
    std::string labelAfterTurningTo(float yaw) {
        player->transform().setEulerAngles({0.0f, yaw, 0.0f});
        engine.runFrame();
        return compass->CompassDirectionText->text();
    }

    eng::GameObject* player = nullptr;
    game::Compass* compass = nullptr;
};

TEST_F(CompassTest, LabelsTheHeadingRoundedToFive) {
    // Each yaw goes to the nearest multiple of five before a name is looked up: 44 becomes 45 and
    // reads "NE", 42.4 / 5 = 8.48 becomes 8 fives and reads "40", and 357.6 becomes 360, which
    // reads "N" just as 0 does. 315 has no letters and stays a number.
    const struct {
        float yaw;
        const char* label;
    } cases[] = {{44.0f, "NE"},   {42.4f, "40"}, {357.6f, "N"}, {135.0f, "SE"}, {132.0f, "130"},
                 {0.0f, "N"},     {90.0f, "E"},  {181.0f, "S"}, {226.0f, "SW"}, {270.0f, "W"},
                 {315.0f, "315"}, {33.0f, "35"}, {2.4f, "N"}};
    for (const auto& c : cases) {
        EXPECT_EQ(labelAfterTurningTo(c.yaw), c.label) << "yaw " << c.yaw;
    }
}

TEST_F(CompassTest, HalvesRoundToTheEvenCountOfFives) {
    // A tie goes to the even count of fives, not upwards: 12.5 / 5 = 2.5 gives 2 fives, so 10,
    // while 17.5 / 5 = 3.5 gives 4 fives, so 20. 357.5 gives 72 fives and comes back as 360, not
    // wrapped to 0.
    const struct {
        float heading;
        int rounded;
    } cases[] = {{12.5f, 10}, {17.5f, 20}, {2.5f, 0}, {7.5f, 10}, {357.5f, 360}, {12.6f, 15}, {17.4f, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(game::Compass::roundToFive(c.heading), c.rounded) << c.heading;
    }
}

TEST_F(CompassTest, HeadingIgnoresPitchAndReadsNorthStraightDown) {
    EXPECT_NEAR(game::Compass::headingOf({1.0f, 5.0f, 0.0f}), 90.0f, 1e-3f);
    EXPECT_NEAR(game::Compass::headingOf({-1.0f, -2.0f, 0.0f}), 270.0f, 1e-3f);
    // A vector straight down has no horizontal part to take an angle from, so the result must be
    // exactly 0.
    EXPECT_EQ(game::Compass::headingOf({0.0f, -1.0f, 0.0f}), 0.0f);
}

TEST_F(CompassTest, StripScrollsOneTextureWidthPerTurn) {
    player->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
    engine.runFrame();
    const glm::vec4 uv = compass->CompassImage->uvRect();
    // A quarter turn moves the left edge by 90 / 360 = 0.25, and the right edge moves with it, so
    // the width stays 1.
    EXPECT_NEAR(uv.x, 0.25f, 1e-4f);
    EXPECT_NEAR(uv.z - uv.x, 1.0f, 1e-4f);
    EXPECT_EQ(uv.y, 0.0f);
    EXPECT_EQ(uv.w, 1.0f);
}

TEST_F(CompassTest, StripFollowsTheLocalYawUnderATurnedParent) {
    eng::GameObject* vehicle = eng::GameObject::create("Jeep");
    vehicle->transform().setEulerAngles({0.0f, 180.0f, 0.0f});
    player->transform().setParent(&vehicle->transform(), false);
    player->transform().setLocalEulerAngles({0.0f, 36.0f, 0.0f});
    engine.runFrame();
    // The two readings differ on purpose: the strip uses the local yaw, 36 / 360 = 0.1, while the
    // label uses the world yaw, 180 + 36 = 216, rounded to 215.
    EXPECT_NEAR(compass->CompassImage->uvRect().x, 0.1f, 1e-4f);
    EXPECT_EQ(compass->CompassDirectionText->text(), "215") << "the label reads the world heading";
}

} // namespace

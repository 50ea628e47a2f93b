/*
 * Checks the distance label in three steps: the text made from a distance, the scale chosen for
 * it, and the update that applies both to a label and turns it to the player. The scale is
 * optional, and the update relies on that: with no value for a distance, the label keeps the scale
 * it had.
 */
#include "creatures/distance_label.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/text_3d.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class DistanceLabel : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(DistanceLabel, ShowsWholeUnitsTruncated) {
    EXPECT_EQ(game::distanceLabelText(137.9f), "(137)");
    EXPECT_EQ(game::distanceLabelText(99.99f), "(99)");
    EXPECT_EQ(game::distanceLabelText(0.0f), "(0)");
    EXPECT_EQ(game::distanceLabelText(1200.4f), "(1200)");
}

// A band includes its upper end: 50 gives 1 and 50.01 gives 2. Distances above 700 up to and
// including 800, and those above 1000, have no scale.
TEST_F(DistanceLabel, ScaleTableBandsAndGaps) {
    struct Case {
        float distance;
        std::optional<float> scale;
    };
    const Case cases[] = {
        {0.0f, 1.0f},           {50.0f, 1.0f},          {50.01f, 2.0f},          {137.9f, 3.0f},
        {150.0f, 3.0f},         {500.0f, 10.0f},        {650.5f, 14.0f},         {700.0f, 14.0f},
        {700.5f, std::nullopt}, {750.0f, std::nullopt}, {800.0f, std::nullopt},  {800.5f, 15.0f},
        {900.0f, 16.0f},        {1000.0f, 18.0f},       {1000.5f, std::nullopt}, {1200.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::distanceLabelScale(c.distance), c.scale) << "at " << c.distance;
    }
}

// The distance is passed in rather than measured, so 137.9 need not agree with the 30 units
// between the objects. Scale goes on the label and rotation on its pivot, so the label needs a
// parent.
TEST_F(DistanceLabel, KeepsTheLastScaleInTheGapsAndFacesThePlayer) {
    eng::GameObject* pivot = eng::GameObject::create("LabelPivot");
    eng::GameObject* labelObject = eng::GameObject::create("Distance", &pivot->transform());
    auto* label = labelObject->addComponent<eng::Text3D>();
    eng::GameObject* player = eng::GameObject::create("Player");
    player->transform().setPosition({30.0f, 0.0f, 0.0f});

    game::updateDistanceLabel(label, player->transform(), 137.9f);
    EXPECT_EQ(label->text, "(137)");
    EXPECT_EQ(labelObject->transform().localScale(), glm::vec3(3.0f));
    // The player lies along +x, so a pivot facing it has a forward of (1, 0, 0) and a dot product
    // of 1.
    EXPECT_NEAR(glm::dot(pivot->transform().forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);

    // Both distances fall in gaps: the 3 set for 137.9 has to survive while the text goes on
    // changing.
    for (float far : {750.0f, 1200.0f}) {
        game::updateDistanceLabel(label, player->transform(), far);
        EXPECT_EQ(labelObject->transform().localScale(), glm::vec3(3.0f)) << "at " << far;
    }
    EXPECT_EQ(label->text, "(1200)");
}

} // namespace

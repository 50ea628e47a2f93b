// The level-complete badge: its caption, the trophy popup it opens and the popup's close control.
#include "game/achievement_records.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/render/draw_list_2d.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

class AchievementRecordsTest : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(AchievementRecordsTest, BadgeCountsTheLevelAndOpensAClosableTrophyPopup) {
    eng::GameObject* wall = eng::GameObject::create("Wall");
    // The wall stays inactive until its level and both templates are set, so the component starts
    // work only at setActive(true), with everything in place.
    wall->setActive(false);
    auto* records = wall->addComponent<game::AchievementRecords>();
    records->currentLevel = 2;
    records->levelCompleteButtonTemplate = eng::Prefab("Badge", [](eng::GameObject& root) {
        root.addComponent<eng::Button>();
        eng::GameObject::create("Label", &root.transform())->addComponent<eng::Text>();
    });
    records->popupTemplate = eng::Prefab("Popup", [](eng::GameObject& root) {
        root.addComponent<eng::Image>(); // the backdrop keeps no picture
        eng::GameObject::create("Picture", &root.transform())->addComponent<eng::Image>();
        eng::GameObject::create("Close", &root.transform())->addComponent<eng::Button>();
    });
    wall->setActive(true);
    engine.runFrame();
    engine.runFrame(); // a second frame adds no second badge

    // The level goes up once, from 2 to 3, although two frames ran. A step taken on every frame
    // would give 4 here and leave a second child on the wall.
    EXPECT_EQ(records->currentLevel, 3);
    ASSERT_EQ(wall->transform().childCount(), 1);
    eng::GameObject* badge = records->badge().get();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getComponentInChildren<eng::Text>()->text(), "Level 3 Complete");

    ASSERT_TRUE(badge->getComponent<eng::Button>()->click());
    eng::GameObject* popup = records->popup().get();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->transform().parent(), &wall->transform());
    // Children come in the order the template creates them, so child 0 is the picture and child 1
    // the close button. Swapping the two create calls breaks both lookups.
    const auto& picture = popup->transform().child(0)->gameObject().getComponent<eng::Image>()->sprite();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture, game::loadSpriteResource("Level1"));
    EXPECT_GT(picture->width, 0);
    // The root carries an Image of its own, so a search that starts at the root would put the
    // sprite on the backdrop instead of on the child.
    EXPECT_EQ(popup->getComponent<eng::Image>()->sprite(), nullptr);

    ASSERT_TRUE(popup->transform().child(1)->gameObject().getComponent<eng::Button>()->click());
    // The extra frame lets the removal take effect before the reference is tested. Closing must
    // drop the popup but leave the badge.
    engine.runFrame();
    EXPECT_FALSE(records->popup());
    EXPECT_TRUE(records->badge());
}

TEST_F(AchievementRecordsTest, UnknownSpriteResourceIsReportedAndGivesNothing) {
    EXPECT_EQ(game::loadSpriteResource("Level2"), nullptr);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "sprite resource \"Level2\" does not exist"));
}

} // namespace

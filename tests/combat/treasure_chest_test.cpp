/*
 * Checks the life of a treasure chest from its closed state through the reward to its removal. The
 * fixture builds the chest and its effects by hand and starts from 1000 coins. Tests open it with
 * ChestRewardGet and then step 60 frames to the second through its schedule. Removal is seen
 * through references that turn false once their object is destroyed.
 */
#include "combat_fixture.h"
#include "engine/prefs/prefs.h"
#include "game/treasure_chest.h"

namespace combat_test {
namespace {

// The chest as a mission places it: root "TreasureChest" (DestoryChest) with child "Chest"
// (BoxEffects, its Animator) holding the three effects and the closed box.
class TreasureChest : public CombatFixture {
protected:
    TreasureChest() {
        eng::GameObject* rootObject = eng::GameObject::create("TreasureChest");
        rootObject->addComponent<game::DestoryChest>();
        eng::GameObject* chestObject = eng::GameObject::create("Chest", &rootObject->transform());
        auto* anim = chestObject->addComponent<eng::Animator>();
        chest = chestObject->addComponent<game::BoxEffects>();
        // The order fixes the indices given to effectOn: 0 closed, 1 opening, 2 opened. They start
        // inactive, so an effect found on was switched on by the chest.
        for (const char* name : {"Closed", "Opening", "Opened"}) {
            eng::GameObject* effect = eng::GameObject::create(name, &chestObject->transform());
            effect->setActive(false);
            chest->listOfEffects.emplace_back(effect);
        }
        chest->ChestBox = eng::GameObject::create("Box", &chestObject->transform());
        chest->ChestAnim = anim;
        chest->GetRewardAmount = 250;
        root = rootObject;
        eng::Prefs::setInt("Coins", 1000);
        engine.runFrame();
    }

    bool effectOn(int i) const { return chest->listOfEffects[static_cast<std::size_t>(i)]->activeSelf(); }

    eng::Ref<eng::GameObject> root;
    eng::Ref<game::BoxEffects> chest;
};

TEST_F(TreasureChest, OpensCreditsAtOnceAndIsGoneAfterOnePointSevenSeconds) {
    EXPECT_TRUE(effectOn(0));
    chest->ChestRewardGet();
    // Read before any frame has run: the coins are paid inside the call and do not wait for the
    // animation.
    EXPECT_EQ(eng::Prefs::getInt("Coins"), 1250);
    EXPECT_TRUE(chest->ChestAnim->getBool("ChestOpen"));

    engine.runFrames(13); // 0.217 s
    EXPECT_FALSE(effectOn(0));
    EXPECT_TRUE(effectOn(1));
    EXPECT_TRUE(chest->ChestBox->activeSelf());

    engine.runFrames(78); // 1.517 s
    EXPECT_FALSE(chest->ChestBox->activeSelf());
    EXPECT_TRUE(effectOn(2));
    engine.runFrames(9); // 1.667 s
    EXPECT_TRUE(root);
    engine.runFrames(5); // 1.75 s: 1.7 s, each timed step waiting for its frame
    EXPECT_FALSE(root);
    // The chest is a child of the root, so it goes with it.
    EXPECT_FALSE(chest);
}

TEST_F(TreasureChest, SecondShotBeforeRemovalPaysNothing) {
    chest->ChestRewardGet();
    // One second in, the chest is open but not yet removed. The second call must neither pay again
    // nor restart the schedule: 60 + 45 frames is 1.75 s from the first shot, while a restart
    // would keep the chest until about 2.7 s.
    engine.runFrames(60);
    chest->ChestRewardGet();
    EXPECT_EQ(eng::Prefs::getInt("Coins"), 1250);
    engine.runFrames(45); // 1.75 s after the first shot: its schedule removes the chest
    EXPECT_FALSE(root);
}

TEST_F(TreasureChest, IconTurnsToThePlayer) {
    eng::GameObject* icon = eng::GameObject::create("Icon", &root->transform());
    root->getComponent<game::DestoryChest>()->TreasureIcon = &icon->transform();
    game::GameManager& gm = makeManager(1, 0);
    eng::GameObject* player = eng::GameObject::create("Player");
    player->transform().setPosition({10, 0, 0});
    // The chest is never given the player directly and has to reach it through the manager. Seen
    // from the origin the player lies along +x, so the icon's forward x must be 1.
    gm.player = player;
    engine.runFrame();
    EXPECT_NEAR(icon->transform().forward().x, 1.0f, 1e-4f);
}

} // namespace
} // namespace combat_test

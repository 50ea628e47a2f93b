// The reward tables' steps on the main menu: the menu asks for a rewarded ad, the fake ads SDK pays it
// out, and the dispatch updates saved progress and the menu's controls.
#include "menu/menu_fixture.h"

#include <gtest/gtest.h>

namespace {

namespace progress = game::progress;
using eng::log::Level;
using game::MenuManager;

// Both helpers read state from a control's children by index, so they depend on the child order in
// the menu's scene.
class MenuRewards : public menu_test::MenuFixture {
protected:
    // Open needs both halves: child 0 visible and child 1 hidden. A button showing both or neither
    // counts as not open.
    bool modeOpen(const eng::Ref<eng::GameObject>& button) {
        return shown(child(button, 0)) && !shown(child(button, 1));
    }
    // j is the position in the list, and child 1 of that entry is the lock. The list must hold
    // more than j entries, as the index is not checked.
    bool levelLocked(const MenuManager::ObjectList& list, int j) {
        return shown(child(list[static_cast<std::size_t>(j)], 1));
    }
};

TEST_F(MenuRewards, TwoPaidVideosOpenAModeWithoutReopeningThePanel) {
    // Pointers to members let one loop run the same steps on three modes. Each row must keep its
    // method, label, button and saved key from the same mode.
    const struct {
        void (MenuManager::*watch)();
        eng::Ref<eng::Text> MenuManager::*count;
        eng::Ref<eng::GameObject> MenuManager::*button;
        const progress::IntKey* watched;
    } modes[] = {
        {&MenuManager::WatchVideoToUnlockAnimalMode, &MenuManager::AnimalM, &MenuManager::AnimalModeBtn,
         &progress::kWatchVrmlAnimal},
        {&MenuManager::WatchVideoToUnlockSafariMode, &MenuManager::SafariM, &MenuManager::SafaroModeBtn,
         &progress::kWatchVrmlSafari},
        {&MenuManager::WatchVideoToUnlockDroneMode, &MenuManager::DroneM, &MenuManager::DroneModeBtn,
         &progress::kWatchVrmlDrone},
    };
    MenuManager& m = startMenu();
    m.ModeSelectionButton();
    for (const auto& mode : modes) {
        ASSERT_FALSE(modeOpen(m.*mode.button));
        watchVideo([&] { (m.*mode.watch)(); });
        EXPECT_EQ(label(m.*mode.count), "1");
        EXPECT_FALSE(modeOpen(m.*mode.button)) << "one video is not enough";
        watchVideo([&] { (m.*mode.watch)(); });
        EXPECT_TRUE(modeOpen(m.*mode.button)) << "open at once";
        // Still 1 after two videos: the first is counted, the second opens the mode instead of
        // raising the count.
        EXPECT_EQ(progress::read(*mode.watched), 1);
        // The pending number is back to 0, so a later callback has nothing left to pay.
        EXPECT_EQ(game::RewardedData::RewardedIndex, 0);
    }
}

TEST_F(MenuRewards, AGunNeedingThreeVideosCountsDownAndUnlocksWithTheThird) {
    MenuManager& m = startMenu();
    m.GunSelectionButton();
    m.GunSelect(1); // needs 3
    ASSERT_EQ(label(m.GunsRVConter), "3");
    // The count is stored under the gun object's name with its type suffix, while ownership is
    // stored under the gun's index. The two keys have to be read separately.
    const std::string countKey = progress::watchVideosForGunKey("Ranger (GameObject)");

    // The label shows what remains and the saved count what was watched: 3 - 1 = 2, then 3 - 2 =
    // 1. The binding is called label_ because a plain label would hide the helper called inside
    // the loop.
    for (const auto& [label_, count] : {std::pair{"2", 1}, {"1", 2}}) {
        watchVideo([&] { m.WatchVideoToUnlockGuns(); });
        EXPECT_EQ(label(m.GunsRVConter), label_);
        EXPECT_EQ(readInt(countKey), count);
        EXPECT_EQ(readInt(progress::purchasedGunKey(1)), 0);
        EXPECT_EQ(gunControls(), "-2-4");
    }
    watchVideo([&] { m.WatchVideoToUnlockGuns(); });
    EXPECT_EQ(readInt(progress::purchasedGunKey(1)), 1);
    EXPECT_EQ(readInt(countKey), 2) << "the unlocking video is not counted";
    // The control string changes from "-2-4" to "1---" as soon as the gun is owned, without
    // selecting the gun again.
    EXPECT_EQ(gunControls(), "1---");
    EXPECT_TRUE(log.has(Level::Info, "Data Rewarded Result 5"));

    m.GunSelect(2); // needs 1: the first video unlocks it
    watchVideo([&] { m.WatchVideoToUnlockGuns(); });
    EXPECT_EQ(readInt(progress::purchasedGunKey(2)), 1);
    EXPECT_EQ(readInt(progress::purchasedGunKey(3)), 0) << "only the shown gun";
}

TEST_F(MenuRewards, TheGunOfferUnlocksTheShownGunAndRedrawsThePanel) {
    MenuManager& m = startMenu();
    m.GunSelectionButton();
    // The offer carries no gun number of its own. The gun selected here decides which purchase key
    // is written.
    m.GunSelect(3);
    ASSERT_TRUE(shown(m.RewardedIntGuns_Panel));
    // Argument 2 asks for the gun unlock; the skin test passes 1 to the same method.
    watchRewardedInterstitial([&] { m.GunAd(2); });
    EXPECT_EQ(readInt(progress::purchasedGunKey(3)), 1);
    EXPECT_EQ(gunControls(), "1---");
    EXPECT_FALSE(shown(m.RewardedIntGuns_Panel));
    EXPECT_FALSE(shown(m.Price));
    EXPECT_FALSE(shown(child(m.GunBtns[3], 0))) << "lock icon";
    EXPECT_TRUE(shown(child(m.GunBtns[3], 1))) << "owned icon";
    EXPECT_EQ(game::RewardedInterstitialData::RewardedInterstitialIndex, 0);
}

TEST_F(MenuRewards, TheSkinOfferUnlocksTheSkinLastTapped) {
    MenuManager& m = startMenu();
    m.GunSelectionButton();
    m.GunSelect(2);
    m.SkinSelection_Panel();
    // Gun 2 with skin 1 is the pair the reward must find again when the ad pays out, hence the key
    // built from 2 and that gun's texture name.
    m.GunSkinSeletion(1);
    ASSERT_TRUE(shown(m.RewardedInt_Panel));
    watchRewardedInterstitial([&] { m.GunAd(1); });
    // The spelling in this line has to match the logged text exactly.
    EXPECT_TRUE(log.has(Level::Info, "Data Rewarded Interstital Result 1"));
    EXPECT_EQ(readInt(progress::purchasedSkinKey(2, "StrikerSkin1 (Texture2D)")), 1);
    EXPECT_FALSE(shown(child(m.SkinBtns[1], 1))) << "its cover is gone";
    EXPECT_TRUE(shown(child(m.SkinBtns[2], 1)));
    EXPECT_EQ(readInt(progress::purchasedSkinKey(1, "RangerSkin1 (Texture2D)")), 0) << "only the shown gun";
    EXPECT_EQ(readInt(progress::purchasedGunKey(2)), 0) << "the skin, not the gun";
}

TEST_F(MenuRewards, LevelSkipAndFreeCoinsCloseThePopupAndTheSkipRefreshesTheLevelLists) {
    MenuManager& m = startMenu();
    // Written after the menu has started, so the lists were drawn from the old value and entry 3
    // still looks locked. That makes the later refresh visible.
    progress::write(progress::kDinoUnlockedLevel, 2); // won elsewhere; the lists do not know yet
    ASSERT_TRUE(levelLocked(m.Dino_Levels, 3));

    // Popup 1 offers the level skip and popup 0 the free coins. WatchVideMethod() takes no
    // argument, so the popup shown last decides which reward is requested.
    m.ShowPopUp_Panel(1);
    watchVideo([&] { m.WatchVideMethod(); }); // "Mode" never written
    EXPECT_FALSE(shown(m.PopupPanel));
    EXPECT_EQ(progress::read(progress::kDinoUnlockedLevel), 2);
    EXPECT_EQ(progress::read(progress::kAnimalUnlockedLevel), 0);
    EXPECT_FALSE(levelLocked(m.Dino_Levels, 3)) << "the lists are refreshed anyway";

    // Opening the animal levels sets the mode that the next skip applies to, so the same two calls
    // now raise a level.
    m.AnimalLevelSelectionButton();
    m.ShowPopUp_Panel(1);
    watchVideo([&] { m.WatchVideMethod(); });
    EXPECT_EQ(progress::read(progress::kAnimalUnlockedLevel), 1);
    // A saved value of 1 opens list entry 2 and leaves entry 3 locked. In the same way the
    // dinosaur value of 2 opened entry 3 above.
    EXPECT_FALSE(levelLocked(m.Animal_Levels, 2));
    EXPECT_TRUE(levelLocked(m.Animal_Levels, 3));

    progress::write(progress::kCoins, 20);
    m.ShowPopUp_Panel(0);
    watchVideo([&] { m.WatchVideMethod(); });
    // 20 coins plus the 500 granted gives 520.
    EXPECT_EQ(progress::read(progress::kCoins), 520);
    EXPECT_FALSE(shown(m.PopupPanel));
    EXPECT_TRUE(shown(m.AnimalLevelSelectionPanel));
}

// No menu is started here, so the unlocks have no shown gun or skin to act on. They must still
// clear their number, or the grant would stay pending until a menu exists.
TEST_F(MenuRewards, WithoutAMenuTheGunAndSkinUnlocksChangeNothing) {
    const std::size_t entries = prefs.entryCount();
    game::RewardedData::RewardedIndex = 5;
    game::RewardedData::RewardedFunction();
    EXPECT_EQ(game::RewardedData::RewardedIndex, 0);
    for (int number : {1, 2}) {
        game::RewardedInterstitialData::RewardedInterstitialIndex = number;
        game::RewardedInterstitialData::RewardedFunction();
        EXPECT_EQ(game::RewardedInterstitialData::RewardedInterstitialIndex, 0);
    }
    // The entry count catches a write under any new key, not only the purchase keys a test might
    // think to read.
    EXPECT_EQ(prefs.entryCount(), entries);
    EXPECT_TRUE(log.has(Level::Info, "Data Rewarded Result 5"));
}

} // namespace

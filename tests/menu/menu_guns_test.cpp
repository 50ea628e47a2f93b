// The gun panel (browsing, buying, equipping), the gun stage's camera and bars, and the skin panel.
#include "menu_fixture.h"

#include "engine/core/transform.h"
#include "support/group_recording_prefs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace progress = game::progress;
using ::testing::ElementsAre;

// Adds shortcuts for the parts of the gun panel that are read by child position, so a changed
// layout has to be followed here and not in every test.
class MenuGunsTest : public menu_test::MenuFixture {
protected:
    // The records are not cleared after the panel opens, so a test can check the placement and
    // event of the opening itself. Tests interested in later steps clear them first.
    game::MenuManager& openGunPanel() {
        game::MenuManager& m = startMenu();
        m.GunSelectionButton();
        return m;
    }
    // Relies on buildMenu adding the lock before the owned mark. The index has to lie within
    // GunBtns, as it is not checked here.
    bool lockIcon(int k) { return shown(child(menu().GunBtns[static_cast<std::size_t>(k)], 0)); }
    bool ownedIcon(int k) { return shown(child(menu().GunBtns[static_cast<std::size_t>(k)], 1)); }
    std::string priceText() { return label(child(menu().Price, 0)); }
};

TEST_F(MenuGunsTest, FreshProgressShowsTheFreeGunOwnedAndTheOthersForSale) {
    game::MenuManager& m = openGunPanel();
    EXPECT_THAT(shownPanels(), ElementsAre("GunSelectionPanel", "GunStage"));
    EXPECT_EQ(placements(), (std::vector<std::string>{"Int_PlayerSelection"}));
    EXPECT_TRUE(sent("_Gun_Selection"));
    EXPECT_THAT(shownGuns(), ElementsAre(0));
    EXPECT_EQ(label(m.GunName), "Hunter");
    // Control 1 alone means the gun is owned but not equipped. Control 3 takes its place once it
    // is equipped.
    EXPECT_EQ(gunControls(), "1---");
    EXPECT_FALSE(shown(m.Price));
    EXPECT_EQ(priceText(), "");
    EXPECT_FALSE(shown(m.RewardedIntGuns_Panel));
    EXPECT_TRUE(ownedIcon(0) && !lockIcon(0));
    for (int k = 1; k < menu_test::kGunCount; ++k) {
        EXPECT_TRUE(lockIcon(k) && !ownedIcon(k)) << "gun " << k;
    }

    // Starts from gun 0, so each press of the arrow brings up exactly gun k, and after three
    // presses the last gun is on show.
    for (int k = 1; k < menu_test::kGunCount; ++k) {
        m.NextGun();
        EXPECT_THAT(shownGuns(), ElementsAre(k));
        EXPECT_EQ(label(m.GunName), menu_test::kGuns[k].name);
        EXPECT_EQ(gunControls(), "-2-4") << "buy and watch-video controls";
        EXPECT_TRUE(shown(m.Price));
        EXPECT_EQ(priceText(), std::to_string(menu_test::kGuns[k].price)); // beside the coin icon
        EXPECT_EQ(label(m.GunsRVConter), std::to_string(menu_test::kGuns[k].videosNeeded));
        EXPECT_TRUE(shown(m.RewardedIntGuns_Panel));
    }

    clearRecords();
    m.WatchVideoToUnlockGuns();
    // Just the choice of the reward is checked. No ad is filled or watched here, so nothing is
    // paid out.
    EXPECT_EQ(game::RewardedData::RewardedIndex, 5);
    m.GunAd(2);
    EXPECT_EQ(game::RewardedInterstitialData::RewardedInterstitialIndex, 2);
}

TEST_F(MenuGunsTest, BrowsingWrapsBothWaysAndOnlyAGunButtonRemembersTheChoice) {
    game::MenuManager& m = openGunPanel();
    const int last = menu_test::kGunCount - 1;
    // From gun 0 the back arrow goes to gun 3, and the forward arrow then returns to 0, which
    // covers both ends of the list.
    m.PreviousGun();
    EXPECT_THAT(shownGuns(), ElementsAre(last));
    m.NextGun();
    EXPECT_THAT(shownGuns(), ElementsAre(0));
    m.NextGun();
    m.NextGun();
    // Gun 2 is on show at this point while the saved number is still 0.
    EXPECT_EQ(progress::read(progress::kGunNo), 0) << "the arrows do not touch GunNo";

    // The argument is an index and not a step: with gun 2 on show, -1 leads to the last gun, 3,
    // and not to gun 1. The wrapped number is what gets saved.
    m.GunSelect(-1);
    EXPECT_THAT(shownGuns(), ElementsAre(last));
    EXPECT_EQ(m.c_Weapon, last);
    EXPECT_EQ(progress::read(progress::kGunNo), last);

    m.GunSelect(1);
    // Moves the display on to gun 2 so that it differs from the saved gun 1. Without this step,
    // reopening could show gun 1 merely because it was still on show.
    m.NextGun();
    m.MainMenuButton();
    EXPECT_FALSE(shown(m.GunsParent)) << "the gun stage goes with the gun panel";
    m.GunSelectionButton();
    EXPECT_THAT(shownGuns(), ElementsAre(1)) << "reopening shows the gun last chosen with a gun button";
}

TEST_F(MenuGunsTest, APriceEqualToTheBalanceIsAffordableAndOneCoinShortShowsTheNotice) {
    const struct {
        int coins;
        bool bought;
    } cases[] = {{999, false}, {1000, true}};
    game::MenuManager& m = startMenu();
    for (const auto& c : cases) {
        // Each case gets an empty store, so coins and purchases do not carry over, while the menu
        // itself is reused. The scope is declared after the store and therefore ends before the
        // store is destroyed.
        eng::MemoryPrefs fresh;
        eng::ScopedPrefsStore scope(fresh);
        m.GunSelectionButton();
        progress::write(progress::kCoins, c.coins);
        m.GunSelect(1); // price 1000
        m.Buy();
        EXPECT_EQ(readInt(progress::purchasedGunKey(1)), c.bought ? 1 : 0) << c.coins;
        EXPECT_EQ(gun(1).isPurchased, c.bought) << c.coins;
        // With 1000 coins the price is taken in full and 0 remains. With 999 nothing may be
        // deducted.
        EXPECT_EQ(progress::read(progress::kCoins), c.bought ? 0 : c.coins) << c.coins;
        EXPECT_EQ(shown(m.LessCoinsPanel), !c.bought) << c.coins;
        EXPECT_TRUE(shown(m.GunSelectionPanel)) << "the notice comes over the gun panel";
        EXPECT_EQ(gunControls(), c.bought ? "1---" : "-2-4") << c.coins;
        EXPECT_EQ(shown(m.Price), !c.bought) << c.coins;
        if (c.bought) {
            EXPECT_EQ(priceText(), "");
            // Buying does not equip: the controls read "1---" until this call makes gun 1 the
            // active weapon.
            m.Selected();
            EXPECT_EQ(progress::read(progress::kActiveWeapon), 1);
            EXPECT_EQ(gunControls(), "--3-") << "equipped";
        }
    }
}

using test_support::GroupRecordingPrefs;

TEST_F(MenuGunsTest, APurchaseSavesItsPriceAndItsGunAsOneUnit) {
    game::MenuManager& m = startMenu();
    GroupRecordingPrefs store;
    // Installed after the menu has started, so the writes made during its start do not land in
    // this store.
    eng::ScopedPrefsStore scope(store);
    progress::write(progress::kCoins, 1500);
    m.GunSelectionButton();
    m.GunSelect(1); // price 1000
    // Drops the coins written as setup and whatever opening the panel stored, so the units checked
    // below come from Buy alone.
    store.writes.clear();
    m.Buy();
    EXPECT_GT(store.unitOf("Coins"), 0);
    // The same unit number means both values were written in one group. If they were split, an
    // interruption between them could leave the price paid without the gun, or the gun without the
    // price.
    EXPECT_EQ(store.unitOf(progress::purchasedGunKey(1)), store.unitOf("Coins"));
    EXPECT_EQ(progress::read(progress::kCoins), 500);
}

TEST_F(MenuGunsTest, OpeningTheMenuSavesWhatIsOwnedFromTheStartAsOneUnit) {
    // Here the store has to be in place before the menu starts, since the marks under test are
    // written during that start.
    GroupRecordingPrefs store;
    eng::ScopedPrefsStore scope(store);
    game::MenuManager& m = startMenu();
    // The -1 stands for a key that was never written, so the assertion below fails for a missing
    // mark as well as for one saved outside a group.
    int firstGun = -1, skins = 0;
    for (const auto& [key, unit] : store.writes) {
        if (key == progress::purchasedGunKey(0)) {
            firstGun = unit;
        }
    }
    ASSERT_GT(firstGun, 0) << "the first gun's mark is saved in a group";
    for (std::size_t k = 0; k < m.Guns.size(); ++k) {
        const auto* gun = m.Guns[k]->getComponent<game::GunDescription>();
        // The key of a skin combines the gun's id with the text of its first skin, so it is built
        // from each gun's own description.
        const std::string key = progress::purchasedSkinKey(gun->GunID, gun->skinTextureText(0));
        for (const auto& [written, unit] : store.writes) {
            if (written == key) {
                EXPECT_EQ(unit, firstGun) << key;
                ++skins;
            }
        }
    }
    // The inner check is skipped when a key is missing, so the matches are counted as well. With
    // four guns the total must be 4: a skin left out would give 3 and one written twice would give
    // 5.
    EXPECT_EQ(skins, static_cast<int>(m.Guns.size()));
}

TEST_F(MenuGunsTest, TheBarsClimbToJustAboveEachStatisticAndTheCameraGlidesToTheGun) {
    game::MenuManager& m = openGunPanel(); // gun 0: range 55, damage 0, reload 100, magazine 30
    // No frame has run since the panel opened, so the bars are still empty.
    EXPECT_EQ(m.rangeFill->fillAmount(), 0.0f);
    engine.runFrames(150);
    const struct {
        eng::Image* bar;
        float statistic;
    } bars[] = {{m.rangeFill.get(), 55},
                {m.damageFill.get(), 0},
                {m.reloadFill.get(), 100},
                {m.magazineFill.get(), 30}};
    for (const auto& b : bars) {
        if (b.statistic >= 100.0f) {
            EXPECT_EQ(b.bar->fillAmount(), 1.0f) << "a full statistic fills the bar";
        } else {
            EXPECT_GT(b.bar->fillAmount(), b.statistic / 100.0f) << b.statistic;
            // The bar may stop slightly past its value but not below or at it. For range 55 the
            // fill has to lie above 0.55 and at most at 0.5601, and for damage 0 above 0 and at
            // most at 0.0101.
            EXPECT_LE(b.bar->fillAmount(), b.statistic / 100.0f + 0.0101f) << b.statistic;
        }
    }

    eng::Transform& camera = m.GunCamera->transform();
    // Kept as a copy, so the values stay put while the camera moves.
    const glm::vec3 before = camera.position();
    m.GunSelect(3); // at z = 6
    engine.runFrame();
    EXPECT_NEAR(camera.position().z - before.z, 0.1f, 1e-4f) << "at most 0.1 units per frame";
    EXPECT_FLOAT_EQ(camera.position().x, before.x);
    EXPECT_FLOAT_EQ(camera.position().y, before.y);
    // Even from its first position at z = -10 the camera would need 160 frames to cover 16 units
    // at 0.1 per frame, so 400 leaves ample time to arrive.
    engine.runFrames(400);
    EXPECT_FLOAT_EQ(camera.position().z, 6.0f) << "lands on the gun's z";
    // On arrival the camera differs from the gun in x and y but not in z, so it has to turn
    // sideways and down. A dot product above 0.999 allows a deviation of about 2.5 degrees.
    const glm::vec3 toGun = glm::normalize(m.Guns[3]->transform().position() - camera.position());
    EXPECT_GT(glm::dot(camera.forward(), toGun), 0.999f) << "looks at the gun";
}

TEST_F(MenuGunsTest, ALockedSkinIsPreviewedWithTheOfferAndAnOwnedOneLeadsOn) {
    game::MenuManager& m = openGunPanel();
    // Removes the placement of the gun panel, so the list below holds just the one asked for by
    // the skin panel.
    clearRecords();
    m.SkinSelection_Panel();
    // The rifle the skins go on is in view at once, with the panel.
    EXPECT_THAT(shownPanels(), ElementsAre("GunStage", "SkinSelectionPanel"));
    EXPECT_THAT(shownGuns(), ElementsAre(0));
    EXPECT_EQ(placements(), (std::vector<std::string>{"Int_GunSkinPanel"}));
    EXPECT_TRUE(sent("_Gun_Skin_Selection"));
    for (int j = 0; j < menu_test::kSkinCount; ++j) {
        const auto& button = m.SkinBtns[static_cast<std::size_t>(j)];
        EXPECT_EQ(child(button, 0)->getComponent<eng::Image>()->sprite(), gun(0).SkinBtnTexture[j]);
        EXPECT_EQ(child(button, 1)->getComponent<eng::Image>()->sprite(), gun(0).SkinBtnBlack[j]);
        EXPECT_EQ(shown(child(button, 1)), j != 0) << "only the first skin is owned; skin " << j;
    }

    // Skin 2 is not owned, yet it is put on both body and magazine as a preview. The next button
    // gives way to the offer.
    m.GunSkinSeletion(2);
    EXPECT_EQ(m.SkinSelected, 2);
    EXPECT_EQ(bodyMaterials[0]->mainTexture(), gunSkins[0][2]);
    EXPECT_EQ(magMaterials[0]->mainTexture(), gunSkins[0][2]);
    EXPECT_FALSE(shown(m.SkinpanelNextBtn));
    EXPECT_TRUE(shown(m.RewardedInt_Panel));
    EXPECT_TRUE(shown(m.GunsParent));
    // The fixture gives the materials no texture, so null shows that gun 1 was not touched.
    EXPECT_EQ(bodyMaterials[1]->mainTexture(), nullptr) << "other guns keep their look";

    m.GunSkinSeletion(0);
    EXPECT_EQ(bodyMaterials[0]->mainTexture(), gunSkins[0][0]);
    EXPECT_TRUE(shown(m.SkinpanelNextBtn));
    EXPECT_FALSE(shown(m.RewardedInt_Panel));

    // There are three skins, so index 9 is out of range. The texture put on before stays, and the
    // next button is hidden because such a skin cannot be owned.
    m.GunSkinSeletion(9); // no such skin: nothing to put on, nothing owned
    EXPECT_EQ(bodyMaterials[0]->mainTexture(), gunSkins[0][0]);
    EXPECT_FALSE(shown(m.SkinpanelNextBtn));
}

} // namespace

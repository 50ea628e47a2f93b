/*
 * Plays mission flows through to their end panels: winning and being paid, losing and reviving,
 * restarting, pausing, changing guns, and asking for videos. A test stores saved progress before
 * startMission when the mission must open on a given level or weapon, then forces an event by
 * killing creatures or emptying hit points. It lets simulated seconds pass and reads the panels
 * and progress keys. Many waits come in pairs, one ending just before a delay runs out and one
 * just after, so that both an early and a late call fail.
 */
#include "mission_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "monetization/adsmanager.h"
#include "monetization/rewarded_data.h"
#include "rewards/reward_tables.h"

namespace game_test {
namespace {

using game::Mode;
namespace progress = game::progress;

using GameManagerFlows = MissionFixture;

struct CreditCase {
    bool doubled;
    int expectedCoins;
};

class WinCredit : public MissionFixture, public ::testing::WithParamInterface<CreditCase> {};

TEST_P(WinCredit, CreditsLevelCoinsOnceOrTwiceAndClearsThem) {
    const CreditCase c = GetParam();
    progress::write(progress::kCoins, 1000);
    startMission({.mode = Mode::Animal_Mode, .targetsPerLevel = {3}});
    for (int k = 0; k < 3; ++k) {
        killCreature(0, k);
    }
    engine.runFrame();
    ASSERT_EQ(progress::read(progress::kLevelCoins), 150);
    // The offer comes about 8 s after the win, so 8.1 s is just enough. Shortening the wait makes
    // the assertion below fail.
    runSeconds(8.1);
    ASSERT_TRUE(shown(gm().DoubleCoinPanel));

    if (c.doubled) {
        // The double-coin reward as the ad manager pays it out.
        game::installRewardTables();
        // The index chooses which reward RewardedFunction pays, so the tables must be installed
        // and the index set before the call.
        game::RewardedData::RewardedIndex = 2;
        game::RewardedData::RewardedFunction();
    } else {
        // Declining takes two calls, one to close the offer and one to credit the coins and bring
        // up the win panel. The doubled path above reaches the same panel without an explicit Win.
        gm().CloseDoubleCoin();
        gm().Win();
    }
    EXPECT_EQ(progress::read(progress::kCoins), c.expectedCoins);
    EXPECT_EQ(progress::read(progress::kLevelCoins), 0);
    EXPECT_EQ(gm().doubleCoinVideo_Bool, c.doubled);
    EXPECT_FALSE(shown(gm().DoubleCoinPanel));
    EXPECT_TRUE(shown(gm().WinPanel));
    EXPECT_FALSE(shown(gm().player));
    EXPECT_TRUE(gm().isInvoking("Next"));
    // A second Win (say a late control press) credits nothing more after the doubled grant.
    if (c.doubled) {
        gm().Win();
        EXPECT_EQ(progress::read(progress::kCoins), c.expectedCoins);
    }
}

// Three animal kills at 50 coins make 150. On top of the stored 1000 that gives 1300 when credited
// twice and 1150 when credited once.
INSTANTIATE_TEST_SUITE_P(Offers, WinCredit,
                         ::testing::Values(CreditCase{true, 1300}, CreditCase{false, 1150}));

TEST_F(GameManagerFlows, DinoWinShowsTheDetailPanelThenTheWallThenTheOffer) {
    // Starting on the second level shows that the panels are picked by level index: entry 1 must
    // open while entry 0 stays hidden.
    progress::write(progress::kDinoLevel, 1);
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {1, 1}}, [](game::GameManager& m) {
        for (int i = 0; i < 2; ++i) {
            m.dinoDetailPanels.emplace_back(eng::GameObject::create("Detail"));
            m.dinoDetailPanels.back()->setActive(false);
            m.AchievementWallPanels.emplace_back(eng::GameObject::create("Wall"));
            m.AchievementWallPanels.back()->setActive(false);
        }
    });
    killCreature(1, 0);
    engine.runFrame();
    runSeconds(7.9);
    EXPECT_FALSE(shown(gm().dinoDetailPanels[1]));
    runSeconds(0.2);
    EXPECT_TRUE(shown(gm().dinoDetailPanels[1]));
    EXPECT_FALSE(shown(gm().dinoDetailPanels[0]));
    // About 56 s after the win, the wall has replaced the detail panel without any call from the
    // test.
    runSeconds(48.0);
    EXPECT_TRUE(shown(gm().AchievementWallPanels[1]));
    EXPECT_FALSE(shown(gm().dinoDetailPanels[1]));
    EXPECT_FALSE(shown(gm().DoubleCoinPanel)); // the dinosaur mode waits for the player's control
    gm().OpenDoubleCoinPanel();
    EXPECT_TRUE(shown(gm().DoubleCoinPanel));
    EXPECT_FALSE(shown(gm().AchievementWallPanels[1]));
    EXPECT_FALSE(shown(gm().WinText));
}

TEST_F(GameManagerFlows, ReviveAddsTimeAndASecondLossOffersAgain) {
    startMission({.mode = Mode::Dino_Mode, .levelTime = 1});
    runSeconds(1.1);
    ASSERT_TRUE(gm().GameLost);
    runSeconds(4.0);
    ASSERT_TRUE(shown(gm().RevivePanel));
    // Hit points are lowered so that the refill to 100 on revive can be seen; the loss here came
    // from the clock and left them untouched.
    body().hitPoints = 20.0f;

    gm().RespawnPlayer();
    // The clock stood at 0 after the loss, so the added time is the whole value. It is read before
    // another frame runs, because the countdown would already have taken some off.
    EXPECT_FLOAT_EQ(gm().c_Time, 120.0f);
    EXPECT_FALSE(gm().GameLost);
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_TRUE(shown(gm().TouchControlsPanel));
    EXPECT_TRUE(shown(gm().player));
    EXPECT_EQ(body().hitPoints, 100.0f);

    // If the revive left the clock or the hit points in a losing state, one of these frames would
    // lose the mission again.
    engine.runFrames(10);
    EXPECT_FALSE(gm().GameLost);
    // The second loss comes from hit points instead of time, so the revive must have made the
    // manager ready for either cause.
    body().hitPoints = 0.0f;
    engine.runFrame();
    EXPECT_TRUE(gm().GameLost);
    runSeconds(4.1);
    EXPECT_TRUE(shown(gm().RevivePanel));
}

TEST_F(GameManagerFlows, DeclinedReviveShowsTheLossPanelAndHidesTheTargets) {
    progress::write(progress::kMode, "Dino");
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {2}, .levelTime = 1});
    // One second of mission time plus the 4 s delay before the offer, with a small margin.
    runSeconds(5.2);
    gm().CloseRevivePanel();
    gm().LoseGame();
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_TRUE(shown(gm().LosePanel));
    EXPECT_FALSE(shown(gm().player));
    // The creature was never killed, so it is inactive because the loss hid it.
    EXPECT_FALSE(creature(0, 0)->gameObject().activeSelf());
    EXPECT_TRUE(gm().isInvoking("Int_Lose"));
}

TEST_F(GameManagerFlows, RestartUndoesTheAdvanceAndReloadsTheLevel) {
    // Level 2 is the last of three, so the win stores 0. Restart must bring back 2; simply taking
    // one off the stored value would give -1.
    progress::write(progress::kDinoLevel, 2);
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {1, 1, 1}});
    killCreature(2, 0);
    engine.runFrame();
    ASSERT_EQ(progress::read(progress::kDinoLevel), 0); // the win wrapped it

    // The id is kept because the manager is replaced on reload. gm() then returns the new one, and
    // a changed id proves the scene was loaded again, about 3 s after Restart.
    const eng::ObjectId first = gm().id();
    gm().Restart();
    EXPECT_EQ(progress::read(progress::kDinoLevel), 2);
    EXPECT_TRUE(shown(gm().loadingScreen));
    runSeconds(2.9);
    EXPECT_EQ(gm().id(), first);
    runSeconds(0.2);
    EXPECT_NE(gm().id(), first); // the scene was loaded again
    EXPECT_EQ(gm().currentLevelIndex, 2);
    EXPECT_EQ(gm().x, 1);
}

TEST_F(GameManagerFlows, NextLoadsTheAdvancedLevelAfterWin) {
    startMission({.mode = Mode::Animal_Mode, .targetsPerLevel = {1, 2}});
    killCreature(0, 0);
    engine.runFrame();
    gm().Win();
    runSeconds(5.0 + 3.0 + 0.1); // Next after 5 s, LoadLevel 3 s later
    EXPECT_EQ(gm().currentLevelIndex, 1);
    // The first level has one target and the second has two, so a size of 2 shows that the list
    // was rebuilt for the new level.
    EXPECT_EQ(gm().animal.size(), 2u);
}

TEST_F(GameManagerFlows, PauseHoldsTheTimerAndTimedCalls) {
    startMission({.mode = Mode::Dino_Mode, .levelTime = 100});
    body().hitPoints = 0.0f;
    engine.runFrame();
    ASSERT_TRUE(gm().GameLost);
    // Half of the 4 s delay before the revive offer is used up before the pause. After Resume the
    // other half must still be waited out: 1.9 s is too short, and 0.2 s more is enough.
    runSeconds(2.0);

    gm().Pause();
    EXPECT_TRUE(shown(gm().PausePanel));
    EXPECT_FALSE(shown(gm().player));
    const float before = gm().c_Time;
    runSeconds(30.0);
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_EQ(gm().c_Time, before);

    gm().Resume();
    EXPECT_FALSE(shown(gm().PausePanel));
    EXPECT_TRUE(shown(gm().player));
    runSeconds(1.9);
    EXPECT_FALSE(shown(gm().RevivePanel));
    runSeconds(0.2);
    EXPECT_TRUE(shown(gm().RevivePanel));
}

TEST_F(GameManagerFlows, PausedClockStandsStill) {
    startMission({.mode = Mode::Safari_Mode, .levelTime = 30});
    gm().Pause();
    const float before = gm().c_Time;
    // The text is copied so that the later comparison is with the label as it stood at the pause.
    const std::string shownTime = label(gm().TimeText);
    runSeconds(10.0);
    EXPECT_EQ(gm().c_Time, before);
    EXPECT_EQ(label(gm().TimeText), shownTime);
    gm().Resume();
    runSeconds(1.0);
    EXPECT_LT(gm().c_Time, before);
}

TEST_F(GameManagerFlows, LosingFocusPausesTheHuntAndTheClockStops) {
    startMission({.mode = Mode::Safari_Mode, .levelTime = 30});
    runSeconds(1.0);
    engine.setApplicationFocus(false);
    // The loss of focus is checked after a frame has run, giving the manager the chance to react
    // to it.
    engine.runFrame();
    EXPECT_TRUE(shown(gm().PausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    const float before = gm().c_Time;
    runSeconds(20.0);
    engine.setApplicationFocus(true);
    runSeconds(1.0);
    EXPECT_EQ(gm().c_Time, before) << "coming back leaves the game paused until the player resumes";
    EXPECT_TRUE(shown(gm().PausePanel));

    // A lost mission is not paused: its offer is already up.
    gm().Resume();
    // Resume has just cleared the earlier pause, so a visible pause panel at the end could come
    // only from the second loss of focus.
    body().hitPoints = 0.0f;
    engine.runFrame();
    engine.setApplicationFocus(false);
    engine.runFrame();
    EXPECT_FALSE(shown(gm().PausePanel));
}

TEST_F(GameManagerFlows, EscapeOrStartPausesAndResumes) {
    eng::Input& input = engine.addSystem(std::make_unique<eng::Input>());
    startMission({.mode = Mode::Safari_Mode, .levelTime = 30});
    runSeconds(1.0);
    // Key down and key up are both injected before a single frame, so the press must be noticed
    // even though the key is no longer held. The second press also has to work while the time
    // scale is 0.
    const auto press = [&] {
        input.injectKey(eng::Key::Escape, true);
        input.injectKey(eng::Key::Escape, false);
        engine.runFrame();
    };
    press();
    EXPECT_TRUE(shown(gm().PausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    press();
    EXPECT_FALSE(shown(gm().PausePanel));
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

TEST_F(GameManagerFlows, ChangeGunArmsTheNextSlot) {
    progress::write(progress::kActiveWeapon, 1);
    startMission({.mode = Mode::Dino_Mode}, [](game::GameManager& m) {
        eng::GameObject* weapon = eng::GameObject::create("FPS_Weapon");
        weapon->addComponent<eng::FirstPersonWeapon>();
        m.FPS_Weapon = weapon;
    });
    auto* weapon = gm().FPS_Weapon->getComponent<eng::FirstPersonWeapon>();
    // The stored weapon 1 arms gun 2 at the start, one above the stored number, and ChangeGun then
    // moves on to 3.
    EXPECT_EQ(gm().currentGunSelected, 2);
    EXPECT_EQ(weapon->weaponIndex, 2);
    // Set to true first, so that the check below proves ChangeGun clears it.
    weapon->weaponSelected = true;
    gm().ChangeGun();
    EXPECT_EQ(gm().currentGunSelected, 3);
    EXPECT_EQ(weapon->weaponIndex, 3);
    EXPECT_FALSE(weapon->weaponSelected);
}

TEST_F(GameManagerFlows, WatchVideoAsksForTheRewardedVideoWhenNoInterstitialIsReady) {
    startMission({.mode = Mode::Dino_Mode});
    // This manager is given no ad ids and no loaded ad, so no interstitial can be ready and the
    // request falls through to the rewarded video.
    eng::GameObject::create("Adsmanager")->addComponent<game::Adsmanager>();
    game::RewardedData::RewardedIndex = 0;
    gm().WatchVideMethod(4);
    EXPECT_EQ(game::RewardedData::RewardedIndex, 4);
    gm().WatchVideoForGunChange(7);
    EXPECT_EQ(game::RewardedData::RewardedIndex, 7);
    // The index is static and outlives the test, so it is put back to 0 for whatever runs next.
    game::RewardedData::RewardedIndex = 0;
}

TEST_F(GameManagerFlows, AudioCheckPlaysTheStartClipFromItsOwnSource) {
    startMission({.mode = Mode::Dino_Mode}, [](game::GameManager& m) {
        m.gameStartClip = eng::AudioClip::create("start", std::vector<std::int16_t>(4410, 0));
    });
    // The manager has no audio source yet, so AudioCheck has to add one to its own object and keep
    // a reference to it.
    ASSERT_EQ(gm().getComponent<eng::AudioSource>(), nullptr);
    gm().AudioCheck();
    ASSERT_NE(gm().audioSource.get(), nullptr);
    EXPECT_EQ(gm().audioSource.get(), gm().getComponent<eng::AudioSource>());
    EXPECT_EQ(gm().audioSource->clip(), gm().gameStartClip);
}

} // namespace
} // namespace game_test

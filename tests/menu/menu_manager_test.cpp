// The main menu's panels, mode locks, level lists, level loading, video offer popup and per-frame work.
#include "menu_fixture.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/render_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace progress = game::progress;
using eng::log::Level;
using ::testing::ElementsAre;

// Both helpers read a button by the position of its children, so the child order in the menu
// objects matters: a mode button has its open face at 0 and its locked face at 1; a level button
// has the lock at 1, the next marker at 2 and, in the tests below, its caption at 3.
class MenuManagerTest : public menu_test::MenuFixture {
protected:
    // Open face shown and locked face hidden, or the reverse.
    bool modeOpen(const eng::Ref<eng::GameObject>& button) {
        // The answer comes from the open face alone. The check after it is a non-fatal EXPECT, so
        // a button with both faces alike is reported by name and the caller's comparison still
        // runs.
        const bool open = shown(child(button, 0));
        EXPECT_NE(open, shown(child(button, 1))) << button->name() << " shows both faces or neither";
        return open;
    }
    // Per level button: 'o' playable, 'n' next-level marker, 'x' locked.
    std::string levelStates(const game::MenuManager::ObjectList& list) {
        std::string out;
        for (const auto& button : list) {
            const bool lock = shown(child(button, 1));
            const bool next = shown(child(button, 2));
            // Lock and next marker shown together give '?', a letter that no expected string
            // contains. The letters follow list order, so a failure such as "oonxx" against
            // "onxxx" tells which button differs.
            out += lock && !next ? 'x' : next && !lock ? 'n' : !lock && !next ? 'o' : '?';
        }
        return out;
    }
};

TEST_F(MenuManagerTest, FreshProgressOpensOnTheMainPanelWithOnlyTheDinosaurModeAndLevelOneOpen) {
    // Pointer lock and half speed are set before the menu starts, so the checks for a free pointer
    // and a time scale of 1 can pass only if start-up resets them.
    eng::Input::setPointerLocked(true);
    eng::Time::setTimeScale(0.5f);
    game::MenuManager& m = startMenu();

    EXPECT_THAT(shownPanels(), ElementsAre("MainMenuPanel"));
    EXPECT_FALSE(eng::Input::pointerLocked());
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(eng::RenderSettings::active().skybox->getFloat("_Exposure"), 1.36f);
    EXPECT_EQ(readInt(progress::purchasedGunKey(0)), 1);
    // A gun's first skin is marked as owned even when the gun itself is not bought: gun 1 has skin
    // 0 at 1 while its own purchase key still reads 0.
    for (int k = 0; k < menu_test::kGunCount; ++k) {
        EXPECT_EQ(readInt(progress::purchasedSkinKey(k, gun(k).skinTextureText(0))), 1) << "gun " << k;
        EXPECT_EQ(readInt(progress::purchasedSkinKey(k, gun(k).skinTextureText(1))), 0) << "gun " << k;
    }
    EXPECT_EQ(readInt(progress::purchasedGunKey(1)), 0);
    EXPECT_THAT(shownGuns(), ElementsAre(0)) << "the equipped gun is on the stage";
    EXPECT_EQ(gunControls().substr(0, 3), "--3") << "the equipped marker, nothing to buy or equip";

    // With no wins, "onxxx" means level 1 playable, level 2 marked as next and levels 3 to 5
    // locked. The captions count from 1 although the list counts from 0.
    for (const auto* list : {&m.Dino_Levels, &m.Animal_Levels, &m.Safari_Levels, &m.Drone_Levels}) {
        EXPECT_EQ(levelStates(*list), "onxxx");
        EXPECT_EQ(label(child(list->front(), 3)), "LEVEL 1");
        EXPECT_EQ(label(child(list->back(), 3)), "LEVEL 5");
    }

    m.ModeSelectionButton();
    EXPECT_THAT(shownPanels(), ElementsAre("ModeSelectionPanel"));
    EXPECT_TRUE(modeOpen(m.DinoModeBtn));
    EXPECT_FALSE(modeOpen(m.AnimalModeBtn));
    EXPECT_FALSE(modeOpen(m.SafaroModeBtn));
    EXPECT_FALSE(modeOpen(m.DroneModeBtn));
    EXPECT_EQ(label(m.AnimalM), "2");
    EXPECT_EQ(label(m.SafariM), "2");
    EXPECT_EQ(label(m.DroneM), "2");
    EXPECT_EQ(placements(), (std::vector<std::string>{"Int_ModeSelection"}));
    EXPECT_TRUE(sent("Mode_Panel"));
}

TEST_F(MenuManagerTest, StartShowsTheBannerAndReportsTheMenu) {
    game::MenuManager* m = nullptr;
    {
        auto* adsObject = eng::GameObject::create("Adsmanager");
        adsObject->addComponent<game::Adsmanager>();
        eng::GameObject::create("RemoteConfigManager")->addComponent<game::RemoteConfigManager>();
        eng::GameObject::create("FirebaseInitializer")->addComponent<game::FirebaseInitializer>();
        engine.runFrame();
        // The frame before this lets the three service objects do their start-up work. Clearing
        // afterwards leaves just what the menu causes, so the banner count of 1 belongs to the
        // menu.
        clearRecords();
        m = eng::GameObject::create("Menu")->addComponent<game::MenuManager>();
        engine.runFrame();
    }
    ASSERT_EQ(game::MenuManager::instance.get(), m);
    EXPECT_EQ(placementCount("Banner_MainMenu"), 1);
    EXPECT_TRUE(sent("_Main_Menu"));
}

TEST_F(MenuManagerTest, AModeOpensByItsMarkerOrByTenWins) {
    // Each row saves only the keys it names. Nine wins stay below the limit and ten reach it; a
    // marker opens a mode at 2 but not at 1. The dinosaur mode is open with nothing saved, closes
    // when its marker is 0 and opens again with 12 wins.
    const struct {
        const char* what;
        std::vector<std::pair<const progress::IntKey*, int>> saved;
        bool dino, animal, safari, drone;
    } cases[] = {
        {"ten animal wins alone", {{&progress::kAnimalUnlockedLevel, 10}}, true, true, false, false},
        {"nine wins are not enough", {{&progress::kSafariUnlockedLevel, 9}}, true, false, false, false},
        {"the drone marker", {{&progress::kDroneMode, 2}}, true, false, false, true},
        {"a marker other than 2", {{&progress::kSafariMode, 1}}, true, false, false, false},
        {"the dinosaur marker taken away", {{&progress::kDinoMode, 0}}, false, false, false, false},
        {"... and won back by ten wins",
         {{&progress::kDinoMode, 0}, {&progress::kDinoUnlockedLevel, 12}},
         true,
         false,
         false,
         false},
    };
    game::MenuManager& m = startMenu();
    for (const auto& c : cases) {
        // A new store for each row keeps the wins and markers of earlier rows out. It is declared
        // before the scope that installs it, so it is destroyed after that scope and outlives its
        // use.
        eng::MemoryPrefs fresh;
        eng::ScopedPrefsStore scope(fresh);
        for (const auto& [key, value] : c.saved) {
            progress::write(*key, value);
        }
        // The rows share one menu, so the checker must also turn faces back: the drone mode opened
        // by the third row has to be locked again in the fourth.
        m.ModeLockedChecker();
        EXPECT_EQ(modeOpen(m.DinoModeBtn), c.dino) << c.what;
        EXPECT_EQ(modeOpen(m.AnimalModeBtn), c.animal) << c.what;
        EXPECT_EQ(modeOpen(m.SafaroModeBtn), c.safari) << c.what;
        EXPECT_EQ(modeOpen(m.DroneModeBtn), c.drone) << c.what;
    }
}

TEST_F(MenuManagerTest, LevelListsFollowEachModesWins) {
    game::MenuManager& m = startMenu();
    // With w wins the buttons at 0 to w are playable and the one at w + 1 carries the next marker:
    // 2 wins give "ooonx", 3 give "oooon", and 4 leave no button for the marker. With the largest
    // int, computing w + 1 would overflow, so that value also tests how the comparison is made.
    progress::write(progress::kDinoUnlockedLevel, 2);
    progress::write(progress::kAnimalUnlockedLevel, 3);
    progress::write(progress::kSafariUnlockedLevel, 4);
    progress::write(progress::kDroneUnlockedLevel, 2'147'483'647); // hand-edited: everything open
    m.UpdateLevelsUI();
    EXPECT_EQ(levelStates(m.Dino_Levels), "ooonx");
    EXPECT_EQ(levelStates(m.Animal_Levels), "oooon");
    EXPECT_EQ(levelStates(m.Safari_Levels), "ooooo");
    EXPECT_EQ(levelStates(m.Drone_Levels), "ooooo");
}

TEST_F(MenuManagerTest, LevelPanelsRememberTheModeAndOnlyTheThreeLaterModesShowAnInterstitial) {
    game::MenuManager& m = startMenu();
    const struct {
        void (game::MenuManager::*open)();
        const char* panel;
        const char* mode;
        int interstitials;
        const char* event;
    } cases[] = {
        {&game::MenuManager::DinoLevelSelectionButton, "DinoLevelSelectionPanel", "Dino", 0,
         "_Dino_Mode_Selected"},
        {&game::MenuManager::AnimalLevelSelectionButton, "AnimalLevelSelectionPanel", "Animal", 1,
         "_Animal_Mode_Selected"},
        {&game::MenuManager::SafariLevelSelectionButton, "SafariLevelSelectionPanel", "Safari", 1,
         "_Safari_Mode_Selected"},
        {&game::MenuManager::DroneLevelSelectionButton, "DroneLevelSelectionPanel", "Drone", 1,
         "_Drone_Mode_Selected"},
    };
    for (const auto& c : cases) {
        // Cleared for each row so that the two counts below cover one opening. Together they say
        // that Int_LevelsSelection is the only placement asked for, and that the dinosaur panel
        // asks for none.
        clearRecords();
        (m.*c.open)();
        EXPECT_THAT(shownPanels(), ElementsAre(c.panel));
        EXPECT_EQ(progress::read(progress::kMode), c.mode);
        EXPECT_EQ(placementCount("Int_LevelsSelection"), c.interstitials) << c.panel;
        EXPECT_EQ(placements().size(), static_cast<std::size_t>(c.interstitials)) << c.panel;
        EXPECT_TRUE(sent(c.event)) << c.event;
    }
}

class MenuLoadingTest : public MenuManagerTest {
protected:
    // The mission scene does nothing but create one object, whose presence tells missionActive
    // that the scene was activated and not merely loading behind the menu.
    MenuLoadingTest() {
        engine.scenes().registerScene("MainMenu", [](eng::Scene&, std::any&) {});
        engine.scenes().registerScene("Dino_Mode",
                                      [](eng::Scene&, std::any&) { eng::GameObject::create("DinoMission"); });
    }
    bool missionActive() { return eng::GameObject::find("DinoMission") != nullptr; }
};

TEST_F(MenuLoadingTest, TheBarRunsForLoadingTimeAndTheMissionWaitsForTheTap) {
    game::MenuManager& m = startMenu();
    m.SelectDinoLevel(3);
    EXPECT_EQ(progress::read(progress::kDinoLevel), 3);
    EXPECT_TRUE(shown(m.loadingScreen));
    ASSERT_TRUE(m.operation);
    EXPECT_FALSE(m.operation->allowSceneActivation);
    EXPECT_EQ(m.operation->sceneName(), "Dino_Mode");
    EXPECT_THAT(analytics.names(), ElementsAre("Session_0_Started_Dino_Mode_3", "Session_0_Game_Loading_3"));
    EXPECT_EQ(placements(), (std::vector<std::string>{"Rec_OnLoading"}));

    // 126 frames of 1/60 s are 2.1 s, and of a 5 s loading time that is 0.42, hence the text 42
    // and the fill 0.42.
    engine.runFrames(126); // 2.1 s
    // Fatal, because the lines below read through m, which refers to the menu itself.
    ASSERT_EQ(game::MenuManager::instance.get(), &m) << "the mission waits for the tap";
    EXPECT_EQ(label(m.LoadingText), "Loading 42");
    EXPECT_NEAR(m.LoadingBar->fillAmount(), 0.42f, 1e-4f);
    EXPECT_FALSE(shown(m.TapToPlay));

    engine.runFrames(300 - 126); // 5 s
    EXPECT_EQ(label(m.LoadingText), "Tap To Play");
    EXPECT_TRUE(shown(m.TapToPlay));
    EXPECT_LT(m.LoadingBar->fillAmount(), 1.0f) << "the bar keeps its last value below 1";

    engine.runFrames(600);
    ASSERT_EQ(game::MenuManager::instance.get(), &m) << "the menu stays until the tap";
    EXPECT_FALSE(missionActive());

    m.AllowSceneActivation();
    // The tap only gives permission, and the test then allows one frame for the switch. After it
    // the menu instance is null, so m must not be used below this point.
    engine.runFrame();
    EXPECT_TRUE(missionActive());
    EXPECT_EQ(game::MenuManager::instance.get(), nullptr);
}

TEST_F(MenuLoadingTest, HalvesOfThePercentageGoToTheEvenNeighbour) {
    game::MenuManager& m = startMenu();
    m.SelectDinoLevel(0);
    m.loadingTime = 1.0f;
    // With a loading time of 1 the elapsed time is the fraction itself, and with time stopped the
    // frame adds nothing to it. 0.425 is 42.5 percent and goes down to 42, 0.435 is 43.5 and goes
    // up to 44; rounding halves up would give 43 for the first. A negative time reads as 0.
    eng::Time::setTimeScale(0.0f); // hold the bar where the test puts it
    for (const auto& [elapsed, text] :
         {std::pair{0.425f, "Loading 42"}, {0.435f, "Loading 44"}, {-3.0f, "Loading 0"}}) {
        m.elapsedTime = elapsed;
        engine.runFrame();
        EXPECT_EQ(label(m.LoadingText), text) << elapsed;
    }
}

TEST_F(MenuLoadingTest, ASecondLevelChoiceReplacesTheLoadAndKeepsTheBarRunning) {
    game::MenuManager& m = startMenu();
    m.SelectDinoLevel(0);
    const auto first = m.operation;
    engine.runFrames(60);
    m.SelectDinoLevel(1);
    EXPECT_NE(m.operation, first);
    EXPECT_EQ(progress::read(progress::kDinoLevel), 1);
    // 60 + 66 frames make 126, or 2.1 s since the first choice, hence 42. Had the second choice
    // restarted the bar, 66 frames would be 1.1 s and the text "Loading 22".
    engine.runFrames(66);
    EXPECT_EQ(label(m.LoadingText), "Loading 42");
}

TEST_F(MenuManagerTest, ThePopupOffersCoinsOrALevelSkipAndRefusesAnyOtherOffer) {
    game::MenuManager& m = startMenu();
    eng::GameObject* message = child(m.PopupPanel, 2);

    m.ShowPopUp_Panel(1);
    EXPECT_TRUE(shown(m.PopupPanel));
    EXPECT_TRUE(shown(m.MainMenuPanel)) << "the popup comes over the current panel";
    EXPECT_EQ(label(message), "Watch Video To Skip Level.");
    // The offer number is not the reward number: offer 1, the level skip, stores reward 3, and
    // offer 0, the coins, stores reward 1.
    m.WatchVideMethod();
    EXPECT_EQ(game::RewardedData::RewardedIndex, 3);

    m.ShowPopUp_Panel(0);
    EXPECT_EQ(label(message), "Watch Video To Get 500 Coins.");
    m.WatchVideMethod();
    EXPECT_EQ(game::RewardedData::RewardedIndex, 1);

    m.ShowPopUp_Panel(1);
    m.ShowPopUp_Panel(7);
    EXPECT_EQ(m.RewardIndex, 7);
    EXPECT_EQ(label(message), "Watch Video To Skip Level.") << "an unknown offer keeps the last message";
    // The coin offer left 1 here. Setting 0 and clearing the calls makes it visible that an
    // unknown offer neither stores a reward number nor reaches the ads SDK.
    game::RewardedData::RewardedIndex = 0;
    ads.clearCalls();
    m.WatchVideMethod();
    EXPECT_TRUE(log.has(Level::Info, "store selection is wrong!!"));
    EXPECT_EQ(game::RewardedData::RewardedIndex, 0) << "nothing requested";
    EXPECT_TRUE(ads.calls().empty());
}

TEST_F(MenuManagerTest, EveryFrameShowsTheBalanceAndFollowsTheSoundSwitch) {
    startMenu();
    progress::write(progress::kCoins, 1234);
    engine.runFrame();
    EXPECT_EQ(label(menu().Coins), "1234");
    EXPECT_EQ(eng::AudioListener::volume(), 50.0f) << "an absent \"Music\" is on";

    progress::write(progress::kMusic, 0);
    // Raised by hand while the switch is off, so the 0 that follows can only come from the frame's
    // own work.
    eng::AudioListener::setVolume(50.0f);
    engine.runFrame();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f) << "whatever else set it";
}

TEST_F(MenuManagerTest, SmallPanelsExitAndStorePages) {
    game::MenuManager& m = startMenu();

    m.OpenAchievmentsPanel();
    EXPECT_THAT(shownPanels(), ElementsAre("AchievmentsPanel"));
    // Three openings in all, but the count ends at 2 because it stops with the images. The
    // placement is asked for at each opening, so its count does reach 3.
    m.OpenAchievmentsPanel();
    m.OpenAchievmentsPanel();
    EXPECT_TRUE(shown(m.levelCompletedImages[0]));
    EXPECT_TRUE(shown(m.levelCompletedImages[1]));
    EXPECT_EQ(m.levelsCompletedCount, 2) << "no more images to reveal";
    EXPECT_EQ(placementCount("Rec_OnSetting"), 3);

    m.PopupShow();
    EXPECT_THAT(shownPanels(), ElementsAre("AchievmentsPanel", "Popup1st"));
    m.PopupHide();
    EXPECT_THAT(shownPanels(), ElementsAre("AchievmentsPanel"));

    clearRecords();
    m.ExitButton();
    EXPECT_THAT(shownPanels(), ElementsAre("ExitPanel"));
    EXPECT_EQ(placements(), (std::vector<std::string>{"Int_Exit", "Rec_OnExit"}));
    EXPECT_FALSE(engine.device().quitRequested());
    m.Exit();
    EXPECT_TRUE(engine.device().quitRequested());

    m.MoreGames();
    m.RateUs();
    // A file address must be refused: RateUs is called twice, yet one store page joins the opened
    // list, and the refused address goes to the error log.
    m.rateUsUrl = "file:///etc/passwd";
    m.RateUs();
    EXPECT_EQ(engine.device().openedUrls(),
              (std::vector<std::string>{m.moreGamesUrl, "https://play.google.com/store/apps/"
                                                        "details?id=com.zembrak.hunter"}));
    EXPECT_TRUE(log.contains(Level::Error, "file:///etc/passwd"));

    m.MainMenuButton();
    EXPECT_THAT(shownPanels(), ElementsAre("MainMenuPanel"));
}

} // namespace

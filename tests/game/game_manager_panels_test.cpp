// The briefing and info panels of the mission controller: when the briefing's continue control comes,
// the ad and analytics calls of the win panels, the ten popups, the completed-levels control and what
// the briefing panel does when it closes.
#include "mission_fixture.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "game/objective_panel_ad.h"
#include "monetization/adsmanager.h"
#include "monetization/firebase_initializer.h"
#include "monetization/remote_config_manager.h"

#include <algorithm>
#include <map>

namespace game_test {
namespace {

using game::GameManager;
using game::Mode;
namespace progress = game::progress;

class MissionPanels : public MissionFixture {
protected:
    // The ad stack as the mission reaches it: analytics, an Adsmanager holding the rectangle and a
    // showable interstitial, and the switchboard with the given placement keys switched on.
    void makeAdStack(std::map<std::string, bool, std::less<>> keys) {
        eng::GameObject::create("FirebaseInitializer")->addComponent<game::FirebaseInitializer>();
        auto* manager = eng::GameObject::create("Adsmanager")->addComponent<game::Adsmanager>();
        manager->BannerRectangleID = "rectangle";
        manager->InterstitialID = "interstitial-low";
        manager->MediumInterstitialID = "interstitial-medium";
        manager->HighInterstitialID = "interstitial-high";
        engine.runFrame();
        ads.fill("interstitial-high");
        config.values.booleans = std::move(keys);
        eng::GameObject::create("RemoteConfigManager")->addComponent<game::RemoteConfigManager>();
        engine.runFrames(5); // the switchboard's start routine
        ads.clearCalls();
        analytics.events.clear();
    }

    int adCalls(const std::string& call) const {
        return static_cast<int>(std::count(ads.calls().begin(), ads.calls().end(), call));
    }
};

struct ClipCase {
    float seconds;
    int framesHidden; // frames after the start in which the control must still be hidden (-1: none)
};

class BriefingVoice : public MissionFixture, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(BriefingVoice, ContinueControlComesWhenTheSpokenBriefingEnds) {
    const ClipCase c = GetParam();
    startMission({.mode = Mode::Dino_Mode}, [c](GameManager& m) {
        m.ObjectivePanel = eng::GameObject::create("ObjectivePanel");
        m.ObjectivePanel->setActive(false);
        m.ObjectiveContinueBtn = eng::GameObject::create("ObjectiveContinueBtn");
        m.ObjectiveContinueBtn->setActive(false);
        m.DinoName = {"Raptor"};
        const auto samples = static_cast<std::size_t>(c.seconds * eng::AudioClip::kSampleRate);
        m.ObjectiveClips = {eng::AudioClip::create("voice", std::vector<std::int16_t>(samples, 0))};
    });
    if (c.framesHidden >= 0) {
        engine.runFrames(c.framesHidden);
        EXPECT_FALSE(shown(gm().ObjectiveContinueBtn)) << c.seconds;
    }
    engine.runFrames(c.seconds > 0.0f ? 12 : 1);
    EXPECT_TRUE(shown(gm().ObjectiveContinueBtn)) << c.seconds;
}

// A 0 s briefing shows the control with the first routine step; 1.5 s waits about 90 frames.
INSTANTIATE_TEST_SUITE_P(Clips, BriefingVoice, ::testing::Values(ClipCase{0.0f, -1}, ClipCase{1.5f, 84}));

TEST_F(MissionPanels, PastTheListsNoPanelShowsButTheAdsAndTheReportStillGo) {
    startMission({.mode = Mode::Dino_Mode}, [](GameManager& m) {
        m.dinoDetailPanels.emplace_back(eng::GameObject::create("Detail"));
        m.AchievementWallPanels.emplace_back(eng::GameObject::create("Wall"));
        m.dinoDetailPanels.back()->setActive(false);
        m.AchievementWallPanels.back()->setActive(false);
    });
    makeAdStack({{"Rec_OnLoading", true}, {"Int_Complete", true}});
    gm().currentLevelIndex = 3; // the lists hold one level
    gm().AchievmentsPanelActive();
    EXPECT_FALSE(shown(gm().dinoDetailPanels[0]));
    EXPECT_EQ(adCalls("banner show rectangle"), 1);
    EXPECT_EQ(adCalls("show interstitial-high"), 1);

    gm().AchievementWallshhow();
    EXPECT_FALSE(shown(gm().AchievementWallPanels[0]));
    EXPECT_EQ(adCalls("banner show rectangle"), 2);
    const auto names = analytics.names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Session_0_Achivement_Wall_"), 1);
}

// Declining the double coins shows the win panel and the win interstitial over it. The panel's five
// seconds before the next level used to run out under the ad, so the player, closing it, met the
// loading screen and never had the panel's MAIN MENU; now they start once the ad has closed.
TEST_F(MissionPanels, TheWinPanelsWaitForTheNextLevelStartsWhenTheInterstitialCloses) {
    startMission({.mode = Mode::Animal_Mode, .targetsPerLevel = {1, 1}});
    makeAdStack({{"Int_Next", true}});
    killCreature(0, 0);
    engine.runFrame();
    runSeconds(8.1);
    ASSERT_TRUE(shown(gm().DoubleCoinPanel));

    gm().CloseDoubleCoin();
    gm().Win();
    engine.runFrame();
    ASSERT_EQ(adCalls("show interstitial-high"), 1);
    ASSERT_TRUE(game::Adsmanager::instance->fullScreenAdShowing());
    runSeconds(12.0);
    EXPECT_FALSE(shown(gm().loadingScreen)) << "the next level waits while the ad covers the panel";
    EXPECT_TRUE(shown(gm().WinPanel));

    ads.ad("interstitial-high")->raiseClosed();
    runSeconds(4.9);
    EXPECT_FALSE(shown(gm().loadingScreen)) << "the panel has its whole five seconds after the ad";
    runSeconds(0.2);
    EXPECT_TRUE(shown(gm().loadingScreen));
}

// A video watched in the hunt (a revive, the next gun) covers the game; on a phone its screen stops the
// game's frames, so the clock waits under it here too and the player loses no hunting time to it.
TEST_F(MissionPanels, TheMissionClockWaitsUnderAFullScreenAd) {
    startMission({.mode = Mode::Dino_Mode});
    makeAdStack({});
    runSeconds(1.0);
    const float before = gm().c_Time;
    game::Adsmanager::instance->ShowAdmobIntersititial();
    engine.runFrame();
    ASSERT_TRUE(game::Adsmanager::instance->fullScreenAdShowing());
    runSeconds(10.0);
    EXPECT_NEAR(gm().c_Time, before, 0.05f);
    ads.ad("interstitial-high")->raiseClosed();
    runSeconds(2.0);
    EXPECT_NEAR(gm().c_Time, before - 2.0f, 0.1f) << "and runs again once the ad has closed";
}

TEST_F(MissionPanels, EachPopupOperationDrivesItsOwnPopupAndTheOfferHidesOnlyTheFirstSix) {
    using Op = void (GameManager::*)();
    struct Popup {
        eng::Ref<eng::GameObject> GameManager::*slot;
        Op show;
        Op hide;
    };
    const Popup popups[] = {
        {&GameManager::Popup1st, &GameManager::PopupShow, &GameManager::PopupHide},
        {&GameManager::Popup2nd, &GameManager::Popup2ndShow, &GameManager::Popup2ndHide},
        {&GameManager::Popup3rd, &GameManager::Popup3rdShow, &GameManager::Popup3rdHide},
        {&GameManager::Popup4th, &GameManager::Popup4thShow, &GameManager::Popup4thHide},
        {&GameManager::Popup5th, &GameManager::Popup5thShow, &GameManager::Popup5thHide},
        {&GameManager::Popup6th, &GameManager::Pop6thShow, &GameManager::popup6thHide},
        {&GameManager::Popup7th, &GameManager::popup7thShow, &GameManager::Popup7thHide},
        {&GameManager::Popup8th, &GameManager::Popup8thShow, &GameManager::Popup8thHide},
        {&GameManager::Popup9th, &GameManager::Popup9thShow, &GameManager::Popup9thHide},
        {&GameManager::Popup10th, &GameManager::Popup10thShow, &GameManager::popup10thHide},
    };
    startMission({.mode = Mode::Dino_Mode}, [&popups](GameManager& m) {
        for (const Popup& p : popups) {
            m.*p.slot = eng::GameObject::create("Popup");
            (m.*p.slot)->setActive(false);
        }
    });
    GameManager& m = gm();
    auto shownPopups = [&] {
        std::vector<int> out;
        int number = 1;
        for (const Popup& p : popups) {
            if (shown(m.*p.slot)) {
                out.push_back(number);
            }
            ++number;
        }
        return out;
    };
    int number = 1;
    for (const Popup& p : popups) {
        (m.*p.show)();
        EXPECT_EQ(shownPopups(), std::vector<int>{number}) << "show " << number;
        (m.*p.hide)();
        EXPECT_TRUE(shownPopups().empty()) << "hide " << number;
        ++number;
    }

    for (const Popup& p : popups) {
        (m.*p.show)();
    }
    m.OpenDoubleCoinPanel();
    EXPECT_EQ(shownPopups(), (std::vector<int>{7, 8, 9, 10}));
}

TEST_F(MissionPanels, CompletedLevelsControlFollowsItsOperationsAndTheFirstWin) {
    startMission({.mode = Mode::Dino_Mode});
    gm().ShowCompletedLevelsButton(); // unset: nothing happens
    EXPECT_FALSE(gm().CheckFirstLevelCompleted());
    progress::write(progress::kDinoLevel, 1);
    EXPECT_TRUE(gm().CheckFirstLevelCompleted());

    gm().Level1stCompleted = eng::GameObject::create("Level1stCompleted");
    gm().Level1stCompleted->setActive(false);
    gm().ShowCompletedLevelsButton();
    EXPECT_TRUE(shown(gm().Level1stCompleted));
    gm().HideCompletedLevelsButton();
    EXPECT_FALSE(shown(gm().Level1stCompleted));
}

TEST_F(MissionPanels, ClosingTheBriefingHidesItsPicturesHidesTheBannerAndStartsTheSoundTwoSecondsLater) {
    startMission({.mode = Mode::Dino_Mode}, [](GameManager& m) {
        eng::GameObject* panel = eng::GameObject::create("ObjectivePanel");
        panel->addComponent<game::ObjectivePanelAD>();
        m.ObjectivePanel = panel;
        for (int i = 0; i < 2; ++i) {
            m.ObjImg.emplace_back(eng::GameObject::create("Picture", &panel->transform()));
        }
        m.ObjImg.emplace_back(); // an unset entry is skipped
        m.gameStartClip = eng::AudioClip::create("start", std::vector<std::int16_t>(441, 0));
    });
    makeAdStack({{"Rec_OnObjective", true}});
    gm().ObjectivePanel->setActive(false);
    EXPECT_FALSE(shown(gm().ObjImg[0]));
    EXPECT_FALSE(shown(gm().ObjImg[1]));
    EXPECT_EQ(adCalls("banner hide rectangle"), 1);

    runSeconds(1.9);
    EXPECT_FALSE(gm().audioSource);
    runSeconds(0.2); // the timed call fires although the panel is inactive
    ASSERT_TRUE(gm().audioSource);
    EXPECT_EQ(gm().audioSource->clip(), gm().gameStartClip);
}

} // namespace
} // namespace game_test

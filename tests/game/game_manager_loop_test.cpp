/*
 * Checks what the mission does frame by frame: it counts kills, pays level coins, decides between
 * winning and losing, runs the clock, and refreshes labels, the health bar and the sound volume.
 * The tests change the state the loop reads, such as creature health, hit points, the clock or
 * saved progress, then run frames and look at counters, panels and progress keys. Kills are found
 * by polling, so a frame has to pass before a kill shows up. A win, once reached, must stay
 * settled, while a loss can be undone by a revive.
 */
#include "mission_fixture.h"

#include <cmath>

namespace game_test {
namespace {

using game::Mode;
namespace progress = game::progress;

using GameManagerLoop = MissionFixture;

TEST_F(GameManagerLoop, KillsAreCountedByPollingHealthOnce) {
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {3}});
    EXPECT_EQ(label(gm().EnemyCounterText), "0/3");

    killCreature(0, 1);
    engine.runFrame();
    EXPECT_EQ(gm().deadDino, 1);
    EXPECT_EQ(progress::read(progress::kLevelCoins), 100);
    EXPECT_EQ(gm().Dino[1].get(), gm().deadTargetMarker());
    // Without this check the comparison above would also pass if the slot and the marker were both
    // null.
    EXPECT_NE(gm().deadTargetMarker(), nullptr);

    // The marker in the slot carries no creature AI, so the kill is never counted twice.
    engine.runFrames(30);
    EXPECT_EQ(gm().deadDino, 1);
    EXPECT_EQ(progress::read(progress::kLevelCoins), 100);
    EXPECT_EQ(label(gm().EnemyCounterText), "1/3");
    EXPECT_EQ(gm().x, 1);
}

struct CoinsCase {
    Mode mode;
    int coinsPerKill;
};

class CoinsPerKill : public MissionFixture, public ::testing::WithParamInterface<CoinsCase> {};

TEST_P(CoinsPerKill, AddsTheModesCoinsToLevelCoins) {
    const CoinsCase c = GetParam();
    progress::write(progress::kLevelCoins, 7); // left over from a lost mission; kept and added to
    startMission({.mode = c.mode, .targetsPerLevel = {3}});
    killCreature(0, 0);
    killCreature(0, 2);
    // Both kills fall in the same frame, so the walk over the targets must not stop at the first
    // dead one.
    engine.runFrame();
    EXPECT_EQ(gm().kills(), 2);
    // For the dinosaur mode this is 7 + 2 * 100 = 207, and for the animal mode 7 + 2 * 50 = 107.
    EXPECT_EQ(progress::read(progress::kLevelCoins), 7 + 2 * c.coinsPerKill);
    EXPECT_EQ(progress::read(progress::kCoins), 0); // credited only by Win
}

INSTANTIATE_TEST_SUITE_P(Modes, CoinsPerKill,
                         ::testing::Values(CoinsCase{Mode::Animal_Mode, 50}, CoinsCase{Mode::Dino_Mode, 100},
                                           CoinsCase{Mode::Drone_Mode, 100},
                                           CoinsCase{Mode::Safari_Mode, 50}));

// One row of the level table: a mission with this many levels starts at the stored one, wins it,
// and must store the expected level. Every level has a single target, so one kill wins.
struct AdvanceCase {
    Mode mode;
    int levels;
    int stored;
    int expectedLevel;
    int expectedTutorial; // -1: not written
};

class LevelAdvance : public MissionFixture, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(LevelAdvance, WinLatchesOnceAndAdvancesTheLevelKey) {
    const AdvanceCase c = GetParam();
    // The level and unlock keys differ between modes and come from the mode's info entry, which
    // lets one test body serve all four.
    const game::ModeInfo& info = *game::modeInfo(c.mode);
    progress::write(info.levelKey, c.stored);
    progress::write(info.unlockKey, 4);
    startMission(
        {.mode = c.mode, .targetsPerLevel = std::vector<int>(static_cast<std::size_t>(c.levels), 1)});
    // The kill below addresses the stored level, so the test stops here if the mission opened on
    // another one.
    ASSERT_EQ(gm().currentLevelIndex, c.stored);

    killCreature(c.stored, 0);
    engine.runFrame();
    EXPECT_EQ(gm().x, 0);
    EXPECT_TRUE(shown(gm().WinText));
    EXPECT_FALSE(shown(gm().TouchControlsPanel));
    EXPECT_EQ(progress::read(info.levelKey), c.expectedLevel);
    // The unlock count goes from 4 to 5 in every row, including those where the level key wraps
    // back to 0.
    EXPECT_EQ(progress::read(info.unlockKey), 5);
    if (c.expectedTutorial >= 0) {
        EXPECT_EQ(progress::read(progress::kTutorialWatched), c.expectedTutorial);
    } else {
        // Absence is tested with has, because reading the key could not tell an unwritten value
        // from a stored one.
        EXPECT_FALSE(progress::has(progress::kTutorialWatched.key));
    }

    // The latch holds: later frames neither advance again nor count again.
    engine.runFrames(60);
    EXPECT_EQ(progress::read(info.levelKey), c.expectedLevel);
    EXPECT_EQ(progress::read(info.unlockKey), 5);
}

INSTANTIATE_TEST_SUITE_P(Modes, LevelAdvance,
                         ::testing::Values(AdvanceCase{Mode::Dino_Mode, 3, 1, 2, -1},
                                           AdvanceCase{Mode::Dino_Mode, 3, 2, 0, -1}, // last level wraps
                                           AdvanceCase{Mode::Animal_Mode, 2, 1, 0, -1},
                                           AdvanceCase{Mode::Safari_Mode, 2, 1, 0, -1},
                                           AdvanceCase{Mode::Drone_Mode, 20, 4, 5, 1},
                                           // the drone mode wraps at 20 and wants its tutorial again
                                           AdvanceCase{Mode::Drone_Mode, 20, 19, 0, 0}));

class WinNeedsEveryTarget : public MissionFixture, public ::testing::WithParamInterface<Mode> {};

TEST_P(WinNeedsEveryTarget, NoWinWhileATargetLives) {
    const game::ModeInfo& info = *game::modeInfo(GetParam());
    startMission({.mode = GetParam(), .targetsPerLevel = {3, 1}});
    EXPECT_EQ(gm().livingTargets().size(), 3u);
    EXPECT_FALSE(gm().lastTargetStanding());
    killCreature(0, 0);
    killCreature(0, 2);
    // One point of health is the smallest whole value that still counts as alive, so this target
    // must hold back the win.
    creature(0, 1)->health = 1; // hurt, still alive
    runSeconds(2.0);
    EXPECT_EQ(gm().kills(), 2);
    EXPECT_EQ(gm().x, 1);
    EXPECT_EQ(gm().outcome(), game::GameManager::Outcome::Playing);
    // This has to be an assertion that stops the test, since calling front() on an empty list is
    // undefined.
    ASSERT_EQ(gm().livingTargets().size(), 1u);
    EXPECT_EQ(gm().livingTargets().front(), &creature(0, 1)->gameObject());
    EXPECT_TRUE(gm().lastTargetStanding()) << "the next kill is the level's last";
    EXPECT_FALSE(shown(gm().WinText));
    EXPECT_EQ(progress::read(info.levelKey), 0);
    EXPECT_EQ(progress::read(info.unlockKey), 0);

    killCreature(0, 1);
    engine.runFrame();
    EXPECT_EQ(gm().x, 0);
    EXPECT_EQ(gm().outcome(), game::GameManager::Outcome::Won);
    EXPECT_TRUE(gm().livingTargets().empty());
    EXPECT_TRUE(shown(gm().WinText));
    EXPECT_EQ(progress::read(info.levelKey), 1);
}

// The last argument names each case after its mode, so a failure report shows the mode instead of
// a bare number. GoogleTest needs these names to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Modes, WinNeedsEveryTarget,
                         ::testing::Values(Mode::Dino_Mode, Mode::Animal_Mode, Mode::Safari_Mode,
                                           Mode::Drone_Mode),
                         [](const auto& info) { return std::string(game::modeName(info.param)); });

// With 0 targets, zero kills already complete the level. The test runs no frame itself, so
// startMission must have run the first one before it returns.
TEST_F(GameManagerLoop, EmptyLevelWinsOnTheFirstFrame) {
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {0}});
    EXPECT_EQ(gm().x, 0);
    EXPECT_EQ(progress::read(progress::kDinoUnlockedLevel), 1);
}

struct LossCase {
    Mode mode;
    bool byTime; // else by hit points
    bool lost;
    bool touchHidden;
};

class Loss : public MissionFixture, public ::testing::WithParamInterface<LossCase> {};

TEST_P(Loss, DetectsTimeBelowZeroOrNoHitPoints) {
    const LossCase c = GetParam();
    startMission({.mode = c.mode, .targetsPerLevel = {2}, .levelTime = 1});
    if (c.byTime) {
        runSeconds(1.1);
    } else {
        body().hitPoints = 0.0f;
        engine.runFrame();
    }
    EXPECT_EQ(gm().GameLost, c.lost);
    EXPECT_EQ(gm().outcome(),
              c.lost ? game::GameManager::Outcome::Lost : game::GameManager::Outcome::Playing);
    if (!c.lost) {
        return;
    }
    // The clock reads exactly 0 for either cause. A loss by hit points happens with most of the
    // second still left, so the loss itself must set the clock to 0, and a timeout must not leave
    // it slightly negative.
    EXPECT_EQ(gm().c_Time, 0.0f);
    EXPECT_TRUE(shown(gm().LoseText));
    // The drone mode keeps its touch controls visible after a loss, unlike the dinosaur and safari
    // rows.
    EXPECT_EQ(shown(gm().TouchControlsPanel), !c.touchHidden);
    // The two waits bracket the delay of about 4 s, at the end of which the loss text gives way to
    // the revive offer.
    runSeconds(3.9);
    EXPECT_FALSE(shown(gm().RevivePanel));
    runSeconds(0.2);
    EXPECT_TRUE(shown(gm().RevivePanel));
    EXPECT_FALSE(shown(gm().LoseText));
}

INSTANTIATE_TEST_SUITE_P(Causes, Loss,
                         ::testing::Values(LossCase{Mode::Dino_Mode, true, true, true},
                                           LossCase{Mode::Dino_Mode, false, true, true},
                                           LossCase{Mode::Safari_Mode, false, true, true},
                                           LossCase{Mode::Drone_Mode, true, true, false},
                                           // the drone pilot's body is not in danger
                                           LossCase{Mode::Drone_Mode, false, false, false}));

TEST_F(GameManagerLoop, HealthBarFollowsHitPoints) {
    startMission({.mode = Mode::Animal_Mode});
    body().hitPoints = 35.0f;
    engine.runFrame();
    // Full health is 100 points, so 35 fills the bar to 0.35.
    EXPECT_FLOAT_EQ(gm().HealthBar->fillAmount(), 0.35f);
}

struct LastFrameCase {
    Mode mode;
    float timeLeft;
    bool counted;
};

class KillAtTimeOut : public MissionFixture, public ::testing::WithParamInterface<LastFrameCase> {};

TEST_P(KillAtTimeOut, CountsOnlyWhileTimeRemains) {
    const LastFrameCase c = GetParam();
    startMission({.mode = c.mode, .targetsPerLevel = {2}});
    // At about 1/60 s a frame, 0.01 drops below 0 in the next frame while 0.05 leaves roughly
    // 0.033. The clock must therefore move before the kills are counted, or the first row would
    // count its kill.
    gm().c_Time = c.timeLeft;
    killCreature(0, 0);
    engine.runFrame();
    EXPECT_EQ(gm().kills(), c.counted ? 1 : 0);
    EXPECT_EQ(progress::read(progress::kLevelCoins), c.counted ? 100 : 0);
}

INSTANTIATE_TEST_SUITE_P(Frames, KillAtTimeOut,
                         ::testing::Values(LastFrameCase{Mode::Dino_Mode, 0.01f,
                                                         false}, // passes 0 this frame
                                           LastFrameCase{Mode::Dino_Mode, 0.05f, true},
                                           // the drone walk has no time condition
                                           LastFrameCase{Mode::Drone_Mode, 0.01f, true}));

// The drone's win has no time condition: a drone mission still takes one outcome, the first to hold.
TEST_F(GameManagerLoop, DroneTimeRunningOutAfterTheWinStartsNoLoss) {
    startMission({.mode = Mode::Drone_Mode, .targetsPerLevel = {1}, .levelTime = 3});
    killCreature(0, 0);
    engine.runFrame();
    ASSERT_EQ(gm().x, 0);
    runSeconds(5.0); // the clock passes 0 while the win plays out
    EXPECT_FALSE(gm().GameLost);
    EXPECT_FALSE(shown(gm().LoseText));
    // By now 9 s have passed since the win, beyond the 8 s wait for the coin offer. A loss at 3 s
    // would have brought up the revive panel at about 7 s.
    runSeconds(4.0);
    EXPECT_FALSE(shown(gm().RevivePanel));
    EXPECT_TRUE(shown(gm().DoubleCoinPanel));
}

TEST_F(GameManagerLoop, DroneLastKillDuringTheLossStartsNoWinUntilARevive) {
    startMission({.mode = Mode::Drone_Mode, .targetsPerLevel = {2}, .levelTime = 1});
    killCreature(0, 0);
    // The first kill is counted while the clock still runs; the 1.1 s then outlast the one-second
    // mission and lose it with one target alive.
    runSeconds(1.1);
    ASSERT_TRUE(gm().GameLost);
    killCreature(0, 1); // the last kill lands while the revive offer is coming up
    runSeconds(6.0);
    EXPECT_EQ(gm().kills(), 2); // counted and paid
    EXPECT_EQ(progress::read(progress::kLevelCoins), 200);
    EXPECT_EQ(gm().x, 1);
    EXPECT_FALSE(shown(gm().WinText));
    EXPECT_EQ(progress::read(progress::kDroneLevel), 0);
    // Revived, the mission goes on and its targets are all down: now it is won.
    gm().RespawnPlayer();
    // One frame is enough, because both kills were counted during the loss and only the lost state
    // held the win back.
    engine.runFrame();
    EXPECT_EQ(gm().x, 0);
    EXPECT_TRUE(shown(gm().WinText));
    EXPECT_EQ(progress::read(progress::kDroneLevel), 1);
}

// Fractions of a second are dropped, not rounded: 125.7 becomes 125, which is 2 * 60 + 5 and reads
// "2:05", while 59.9 stays "0:59". A value below zero reads as zero. The function needs no
// mission, so this test uses no fixture.
TEST(MissionTimeLabel, MinutesAndZeroPaddedSeconds) {
    const std::pair<float, const char*> cases[] = {
        {125.7f, "2:05"}, {59.9f, "0:59"}, {-0.2f, "0:00"},
        {0.0f, "0:00"},   {70.0f, "1:10"}, {600.0f, "10:00"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(game::missionTimeLabel(seconds), text) << seconds;
    }
}

TEST_F(GameManagerLoop, TimerLabelCountsDown) {
    startMission({.mode = Mode::Dino_Mode, .levelTime = 126});
    // The first frame has already taken a little off 126, so the whole seconds are 125. After 66.5
    // s more, a little over 59 remain.
    EXPECT_EQ(label(gm().TimeText), "2:05");
    runSeconds(66.5);
    EXPECT_EQ(label(gm().TimeText), "0:59");
}

TEST_F(GameManagerLoop, SoundFollowsMusicWhileTheClockRuns) {
    startMission({.mode = Mode::Dino_Mode});
    // Nothing was stored for the music key, so this is the volume for its default state.
    EXPECT_EQ(eng::AudioListener::volume(), 50.0f);
    progress::write(progress::kMusic, 0);
    engine.runFrame();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f);
    gm().Pause();
    // The music is switched back on during the pause, so a volume that still followed the key
    // would jump back to 50.
    progress::write(progress::kMusic, 1);
    engine.runFrame();
    EXPECT_EQ(eng::AudioListener::volume(), 0.0f); // left alone while paused
}

} // namespace
} // namespace game_test

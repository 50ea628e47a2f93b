/*
 * Starts missions from saved progress and checks the scene they leave after the first frame: the
 * chosen level and its targets, the HUD labels, the player's placement, the surroundings and the
 * analytics event. Saved values have to be written before startMission, so that they are in place
 * when the scene starts. Objects the fixture leaves out are added through the callback handed to
 * startMission. Differences between modes run as parameterised suites, while the tests with a
 * local table start a new mission for each row.
 */
#include "mission_fixture.h"

#include "engine/core/prefab.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "monetization/firebase_initializer.h"

#include <algorithm>

namespace game_test {
namespace {

using game::Mode;
namespace progress = game::progress;

using MissionStart = MissionFixture;

// Three levels of different sizes make a wrong pick visible: stored level 1 must give the list of
// three targets, not one or two.
TEST_F(MissionStart, KeepsTheStoredLevelAndDetachesItsTargetsInOrder) {
    progress::write(progress::kDinoLevel, 1);
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {1, 3, 2}, .levelTime = 90});
    game::GameManager& m = gm();
    EXPECT_EQ(m.currentLevelIndex, 1);
    ASSERT_EQ(m.Dino.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Pointers are compared, so this holds only if the list keeps the very objects of the
        // level, in the order the fixture built them.
        EXPECT_EQ(m.Dino[static_cast<std::size_t>(k)].get(), &creature(1, k)->gameObject());
        EXPECT_EQ(creature(1, k)->transform().parent(), nullptr);
    }
    // A reference to a destroyed object tests false, so the kept level is asserted before it is
    // dereferenced.
    ASSERT_TRUE(levelObjects[1]);
    EXPECT_TRUE(levelObjects[1]->activeSelf());
    // The three creatures were its only children, so detaching them leaves none.
    EXPECT_EQ(levelObjects[1]->transform().childCount(), 0);
    EXPECT_FALSE(levelObjects[0]); // destroyed at the end of the first frame
    EXPECT_FALSE(levelObjects[2]);
    // One frame of 1/60 s has already run, so about 89.983 of the 90 seconds remain.
    EXPECT_NEAR(m.c_Time, 90.0f - 1.0f / 60.0f, 1e-4f);
    // Labels count from one while the index counts from zero: index 1 reads "2", on both labels.
    EXPECT_EQ(label(m.levelNo[0]), "2");
    EXPECT_EQ(label(m.levelNo[1]), "2");
    EXPECT_FALSE(shown(m.WinText));
    EXPECT_FALSE(shown(m.LoseText));
    EXPECT_TRUE(m.GameIsPlayed);
}

struct AnalyticsCase {
    Mode mode;
    const char* event;
};

class LevelStartEvent : public MissionFixture, public ::testing::WithParamInterface<AnalyticsCase> {};

TEST_P(LevelStartEvent, NamesTheModesLabelAndTheStoredLevel) {
    const AnalyticsCase c = GetParam();
    // The initializer gets a frame of its own before the mission scene is loaded, so that it has
    // started when the level event is due.
    eng::GameObject::create("FirebaseInitializer")->addComponent<game::FirebaseInitializer>();
    engine.runFrame();
    // Two levels are built so that stored level 1 is in range. The event carries the stored index,
    // "Level_1", unlike the HUD label, which adds one.
    game::progress::write(game::modeInfo(c.mode)->levelKey, 1);
    startMission({.mode = c.mode, .targetsPerLevel = {1, 1}});
    const std::vector<std::string> names = analytics.names();
    // Other events may be recorded as well, so the name is searched for rather than compared with
    // the whole list.
    EXPECT_NE(std::find(names.begin(), names.end(), c.event), names.end()) << c.event;
}

// Dino_Mode breaks the pattern of the other three ("Dino_Mode_Started" against
// "Animal_Level_Started"), which is why the names are spelled out in full.
INSTANTIATE_TEST_SUITE_P(
    Modes, LevelStartEvent,
    ::testing::Values(AnalyticsCase{Mode::Animal_Mode, "Session_0_Animal_Level_Started_Level_1"},
                      AnalyticsCase{Mode::Dino_Mode, "Session_0_Dino_Mode_Started_Level_1"},
                      AnalyticsCase{Mode::Drone_Mode, "Session_0_Drone_Level_Started_Level_1"},
                      AnalyticsCase{Mode::Safari_Mode, "Session_0_Safari_Level_Started_Level_1"}));

struct FallbackCase {
    int stored;
};

class StoredLevelOutOfRange : public MissionFixture, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(StoredLevelOutOfRange, FallsBackToLevelZeroAndSaysSo) {
    const int stored = GetParam().stored;
    progress::write(progress::kAnimalLevel, stored);
    // Three levels make 0 to 2 the valid range. Level zero alone has two targets, so the size
    // check below tells it from the others.
    startMission({.mode = Mode::Animal_Mode, .targetsPerLevel = {2, 1, 1}});
    EXPECT_EQ(gm().currentLevelIndex, 0);
    EXPECT_EQ(gm().animal.size(), 2u);
    // The fallback is also written back, so the bad value does not survive in the saved progress.
    EXPECT_EQ(progress::read(progress::kAnimalLevel), 0);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "\"Animal_Level\" is " + std::to_string(stored)));
    // Winning then advances from the level actually played.
    killCreature(0, 0);
    killCreature(0, 1);
    // Killing only sets health to zero; this frame lets the game notice that both targets are dead
    // and save the win. The result is 0 + 1 = 1, whatever was stored before.
    engine.runFrame();
    EXPECT_EQ(progress::read(progress::kAnimalLevel), 1);
}

// One value far past the end, the first one past it (three levels, so 3), and a negative one.
INSTANTIATE_TEST_SUITE_P(Values, StoredLevelOutOfRange,
                         ::testing::Values(FallbackCase{57}, FallbackCase{3}, FallbackCase{-1}));

// Here moved means that the player stands on the first spawn point, and activated that it is
// switched on after the start.
struct PlacementCase {
    Mode mode;
    bool moved;
    bool activated;
};

class PlayerPlacement : public MissionFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(PlayerPlacement, FollowsTheModeTable) {
    const PlacementCase c = GetParam();
    startMission({.mode = c.mode, .targetsPerLevel = {1}});
    const glm::vec3 spawn = gm().playerPosition[0]->position();
    // The fixture puts this spawn at (10, 0, -5) and never positions the player itself, so
    // equality shows that the mission start moved it.
    EXPECT_EQ(gm().player->transform().position() == spawn, c.moved);
    // The fixture builds the player inactive, so an active one was switched on by the mission
    // start.
    EXPECT_EQ(gm().player->activeSelf(), c.activated);
}

// The two flags are independent: Safari_Mode activates the player without moving it, and
// Drone_Mode does neither.
INSTANTIATE_TEST_SUITE_P(Modes, PlayerPlacement,
                         ::testing::Values(PlacementCase{Mode::Animal_Mode, true, true},
                                           PlacementCase{Mode::Dino_Mode, true, true},
                                           PlacementCase{Mode::Safari_Mode, false, true},
                                           PlacementCase{Mode::Drone_Mode, false, false}));

TEST_F(MissionStart, ObjectiveTextCountsTheTargets) {
    startMission({.mode = Mode::Drone_Mode, .targetsPerLevel = {4}});
    // The text is compared whole, so it must match the game's wording letter for letter; only the
    // 4 comes from the spec.
    EXPECT_EQ(label(gm().ObjectiveText),
              "You have to hunt 4 Dinos to Complete this Level and achive the Best "
              "hunts point to win the trophy.");
}

TEST_F(MissionStart, DinoBriefingShowsTheLevelsDinosaur) {
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {1, 1}}, [](game::GameManager& m) {
        m.ObjectivePanel = eng::GameObject::create("ObjectivePanel");
        // Both controls start hidden, so finding them shown later proves that the briefing opened
        // them.
        m.ObjectivePanel->setActive(false);
        m.ObjectiveContinueBtn = eng::GameObject::create("Continue");
        m.ObjectiveContinueBtn->setActive(false);
        m.DinoNameTXT = eng::GameObject::create("Name")->addComponent<eng::Text>();
        // These lists are indexed by level. No level is saved here, so the mission plays level
        // zero and takes "Raptor".
        m.DinoName = {"Raptor", "TRex"};
        m.DinoPeriod = {"Cretaceous", "Cretaceous"};
        m.DinoLength = {"2 m", "12 m"};
        m.NamePron = {"RAP-tor", "tie-RAN-oh-SORE-us"};
    });
    EXPECT_TRUE(shown(gm().ObjectivePanel));
    EXPECT_EQ(label(gm().DinoNameTXT), "Raptor");
    EXPECT_EQ(label(gm().ObjectiveText),
              "Find the Raptor Dinosaur, as shown below & kill it. And be carefull, it can attack you back.");
    engine.runFrame(); // no spoken briefing: the continue control comes at once
    EXPECT_TRUE(shown(gm().ObjectiveContinueBtn));
}

TEST_F(MissionStart, EnvironmentFollowsEnv) {
    // The number is the index into states below. With -1 no index matches, so an empty or unknown
    // name must leave all three hidden.
    const std::pair<const char*, int> cases[] = {
        {"Snow", 0}, {"Forest", 1}, {"Desert", 2}, {"", -1}, {"Moon", -1}};
    for (const auto& [env, active] : cases) {
        progress::write(progress::kEnv, env);
        startMission({.mode = Mode::Animal_Mode}, [](game::GameManager& m) {
            m.Snow_Environment = eng::GameObject::create("Snow");
            m.Forest_Environment = eng::GameObject::create("Forest");
            m.Desert_Enviroment = eng::GameObject::create("Desert");
        });
        const bool states[] = {shown(gm().Snow_Environment), shown(gm().Forest_Environment),
                               shown(gm().Desert_Enviroment)};
        for (int i = 0; i < 3; ++i) {
            // For "Forest" the index is 1, so the second must be shown and the other two hidden.
            EXPECT_EQ(states[i], i == active) << env << " " << i;
        }
    }
}

TEST_F(MissionStart, WeatherSetsSkyExposureAndSunIntensity) {
    struct Case {
        const char* weather;
        float exposure;
        float intensity;
    };
    const Case cases[] = {
        {"Sunny", 1.36f, 1.5f}, {"Night", 0.03f, 0.0f}, {"Rainy", 1.36f, 1.5f}, {"Foggy", 0.8f, 0.7f}};
    for (const Case& c : cases) {
        progress::write(progress::kWeather, c.weather);
        startMission({.mode = Mode::Dino_Mode}, [](game::GameManager& m) {
            // Exposure and light start from 0.8 and 0.7 in every row, so no row depends on the one
            // before. The "Foggy" row expects exactly these starting numbers.
            eng::RenderSettings::active().skybox->setFloat("_Exposure", 0.8f);
            m.DirectionalLight =
                eng::GameObject::create("Sun")->addComponent<eng::Light>(glm::vec3(1.0f), 0.7f);
        });
        EXPECT_FLOAT_EQ(eng::RenderSettings::active().skybox->getFloat("_Exposure"), c.exposure) << c.weather;
        EXPECT_FLOAT_EQ(gm().DirectionalLight->intensity, c.intensity) << c.weather;
    }
}

TEST_F(MissionStart, ChestGoesToTheFirstOfTwoSpots) {
    // A single run could hit the first spot by luck. With an even random pick, five hits in a row
    // would happen once in 32 times.
    for (int run = 0; run < 5; ++run) {
        startMission({.mode = Mode::Dino_Mode}, [](game::GameManager& m) {
            m.TreasureBOX = eng::Prefab("TreasureBOX", [](eng::GameObject&) {});
            for (float x : {40.0f, 80.0f}) {
                eng::GameObject* spot = eng::GameObject::create("Spot");
                spot->transform().setPosition({x, 1.0f, 3.0f});
                m.TreasurePosition.emplace_back(&spot->transform());
            }
        });
        eng::GameObject* chest = eng::GameObject::find("TreasureBOX");
        // The chest is looked up by its prefab's name; the assertion stops the test before a
        // missing one is dereferenced.
        ASSERT_NE(chest, nullptr);
        EXPECT_EQ(chest->transform().position(), glm::vec3(40.0f, 1.0f, 3.0f));
    }
}

} // namespace
} // namespace game_test

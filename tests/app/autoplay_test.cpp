// The built-in player: its decisions (which target, walking, when to hold fire, how far to turn), and a
// whole autoplayed dinosaur level whose win lands in the saved-progress file.
#include "app/autoplay.h"
#include "app/command_line.h"
#include "app/game_app.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/sqlite_prefs.h"

#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace game::autoplay;

TEST(Autoplay, PicksTheNearestLivingTarget) {
    const glm::vec3 eye{0.0f};
    struct Case {
        std::vector<TargetView> targets;
        int expected;
    };
    const Case cases[] = {
        {{}, -1},
        {{{{5, 0, 0}, false}, {{50, 0, 0}, false}}, -1},
        {{{{40, 0, 0}, true}, {{30, 0, 0}, true}, {{35, 0, 0}, true}}, 1},
        // the nearest is dead: the next one is chosen
        {{{{3, 0, 0}, false}, {{90, 0, 0}, true}, {{0, 0, 60}, true}}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nearestLiving(eye, c.targets), c.expected);
    }
}

TEST(Autoplay, WalksBackFromNearTargetsAndTowardsHiddenOnes) {
    EXPECT_EQ(strideFor(20.0f, true), -1.0f);
    EXPECT_EQ(strideFor(kComfortDistance - 0.1f, false), -1.0f);
    EXPECT_EQ(strideFor(kComfortDistance + 1.0f, true), 0.0f);
    EXPECT_EQ(strideFor(100.0f, false), 1.0f);
}

TEST(Autoplay, HoldsTheLastKillShotUntilItIsFarEnoughForTheKillCamera) {
    struct Case {
        bool onTarget, lethal, last;
        float distance;
        bool fire;
    };
    const Case cases[] = {
        {false, false, false, 100.0f, false},                  // reticle off the target
        {true, false, true, 15.0f, true},                      // not lethal: fire at any range
        {true, true, false, 15.0f, true},                      // lethal, but others live
        {true, true, true, kKeepAwayDistance, false},          // the kill shot from too near
        {true, true, true, kKeepAwayDistance + 0.5f, true},    // far enough for the kill camera
        {true, true, true, kSelfDefenceDistance - 1.0f, true}, // upon the player: shoot anyway
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayFire(c.onTarget, c.lethal, c.last, c.distance), c.fire) << c.distance;
    }
    // The keep-away margin stays beyond the game's 25-unit kill-shot gate.
    EXPECT_GT(kKeepAwayDistance, 25.0f);
}

TEST(Autoplay, AimErrorTurnsTheShortWayRoundAndUp) {
    const glm::vec3 eye{0.0f, 2.0f, 0.0f};
    const glm::vec3 north{0.0f, 0.0f, 1.0f};
    glm::vec2 e = aimError(eye, north, {10.0f, 2.0f, 10.0f}); // ahead and to the right
    EXPECT_NEAR(e.x, 45.0f, 1e-3f);
    EXPECT_NEAR(e.y, 0.0f, 1e-3f);
    e = aimError(eye, north, {0.0f, 12.0f, 10.0f}); // straight up at 45 degrees
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 45.0f, 1e-3f);
    // Facing a little west of due south, a point a little east of it is a small turn to the left
    // (east is on the left when facing south), not 349 degrees to the right.
    const glm::vec3 southWest = glm::normalize(glm::vec3(-0.1f, 0.0f, -1.0f));
    e = aimError(eye, southWest, {1.0f, 2.0f, -10.0f});
    EXPECT_NEAR(e.x, -11.42f, 0.05f);
}

TEST(AutoplayRun, WonDinosaurLevelIsKeptInSavedProgress) {
    // A directory of its own: nothing left by an earlier run, and no other run holding it.
    const test_support::ScratchDir scratch("zk_autoplay_progress");
    const std::filesystem::path dir = scratch.path();
    game::CommandLine options;
    options.headless = true;
    options.autoplay = true;
    options.scene = "Dino_Mode";
    options.level = 0;
    options.seconds = 40.0;
    options.dataDir = dir.string();
    ASSERT_EQ(game::runGame(options), 0);

    eng::SqlitePrefs::OpenResult store = eng::SqlitePrefs::open((dir / "prefs.sqlite").string());
    ASSERT_TRUE(store.store) << store.error;
    eng::Prefs::setStore(store.store.get());
    EXPECT_EQ(eng::Prefs::getInt("Dino_Level", 0), 1);
    EXPECT_EQ(eng::Prefs::getInt("Dino_UnlockedLevel", 0), 1);
    EXPECT_EQ(eng::Prefs::getInt("Coins", 0),
              350); // the raptor and the chest, the double-coin offer declined
    EXPECT_EQ(eng::Prefs::getInt("LevelCoins", -1), 0);
    eng::Prefs::setStore(nullptr);
}

} // namespace

#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include <cstdlib>

namespace {

struct Rgb {
    int r, g, b;
};

// A headless autoplayed dinosaur level stopped by ZK_AUTOPLAY_STOP, with its last frame drawn offscreen.
class AutoplayScreenshot : public ::testing::Test {
protected:
    ~AutoplayScreenshot() override {
        unsetenv("ZK_AUTOPLAY_STOP");
        if (m_pixels) {
            stbi_image_free(m_pixels);
        }
    }

    // False when this machine cannot draw offscreen (the run still ends with its summary).
    bool shoot(const char* stopAt, const char* scene = "Dino_Mode") {
        const std::filesystem::path dir =
            std::filesystem::path(testing::TempDir()) / (std::string("shot_") + stopAt);
        std::filesystem::remove_all(dir);
        setenv("ZK_AUTOPLAY_STOP", stopAt, 1);
        game::CommandLine options;
        options.headless = true;
        options.autoplay = true;
        options.scene = scene;
        options.level = 0;
        options.seconds = 30.0;
        options.dataDir = dir.string();
        options.screenshot = (dir / "shot.png").string();
        EXPECT_EQ(game::runGame(options), 0);
        int channels = 0;
        m_pixels = stbi_load(options.screenshot->c_str(), &m_width, &m_height, &channels, 3);
        return m_pixels != nullptr;
    }
    Rgb at(int x, int y) const {
        const stbi_uc* p = m_pixels + (y * m_width + x) * 3;
        return {p[0], p[1], p[2]};
    }

    stbi_uc* m_pixels = nullptr;
    int m_width = 0, m_height = 0;
};

TEST_F(AutoplayScreenshot, ScopeShowsTheLensBetweenBlackMasks) {
    if (!shoot("scope")) {
        GTEST_SKIP() << "no offscreen OpenGL here";
    }
    ASSERT_EQ(m_width, 1280);
    for (const auto& [x, y] : {std::pair{20, 20}, {20, 700}, {1260, 360}}) {
        const Rgb c = at(x, y);
        EXPECT_LT(c.r + c.g + c.b, 30) << x << "," << y << " is not masked";
    }
    // Below the crosshair, inside the lens: the grass the raptor stands on.
    const Rgb grass = at(560, 600);
    EXPECT_GT(grass.g, grass.r);
    EXPECT_GT(grass.g, grass.b);
}

TEST_F(AutoplayScreenshot, KillCameraRidesBesideTheBrassBullet) {
    if (!shoot("kill_camera")) {
        GTEST_SKIP() << "no offscreen OpenGL here";
    }
    // The cinematic camera looks at the bullet: brass (red over green over blue) near the middle, with
    // the HUD hidden, so no black scope masks either.
    int brass = 0;
    for (int y = 320; y < 400; y += 2) {
        for (int x = 560; x < 720; x += 2) {
            const Rgb c = at(x, y);
            brass += c.r > 120 && c.r > c.g && c.g > c.b + 20 ? 1 : 0;
        }
    }
    EXPECT_GT(brass, 20);
    const Rgb corner = at(20, 700);
    EXPECT_GT(corner.r + corner.g + corner.b, 60);
}

// The drone in flight seen by its follow camera: the red crosshair on the dinosaur near the middle of
// the view, the quadcopter (no grass green) below it.
TEST_F(AutoplayScreenshot, DroneCrosshairSitsOnTheDinosaurAboveTheDrone) {
    if (!shoot("crosshair", "Drone_Mode")) {
        GTEST_SKIP() << "no offscreen OpenGL here";
    }
    int red = 0;
    for (int y = 260; y < 440; y += 1) {
        for (int x = 520; x < 760; x += 1) {
            const Rgb c = at(x, y);
            red += c.r > 190 && c.g < 110 && c.b < 90 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 80);
    int drone = 0;
    for (int y = 470; y < 580; y += 2) {
        for (int x = 520; x < 760; x += 2) {
            const Rgb c = at(x, y);
            drone += c.g <= c.r + 10 ? 1 : 0; // the grass around is green over red; the drone is not
        }
    }
    EXPECT_GT(drone, 150);
}

} // namespace

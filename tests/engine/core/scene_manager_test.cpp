// Scene registry and loading: what survives a load and when an asynchronous load activates.
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "support/bare_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using eng::GameObject;

// Registration order matters here: it gives "Splash" build index 0 and "MainMenu" index 1, which
// the tests use to load by number.
class SceneLoading : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    SceneLoading() : BareEngine(0.01) {}
    void SetUp() override {
        engine.scenes().registerScene("Splash", [](eng::Scene&, std::any&) { GameObject::create("logo"); });
        engine.scenes().registerScene(
            "MainMenu",
            [this](eng::Scene&, std::any& prepared) {
                GameObject::create("menu");
                // Shows which path built the scene: 42 when the preparation's result arrived, -1
                // when the any came empty, 0 when the builder has not run.
                builtWith = prepared.has_value() ? std::any_cast<int>(prepared) : -1;
            },
            [](eng::LoadProgress& progress) -> std::any {
                progress.report(0.5f);
                return 42;
            });
    }
    int builtWith = 0;
};

TEST_F(SceneLoading, LoadReplacesObjectsButKeepAliveOnesSurvive) {
    engine.scenes().loadScene("Splash");
    // The tests look at the active scene after a frame has run, since the switch is made by the
    // frame.
    engine.runFrame();
    EXPECT_EQ(engine.world().activeScene().name(), "Splash");
    // A Ref can be tested after its object is destroyed, where a raw pointer would dangle.
    eng::Ref<GameObject> logo(GameObject::find("logo"));
    GameObject* keeper = GameObject::create("RemoteConfig");
    eng::dontDestroyOnLoad(keeper);
    eng::Ref<GameObject> keeperRef(keeper);

    ASSERT_TRUE(engine.scenes().loadScene(1));
    engine.runFrame();
    EXPECT_EQ(engine.world().activeScene().name(), "MainMenu");
    EXPECT_EQ(engine.world().activeScene().buildIndex(), 1);
    EXPECT_FALSE(logo);
    EXPECT_TRUE(keeperRef);
    EXPECT_NE(GameObject::find("RemoteConfig"), nullptr);
    EXPECT_EQ(builtWith, 42) << "a synchronous load prepares too";
}

TEST_F(SceneLoading, AsyncLoadWaitsForActivationAndReportsProgress) {
    engine.scenes().loadScene("Splash");
    engine.runFrame();
    std::shared_ptr<eng::AsyncLoad> op = engine.scenes().loadSceneAsync("MainMenu");
    ASSERT_TRUE(op);
    // Set before the first frame runs, or the load could activate at once.
    op->allowSceneActivation = false;
    engine.runFrames(10);
    EXPECT_EQ(engine.world().activeScene().name(), "Splash");
    EXPECT_FALSE(op->isDone());
    // Held at 0.9 while activation is withheld, although the preparation itself last reported 0.5;
    // 1.0 is reached on activation.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    engine.runFrame();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.world().activeScene().name(), "MainMenu");
    EXPECT_EQ(builtWith, 42);
}

TEST_F(SceneLoading, AsyncPreparationRunsOffTheMainThread) {
    std::atomic<bool> release{false};
    std::thread::id preparedOn;
    engine.scenes().registerScene(
        "Dino_Mode", [](eng::Scene&, std::any&) {},
        [&](eng::LoadProgress&) -> std::any {
            // Written on the preparing thread and read by the test after runFrame has joined it,
            // so this plain variable needs no lock.
            preparedOn = std::this_thread::get_id();
            while (!release.load()) {
                std::this_thread::yield();
            }
            return {};
        });
    auto op = engine.scenes().loadSceneAsync("Dino_Mode");
    // Must come before runFrame: the frame joins the preparation, which spins until this flag is
    // set, so the other order would hang.
    release = true;
    engine.runFrame(); // deterministic: joined at the first switch stage
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(preparedOn, std::this_thread::get_id());
}

TEST_F(SceneLoading, UnknownScenesAreRefusedWithTheirName) {
    // Keeps the expected errors off the output; they still reach the captured log that is checked
    // below.
    eng::log::setEcho(false, false);
    EXPECT_FALSE(engine.scenes().loadScene("Nowhere"));
    EXPECT_FALSE(engine.scenes().loadScene(7));
    EXPECT_EQ(engine.scenes().loadSceneAsync("Nowhere"), nullptr);
    eng::log::setEcho(true, true);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "\"Nowhere\""));
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "build index 7"));
    // Refused requests leave the registry as it was, in registration order.
    EXPECT_EQ(engine.scenes().sceneNames(), (std::vector<std::string>{"Splash", "MainMenu"}));
}

TEST_F(SceneLoading, ALaterLoadWinsOverAnEarlierOne) {
    auto first = engine.scenes().loadSceneAsync("MainMenu");
    first->allowSceneActivation = false;
    engine.scenes().loadScene("Splash");
    engine.runFrames(2);
    // Allowing the superseded load now must not bring it back: "Splash" stays active and the first
    // operation is never marked done.
    first->allowSceneActivation = true;
    engine.runFrames(2);
    EXPECT_EQ(engine.world().activeScene().name(), "Splash");
    EXPECT_FALSE(first->isDone());
}

} // namespace

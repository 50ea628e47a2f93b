// The mission's opening sweep and what follows it, the drone tutorial's hand-over to the touch
// controls, and the creature showcase.
#include "mission_fixture.h"

#include "engine/render/camera.h"
#include "game/cut_scenes.h"
#include "game/drone_tutorial.h"
#include "game/new_cut_scene.h"
#include "platform/hunt_gate.h"

#include <glm/gtx/vector_angle.hpp>

namespace game_test {
namespace {

using game::GameManager;
using game::Mode;
namespace progress = game::progress;

// Six up and sixteen back along z, so the distance is sqrt(36 + 256), about 17.1. With no sideways
// part, the flattened direction (0, -16) is the zero from which the angle check measures its turn.
constexpr glm::vec3 kOffset{0.0f, 6.0f, -16.0f};

class OpeningSweep : public MissionFixture {
protected:
    // A mission with the sweep rig (pivot > Cinematic_Camera > camera), a health bar under its own
    // parent, two touch controls (one built inactive) and a hidden tutorial panel.
    void startWithSweep(Mode mode) {
        startMission({.mode = mode}, [this, mode](GameManager& m) {
            eng::GameObject* back = eng::GameObject::create("HealthBarBack");
            m.HealthBar->transform().setParent(&back->transform());
            for (const char* name : {"Stick", "Fire"}) {
                eng::GameObject::create(name, &m.TouchControlsPanel->transform());
            }
            // One control starts inactive so that the tests can tell a panel that is merely shown
            // from one whose children have all been switched on.
            m.TouchControlsPanel->transform().child(1)->gameObject().setActive(false);
            eng::GameObject* tutorial = eng::GameObject::create("Tutorial");
            tutorial->setActive(false);

            eng::GameObject* pivot = eng::GameObject::create("NewCutScene");
            eng::GameObject* rig = eng::GameObject::create("Cinematic_Camera", &pivot->transform());
            eng::GameObject* eye = eng::GameObject::create("Camera", &rig->transform());
            eye->addComponent<eng::Camera>()->depth = 5.0f;
            auto* sweep = pivot->addComponent<game::NewCutScene>();
            // Drone_Mode runs under the Dino flag and Safari_Mode under the Animal flag, so
            // exactly one of the two is set for each mode.
            sweep->Dino_Mode = mode == Mode::Dino_Mode || mode == Mode::Drone_Mode;
            sweep->Animal_Mode = !sweep->Dino_Mode;
            sweep->Cinematic_Camera = rig;
            sweep->offset_x = kOffset.x;
            sweep->offset_y = kOffset.y;
            sweep->offset_z = kOffset.z;
            sweep->Tutorial = tutorial;
            this->sweep = sweep;
            this->camera = &eye->transform();
            this->tutorial = tutorial;
        });
    }

    // Reads the parent object, because that is what the sweep hides; the bar's own active flag
    // would not show it.
    bool healthBarShown() { return gm().HealthBar->transform().parent()->gameObject().activeSelf(); }
    // Looks at the children's own flags and not at the panel's, so it can return true while the
    // panel itself is hidden. Tests therefore check the panel separately.
    bool everyControlShown() {
        eng::Transform& panel = gm().TouchControlsPanel->transform();
        for (int i = 0; i < panel.childCount(); ++i) {
            if (!panel.child(i)->gameObject().activeSelf()) {
                return false;
            }
        }
        return true;
    }

    // Held as Refs because the sweep destroys itself: a Ref tests false once its object is gone,
    // which is how AfterSweep sees the end of the rig.
    eng::Ref<game::NewCutScene> sweep;
    eng::Ref<eng::Transform> camera;
    eng::Ref<eng::GameObject> tutorial;
};

TEST_F(OpeningSweep, CirclesTheFirstTargetBySpeedDegreesEveryFrame) {
    startWithSweep(Mode::Dino_Mode);
    const glm::vec3 focus = gm().Dino[0]->transform().position();
    EXPECT_EQ(sweep->FocusObject.get(), &gm().Dino[0]->transform());
    EXPECT_EQ(sweep->transform().position(), focus);
    engine.runFrames(59); // 60 frames with the start frame
    // startWithSweep leaves the speed at the component's own default. At 0.5 degrees a frame, 60
    // frames give 30 degrees, the same angle the camera's flattened offset must show below.
    const float yaw = sweep->Cinematic_Camera->transform().localEulerAngles().y;
    EXPECT_NEAR(yaw, 60 * 0.5f, 0.01f);
    // The camera keeps its distance, turned with the rig, looking at the focus.
    const glm::vec3 fromFocus = camera->position() - focus;
    EXPECT_NEAR(glm::length(fromFocus), glm::length(kOffset), 1e-3f);
    // Height is dropped by taking x and z alone, so the angle measures the turn about the vertical
    // axis and not the camera's downward tilt.
    EXPECT_NEAR(glm::degrees(glm::angle(glm::normalize(glm::vec2(fromFocus.x, fromFocus.z)),
                                        glm::normalize(glm::vec2(kOffset.x, kOffset.z)))),
                30.0f, 0.6f); // one frame's turn of look-at lag at most
    // A dot product above 0.999 keeps the view direction within about 2.6 degrees of the focus.
    EXPECT_GT(glm::dot(camera->forward(), glm::normalize(-fromFocus)), 0.999f);
}

struct AfterSweepCase {
    Mode mode;
    int tutorialWatched;
    bool controls;    // touch controls shown after the sweep
    bool allChildren; // with every child control active
    bool tutorial;    // tutorial shown instead
    bool hidesHealth; // health bar's parent hidden during the sweep
};

class AfterSweep : public OpeningSweep, public ::testing::WithParamInterface<AfterSweepCase> {};

TEST_P(AfterSweep, ControlsOrTheDroneTutorialComeAfterFiveSeconds) {
    const AfterSweepCase c = GetParam();
    // Written before the mission starts, so the value is in place whenever the sweep comes to read
    // it.
    progress::write(progress::kTutorialWatched, c.tutorialWatched);
    startWithSweep(c.mode);
    // The two runs bracket the five-second mark: 4.9 s must still be inside the sweep and 5.1 s
    // must be past it.
    runSeconds(4.9);
    EXPECT_FALSE(shown(gm().TouchControlsPanel));
    EXPECT_EQ(healthBarShown(), !c.hidesHealth);
    EXPECT_TRUE(sweep);

    runSeconds(0.2);
    EXPECT_FALSE(sweep); // the rig went with it
    EXPECT_EQ(shown(gm().TouchControlsPanel), c.controls);
    EXPECT_EQ(everyControlShown(), c.allChildren);
    EXPECT_EQ(shown(tutorial), c.tutorial);
    EXPECT_TRUE(healthBarShown());
}

// The two Drone rows differ in the saved value alone: with 0 the tutorial takes the controls'
// place, with 1 the controls appear and the inactive child is switched on too. In the other modes
// that child stays as it was built. Safari and Drone keep the health bar visible during the sweep.
INSTANTIATE_TEST_SUITE_P(Modes, AfterSweep,
                         ::testing::Values(AfterSweepCase{Mode::Dino_Mode, 0, true, false, false, true},
                                           AfterSweepCase{Mode::Animal_Mode, 0, true, false, false, true},
                                           AfterSweepCase{Mode::Safari_Mode, 0, true, false, false, false},
                                           AfterSweepCase{Mode::Drone_Mode, 0, false, false, true, false},
                                           AfterSweepCase{Mode::Drone_Mode, 1, true, true, false, false}));

TEST_F(OpeningSweep, HoldsTheHuntUntilTheSweepEnds) {
    // This sweep gets no rig, camera or tutorial, so holding the hunt and letting it go must work
    // without them.
    startMission({.mode = Mode::Dino_Mode, .targetsPerLevel = {2}}, [](GameManager&) {
        auto* sweep = eng::GameObject::create("NewCutScene")->addComponent<game::NewCutScene>();
        sweep->Dino_Mode = true;
        sweep->holdTargets = true;
    });
    EXPECT_FALSE(eng::HuntGate::huntOn());
    runSeconds(4.9);
    EXPECT_FALSE(eng::HuntGate::huntOn());
    runSeconds(0.2);
    EXPECT_TRUE(eng::HuntGate::huntOn());
    // Holds are counted, so the sweep has to give back exactly what it took; a leftover hold would
    // keep the count above zero.
    EXPECT_EQ(eng::HuntGate::holdCount(), 0);
}

TEST_F(OpeningSweep, DroneTutorialStepsThroughAndHandsOverToEveryControl) {
    startWithSweep(Mode::Drone_Mode);
    // Added while the tutorial object is still inactive, so the steps are in place before the end
    // of the sweep shows it.
    auto* lesson = tutorial->addComponent<game::DroneTutorial>();
    for (int i = 0; i < 3; ++i) {
        lesson->steps.emplace_back(eng::GameObject::create("Step", &tutorial->transform()));
    }
    runSeconds(5.1);
    ASSERT_TRUE(shown(tutorial));
    EXPECT_TRUE(shown(lesson->steps[0]));
    EXPECT_FALSE(shown(lesson->steps[1]));
    // Two calls go from step 0 to step 2, the last of three. The third call below has no step left
    // to show, so it closes the tutorial and hands over to the controls.
    lesson->NextStep();
    lesson->NextStep();
    EXPECT_TRUE(shown(lesson->steps[2]));
    EXPECT_FALSE(shown(lesson->steps[0]));
    EXPECT_FALSE(shown(gm().TouchControlsPanel));
    lesson->NextStep(); // past the last step
    EXPECT_FALSE(shown(tutorial));
    EXPECT_TRUE(shown(gm().TouchControlsPanel));
    EXPECT_TRUE(everyControlShown());
    EXPECT_EQ(progress::read(progress::kTutorialWatched), 0); // the first drone win writes it
}

TEST_F(OpeningSweep, ShowcaseShowsOnlyItsEntryAndDropsItsCameraAfterThreeSeconds) {
    startMission({.mode = Mode::Dino_Mode});
    eng::GameObject* go = eng::GameObject::create("Showcase");
    // Inactive while the lists, numbers and camera are filled in, so the component does not start
    // with half of them missing.
    go->setActive(false);
    auto* showcase = go->addComponent<game::CutScenes>();
    // Both flags are set so that one run covers a number inside its list and one beyond it.
    showcase->Dino_Mode = true;
    showcase->dino_Number = 1;
    showcase->Animal_Mode = true;
    showcase->Animal_Number = 7; // past the list: no animal shows
    for (int i = 0; i < 3; ++i) {
        showcase->Dinos.emplace_back(eng::GameObject::create("Dino"));
        showcase->Animals.emplace_back(eng::GameObject::create("Animal"));
    }
    showcase->Camera_ = eng::GameObject::create("Camera_");
    go->setActive(true);
    engine.runFrame();
    for (int i = 0; i < 3; ++i) {
        // dino_Number is a zero-based index: 1 shows the second of the three.
        EXPECT_EQ(shown(showcase->Dinos[static_cast<std::size_t>(i)]), i == 1) << i;
        EXPECT_FALSE(shown(showcase->Animals[static_cast<std::size_t>(i)])) << i;
    }
    go->setActive(false); // the timed call fires on an inactive object too
    runSeconds(2.9);
    EXPECT_TRUE(shown(showcase->Camera_));
    runSeconds(0.2);
    EXPECT_FALSE(shown(showcase->Camera_));
}

} // namespace
} // namespace game_test

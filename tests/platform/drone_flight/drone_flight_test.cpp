#include "platform/drone_flight.h"

#include "engine/audio/audio_capture.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/sound_loop.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "platform/touch_controls.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A drone hovering 10 m over a large flat ground whose top is at y = 0, heading +Z.
class DroneFlightTest : public ::testing::Test,
                        protected test_support::TestEngine<eng::PhysicsWorld, eng::Input> {
protected:
    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
    eng::Input& input = system<eng::Input>();
    eng::AudioSystem& audio =
        engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.nullDevice = true}));
    eng::DroneRig rig;
    eng::DroneFlightController* drone = nullptr;

    DroneFlightTest() {
        box("Ground", {0.0f, -0.5f, 0.0f}, {600.0f, 1.0f, 600.0f});
        rig = eng::buildDrone({0.0f, 10.0f, 0.0f}, 0.0f);
        drone = rig.flight;
    }

    eng::GameObject* box(const char* name, const glm::vec3& at, const glm::vec3& size) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->transform().setPosition(at);
        go->addComponent<eng::BoxCollider>(size);
        return go;
    }

    glm::vec3 position() const { return drone->transform().position(); }
    float speed() const { return glm::length(drone->velocity()); }
};

TEST_F(DroneFlightTest, HoversInPlaceWithTheSticksCentred) {
    engine.runFor(4.0);
    EXPECT_NEAR(position().y, 10.0f, 0.3f);
    EXPECT_LT(glm::length(glm::vec2(position().x, position().z)), 0.05f);
    EXPECT_LT(speed(), 0.1f);
    // Hovering takes the share of full thrust that holds the weight up.
    EXPECT_NEAR(drone->thrust(), 1.0f / drone->maxThrustRatio, 0.03f);
    EXPECT_NEAR(drone->altitude(), 10.0f, 0.3f);
}

TEST_F(DroneFlightTest, FliesWhereTheStickPointsLeaningIntoItThenBrakesToAHover) {
    engine.runFor(1.0);
    input.injectAxis("Vertical", 1.0f);
    engine.runFor(4.0);
    EXPECT_GT(position().z, 25.0f);
    EXPECT_LT(std::abs(position().x), 0.5f);
    EXPECT_GT(drone->velocity().z, 0.8f * drone->maxSpeed);
    EXPECT_NEAR(position().y, 10.0f, 1.0f); // the altitude hold keeps it level while it flies
    // Leaning forward: the airframe's nose dips.
    EXPECT_GT(drone->tiltBody->forward().y, -0.7f);
    EXPECT_LT(drone->tiltBody->forward().y, -0.1f);

    input.injectAxis("Vertical", 0.0f);
    engine.runFor(4.0);
    EXPECT_LT(speed(), 0.3f);
    EXPECT_GT(drone->tiltBody->up().y, 0.99f);

    // Turned right by the look, the same stick flies along the new heading.
    input.injectAxis("Mouse X", 1.0f);
    engine.runFor(0.9); // 1.7 degrees a frame per unit of look axis, 60 frames a second
    input.injectAxis("Mouse X", 0.0f);
    engine.runFor(0.1);
    EXPECT_NEAR(drone->yaw(), 90.0f, 8.0f);
    const glm::vec3 before = position();
    input.injectAxis("Vertical", 1.0f);
    engine.runFor(2.0);
    const glm::vec3 moved = position() - before;
    EXPECT_GT(moved.x, 8.0f);
    EXPECT_LT(std::abs(moved.z), 0.25f * moved.x);
}

TEST_F(DroneFlightTest, ClimbsAndDescendsByTheKeysButKeepsItsClearanceAndCeiling) {
    input.injectKey(eng::Key::Space, true);
    engine.runFor(2.0);
    input.injectKey(eng::Key::Space, false);
    const float climbed = position().y;
    EXPECT_GT(climbed, 19.0f);
    engine.runFor(2.0);
    EXPECT_NEAR(position().y, climbed, 1.5f); // held where the key let go

    input.injectKey(eng::Key::Q, true);
    engine.runFor(8.0);
    EXPECT_NEAR(drone->altitude(), drone->minClearance, 0.4f);
    EXPECT_GT(position().y, 1.5f);
    input.injectKey(eng::Key::Q, false);

    drone->maxHeight = 15.0f;
    input.injectKey(eng::Key::E, true);
    engine.runFor(6.0);
    EXPECT_LT(drone->altitude(), 15.5f);
    EXPECT_GT(drone->altitude(), 13.5f);
}

TEST_F(DroneFlightTest, FlownAtFullSpeedIntoAWallItIsKnockedBackAndNeverPasses) {
    // A wall 1 m thick across the flight path, its near face at z = 40.
    box("Wall", {0.0f, 10.0f, 40.5f}, {60.0f, 30.0f, 1.0f});
    input.injectAxis("Vertical", 1.0f);
    float furthest = 0.0f;
    float topSpeed = 0.0f;
    for (int i = 0; i < 60 * 8; ++i) {
        engine.runFrame();
        furthest = std::max(furthest, position().z);
        topSpeed = std::max(topSpeed, speed());
    }
    EXPECT_GT(topSpeed, 0.8f * drone->maxSpeed); // it got up to speed before the wall
    EXPECT_GE(drone->knockbacks(), 1);
    EXPECT_LT(furthest, 40.0f - 0.4f); // the sphere (0.55 m) never got into the wall
    EXPECT_GT(furthest, 38.0f);        // ... and it did reach it
    EXPECT_LT(position().z, 40.0f);
}

TEST_F(DroneFlightTest, StaysInsideTheLevelLimits) {
    drone->limitsMin = {-20.0f, -20.0f};
    drone->limitsMax = {20.0f, 20.0f};
    input.injectAxis("Horizontal", 1.0f);
    input.injectAxis("Vertical", -1.0f);
    engine.runFor(8.0);
    EXPECT_LE(position().x, 20.0f);
    EXPECT_GE(position().z, -20.0f);
    EXPECT_GT(position().x, 12.0f);
}

TEST_F(DroneFlightTest, OnScreenClimbButtonsClimbAndHiddenTouchControlsLeaveItHovering) {
    eng::UiSystem& ui = engine.addSystem(std::make_unique<eng::UiSystem>());
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    canvas->addComponent<eng::Canvas>();
    eng::TouchControls* controls = eng::TouchControls::build(canvas->transform());
    eng::addDroneClimbButtons(*drone, controls->panel().transform());
    drone->controls = controls;
    input.injectTouch(9, eng::TouchPhase::Began, {2.0f, 2.0f}); // a finger brings the controls up
    input.injectTouch(9, eng::TouchPhase::Ended, {2.0f, 2.0f});
    engine.runFrames(2);
    const glm::vec2 up = drone->climbButton->getComponent<eng::UiRect>()->rect().center();
    ui.pointerDown(up, 1);
    engine.runFor(1.5);
    EXPECT_GT(position().y, 15.0f);
    ui.pointerUp(up, 1);

    controls->panel().setActive(false);
    engine.runFor(3.0);
    const glm::vec3 held = position();
    input.injectAxis("Vertical", 1.0f);
    input.injectKey(eng::Key::Space, true);
    engine.runFor(3.0);
    EXPECT_LT(glm::length(position() - held), 0.5f);
    controls->panel().setActive(true);
    engine.runFor(1.0);
    EXPECT_GT(position().z, held.z + 0.5f);
    EXPECT_GT(position().y, held.y + 2.0f);
}

TEST_F(DroneFlightTest, FollowCameraSitsBehindAndAboveAndNeverClipsIntoWhatIsBetween) {
    eng::GameObject* cameraObject = eng::GameObject::create("Camera");
    auto* camera = cameraObject->addComponent<eng::Camera>();
    camera->setFieldOfView(60.0f);
    auto* follow = cameraObject->addComponent<eng::DroneFollowCamera>();
    follow->target = drone;
    engine.runFor(0.5);
    const glm::vec3 cam = cameraObject->transform().position();
    EXPECT_LT(cam.z, position().z - 4.0f); // behind (the drone heads +Z)
    EXPECT_GT(cam.y, position().y + 1.5f); // above
    // It looks along the aim, so the drone sits just below the middle of the view.
    const glm::vec3 toDrone = glm::normalize(position() - cam);
    EXPECT_GT(glm::dot(toDrone, cameraObject->transform().forward()), 0.95f);

    // A wall behind the drone: the camera comes in front of it.
    box("WallBehind", {0.0f, 10.0f, -3.5f}, {30.0f, 30.0f, 1.0f});
    engine.runFor(1.0);
    EXPECT_GT(cameraObject->transform().position().z, -3.0f + follow->collisionRadius * 0.5f);
    EXPECT_LT(cameraObject->transform().position().z, position().z);

    // The wheel brings it in close and takes it out again, within its range.
    eng::GameObject* canvas = eng::GameObject::create("Canvas");
    follow->controls = eng::TouchControls::build(canvas->transform());
    const float before = follow->distance;
    for (int i = 0; i < 40; ++i) {
        input.injectWheel(1.0f);
        engine.runFrame();
    }
    EXPECT_EQ(follow->distance, follow->minDistance);
    EXPECT_LT(before, follow->maxDistance);
    for (int i = 0; i < 40; ++i) {
        input.injectWheel(-1.0f);
        engine.runFrame();
    }
    EXPECT_EQ(follow->distance, follow->maxDistance);
    // The scope narrows the view to the gun's sight, and back.
    follow->controls->setScoped(true);
    engine.runFor(1.0);
    EXPECT_NEAR(camera->fieldOfView(), follow->scopeFieldOfView, 0.5f);
    follow->controls->setScoped(false);
    engine.runFor(1.0);
    EXPECT_NEAR(camera->fieldOfView(), 60.0f, 0.5f);

    // Low over the ground and aiming up: the camera stays above the ground.
    eng::destroy(eng::GameObject::find("WallBehind"));
    drone->setHeading(0.0f, drone->minPitch);
    input.injectKey(eng::Key::Q, true);
    engine.runFor(6.0);
    EXPECT_GE(cameraObject->transform().position().y, follow->groundClearance - 0.01f);
}

TEST_F(DroneFlightTest, RotorsSpinWithThrustBlurIntoDiscsAndTheLightsBlink) {
    engine.runFor(2.0);
    const float hover = rig.propellers->spinRate();
    EXPECT_GT(hover, rig.propellers->idleSpin);
    // At hover speed the blades are a blur: discs shown, blades hidden.
    for (const auto& rotor : rig.propellers->rotors) {
        EXPECT_TRUE(rotor.disc->gameObject().activeSelf());
        EXPECT_FALSE(rotor.blades->gameObject().activeSelf());
        EXPECT_GT(rotor.discLook->colour().a, 0.2f);
    }
    EXPECT_EQ(rig.propellers->rotors[0].direction, -rig.propellers->rotors[1].direction);
    input.injectKey(eng::Key::Space, true);
    engine.runFor(0.5);
    EXPECT_GT(rig.propellers->spinRate(), hover * 1.2f);

    const auto& strobe = rig.propellers->lights.back();
    bool sawOn = false;
    bool sawOff = false;
    for (int i = 0; i < 60; ++i) {
        engine.runFrame();
        sawOn |= strobe.look->colour() == strobe.on;
        sawOff |= strobe.look->colour() == strobe.off;
    }
    EXPECT_TRUE(sawOn);
    EXPECT_TRUE(sawOff);
}

TEST_F(DroneFlightTest, MotorHumFollowsThrustAndQuietsWhilePaused) {
    ASSERT_TRUE(eng::SoundBank::get(eng::DroneMotorSound::kClip)); // made now, not in the background
    engine.runFor(2.0);
    eng::SoundLoop* loop = rig.sound->loop.get();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->clipName, eng::DroneMotorSound::kClip);
    EXPECT_TRUE(loop->sounding());
    const float hoverPitch = loop->currentPitch();
    EXPECT_NEAR(hoverPitch, 1.0f, 0.15f);
    input.injectKey(eng::Key::Space, true);
    engine.runFor(0.5);
    EXPECT_GT(loop->currentPitch(), hoverPitch + 0.1f);
    input.injectKey(eng::Key::Space, false);
    input.injectKey(eng::Key::LeftShift, true);
    engine.runFor(0.5);
    EXPECT_LT(loop->currentPitch(), hoverPitch);

    eng::Time::setTimeScale(0.0f);
    engine.runFor(1.0);
    EXPECT_LT(loop->currentVolume(), 0.02f);
    eng::Time::setTimeScale(1.0f);
    engine.runFor(1.0);
    EXPECT_GT(loop->currentVolume(), rig.sound->idleVolume * 0.9f);
}

} // namespace

namespace {

// The motors as a listener beside the drone hears them, recorded through the mixer: audible at a hover
// and louder while climbing.
class DroneMotorRecording : public ::testing::Test,
                            protected test_support::TestEngine<eng::PhysicsWorld, eng::Input> {};

TEST_F(DroneMotorRecording, HumIsHeardAndSwellsWithThrust) {
    eng::Input& input = system<eng::Input>();
    auto& audio =
        engine.addSystem(std::make_unique<eng::AudioSystem>(eng::AudioSystemOptions{.capture = true}));
    if (!audio.capturing()) {
        GTEST_SKIP() << "no loopback device to record with";
    }
    ASSERT_TRUE(eng::SoundBank::get(eng::DroneMotorSound::kClip));
    eng::GameObject* ground = eng::GameObject::create("Ground");
    ground->transform().setPosition({0.0f, -0.5f, 0.0f});
    ground->addComponent<eng::BoxCollider>(glm::vec3(200.0f, 1.0f, 200.0f));
    eng::DroneRig rig = eng::buildDrone({0.0f, 10.0f, 0.0f}, 0.0f);
    // Riding along behind the drone, as the follow camera's listener does.
    eng::GameObject* ear = eng::GameObject::create("Listener", &rig.flight->transform());
    ear->transform().setLocalPosition({0.0f, 1.0f, -5.0f});
    ear->addComponent<eng::AudioListener>();
    engine.runFor(2.0);
    audio.clearCapture();
    engine.runFor(1.0);
    const eng::AudioLevels hover = eng::measureLevels(audio.capturedSamples());
    // Pulling up from the hover: full thrust until the climb rate is reached.
    input.injectKey(eng::Key::Space, true);
    engine.runFor(0.15);
    audio.clearCapture();
    engine.runFor(0.3);
    const eng::AudioLevels climb = eng::measureLevels(audio.capturedSamples());
    EXPECT_GT(hover.rms, 0.01);
    EXPECT_GT(climb.rms, hover.rms * 1.2);
    EXPECT_LT(climb.clipped, 5u);
}

} // namespace

/*
 * Checks a physics-driven jeep from its drop onto the ground to a player driving it and getting
 * out again. The fixture builds ground and jeep before a test body starts, and each test first
 * runs the engine so the drop has died down before it measures or acts. Driving goes through
 * injected input axes, seating through the "Act" message or the enter/exit component, and results
 * are read from transforms, velocity and active flags. Positions are compared after frames have
 * run, since input moves the jeep only while the engine steps.
 */
#include "platform/shooter_kit.h"
#include "platform/vehicle.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A jeep dropped onto a large flat ground whose top is at y = 0.
class VehicleTest : public ::testing::Test,
                    protected test_support::TestEngine<eng::PhysicsWorld, eng::Input> {
protected:
    // Initialisers here run after the TestEngine base is built, so both systems are already
    // installed when they are looked up.
    eng::PhysicsWorld& physics = system<eng::PhysicsWorld>();
    eng::Input& input = system<eng::Input>();
    eng::VehicleController* jeep = nullptr;
    eng::Rigidbody* body = nullptr;

    VehicleTest() {
        eng::GameObject* ground = eng::GameObject::create("Ground");
        ground->transform().setPosition({0.0f, -0.5f, 0.0f});
        ground->addComponent<eng::BoxCollider>(glm::vec3(400.0f, 1.0f, 400.0f));
        jeep = eng::buildJeep({0.0f, 1.6f, 0.0f});
        body = jeep->getComponent<eng::Rigidbody>();
    }

    // The driving test reads a CapsuleCollider from this player although none is added by name
    // here, so dropping a component can leave that test with a null pointer.
    eng::GameObject* makePlayer(glm::vec3 at) {
        eng::GameObject* p = eng::GameObject::create("Player");
        p->transform().setPosition(at);
        p->addComponent<eng::FirstPersonPlayer>();
        p->addComponent<eng::Rigidbody>(70.0f)->setFreezeRotation(true);
        return p;
    }
};

TEST_F(VehicleTest, SettlesLevelOnItsSuspension) {
    engine.runFor(4.0);
    EXPECT_EQ(jeep->groundedWheels(), 4);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_GT(jeep->transform().up().y, 0.999f);
    // Chassis held up by the springs: bottom clear of the ground, springs pressed but not bottomed out.
    const float bottom = jeep->transform().position().y - 0.35f;
    // The bottom is taken as 0.35 below the jeep's position, so a clearance above 0.2 means the
    // position rests higher than y = 0.55.
    EXPECT_GT(bottom, 0.2f);
    for (const eng::Wheel& w : jeep->wheels) {
        EXPECT_GT(w.compression, 0.05f);
        EXPECT_LT(w.compression, jeep->suspensionRest - 0.05f);
    }
}

TEST_F(VehicleTest, SeatedDriverDrivesItForwardAndSteers) {
    engine.runFor(2.0);
    eng::GameObject* player = makePlayer({4.0f, 0.0f, 0.0f});
    jeep->receiveMessage("Act", player);
    ASSERT_TRUE(jeep->hasDriver());
    EXPECT_EQ(player->transform().parent(), jeep->seat.get());
    EXPECT_FALSE(player->getComponent<eng::Rigidbody>()->enabled());
    EXPECT_FALSE(player->getComponent<eng::CapsuleCollider>()->enabled());

    // Taken after seating, so the distance covers only the three driven seconds. More than 8 units
    // along Z in that time is an average above 2.6 per second from a standing start.
    const glm::vec3 start = jeep->transform().position();
    input.injectAxis("Vertical", 1.0f);
    engine.runFor(3.0);
    const glm::vec3 moved = jeep->transform().position() - start;
    EXPECT_GT(moved.z, 8.0f);
    EXPECT_LT(std::abs(moved.x), 1.0f);
    EXPECT_GT(jeep->speed(), 4.0f);
    EXPECT_GT(jeep->transform().up().y, 0.98f);

    // The throttle is not released until after the turn, so the jeep steers under power and must
    // still stay almost upright.
    input.injectAxis("Horizontal", 1.0f);
    engine.runFor(2.0);
    EXPECT_GT(jeep->transform().forward().x, 0.3f); // turned right
    EXPECT_GT(jeep->transform().up().y, 0.95f);

    // Out of the jeep: its brakes stop it and the player's body comes back.
    input.injectAxis("Vertical", 0.0f);
    input.injectAxis("Horizontal", 0.0f);
    jeep->unseat();
    EXPECT_FALSE(jeep->hasDriver());
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_TRUE(player->getComponent<eng::Rigidbody>()->enabled());
    EXPECT_TRUE(player->getComponent<eng::CapsuleCollider>()->enabled());
    engine.runFor(4.0);
    EXPECT_LT(std::abs(jeep->speed()), 0.3f);
}

TEST_F(VehicleTest, WithoutADriverTheThrottleIsIgnored) {
    engine.runFor(1.5);
    // Measured after 1.5 seconds of settling. The distance below includes height, so a start taken
    // in mid-drop would count the fall as movement.
    const glm::vec3 start = jeep->transform().position();
    input.injectAxis("Vertical", 1.0f);
    engine.runFor(2.0);
    EXPECT_LT(glm::distance(jeep->transform().position(), start), 0.2f);
}

TEST_F(VehicleTest, GetInButtonShowsOnlyNearTheJeepWhileLookingAtIt) {
    engine.runFor(1.0);
    eng::GameObject* player = makePlayer({0.0f, 0.0f, -5.0f}); // behind the jeep, facing +Z: at it
    eng::GameObject* button = eng::GameObject::create("CarInBtn");
    auto* enterExit = jeep->getComponent<eng::VehicleEnterExit>();
    enterExit->player = player;
    enterExit->getInButton = button;
    eng::GameObject* outButton = eng::GameObject::create("CarOutBtn");
    enterExit->getOutButton = outButton;
    engine.runFrame();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(outButton->activeSelf());

    // Half a turn about Y points the player along -Z, away from the jeep, while the distance stays
    // at 5. Only the looking condition fails.
    player->transform().setRotation(eng::quatFromEuler({0.0f, 180.0f, 0.0f}));
    engine.runFrame();
    EXPECT_FALSE(button->activeSelf());

    // Facing is restored before the move to 20 units away, so that distance alone must hide the
    // button.
    player->transform().setRotation(eng::quatFromEuler({0.0f, 0.0f, 0.0f}));
    player->transform().setPosition({0.0f, 0.0f, -20.0f});
    engine.runFrame();
    EXPECT_FALSE(button->activeSelf());

    player->transform().setPosition({0.0f, 0.0f, -5.0f});
    engine.runFrame();
    ASSERT_TRUE(button->activeSelf());
    enterExit->getIn();
    EXPECT_TRUE(enterExit->inside());
    EXPECT_FALSE(button->activeSelf());
    // getIn() has already hidden the button without a frame. This frame shows that the per-frame
    // check does not bring it back, although the player was near and facing the jeep just before.
    engine.runFrame();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(outButton->activeSelf());
    // A second "Act" while seated changes nothing.
    jeep->receiveMessage("Act", makePlayer({9.0f, 0.0f, 0.0f}));
    // The second player is a different object, so comparing with the first one shows that the seat
    // was not handed over.
    EXPECT_EQ(jeep->driver(), player);
    enterExit->getOut();
    EXPECT_FALSE(enterExit->inside());
    EXPECT_EQ(player->transform().parent(), nullptr);
    engine.runFrame();
    EXPECT_FALSE(outButton->activeSelf());
}

} // namespace

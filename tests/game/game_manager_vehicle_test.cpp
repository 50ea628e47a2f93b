/*
 * Puts a jeep into a Safari_Mode mission and checks that CarIn seats the player and hides the
 * touch controls, and that CarOut undoes both.
 */
#include "mission_fixture.h"

namespace game_test {
namespace {

using game::Mode;

using GameManagerVehicle = MissionFixture;

TEST_F(GameManagerVehicle, JeepControlsSeatThePlayerAndSwapTheTouchControls) {
    startMission({.mode = Mode::Safari_Mode}, [](game::GameManager& m) {
        eng::GameObject* jeep = eng::GameObject::create("Jeep");
        jeep->addComponent<eng::VehicleController>();
        // The fixture has already set the manager's player when this callback runs, so it can be
        // handed on here.
        jeep->addComponent<eng::VehicleEnterExit>()->player = m.player;
        m.Jeep = jeep;
    });
    gm().CarIn();
    EXPECT_TRUE(gm().Jeep->getComponent<eng::VehicleController>()->hasDriver());
    EXPECT_TRUE(gm().Jeep->getComponent<eng::VehicleEnterExit>()->inside());
    EXPECT_FALSE(shown(gm().TouchControlsPanel));
    gm().CarOut();
    EXPECT_FALSE(gm().Jeep->getComponent<eng::VehicleEnterExit>()->inside());
    EXPECT_TRUE(shown(gm().TouchControlsPanel));
}

} // namespace
} // namespace game_test

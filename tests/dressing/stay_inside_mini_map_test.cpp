// The minimap rig follows the player; markers follow their objects and stay on the map square.
#include "dressing/mini_map.h"
#include "dressing/stay_inside_mini_map.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

class MiniMapTest : public ::testing::Test, protected test_support::TestEngine<> {
protected:
    // The tag is what a marker without a camera of its own searches for, so the camera must exist
    // before the first marker runs. Its height of 100 puts such markers at y = 95.
    MiniMapTest() {
        mapCam = eng::GameObject::create("MapCamera");
        mapCam->setTag("MapCam");
        mapCam->transform().setPosition({0.0f, 100.0f, 0.0f});
    }

    // The marker is a child of its target, yet its world position is worked out afresh each frame.
    // The size of 50 is the reach to each side of the camera, so the square is 100 across.
    game::StayInsideMiniMap* markerOn(eng::GameObject& target) {
        eng::GameObject* marker = eng::GameObject::create("Marker", &target.transform());
        auto* m = marker->addComponent<game::StayInsideMiniMap>();
        m->miniMapSize = 50.0f;
        return m;
    }

    eng::GameObject* mapCam = nullptr;
};

TEST_F(MiniMapTest, MarkerIsClampedToTheSquareFiveUnitsBelowTheCamera) {
    // With the camera over the origin, x and z are each limited to -50..50 on their own: (80, -20)
    // becomes (50, -20). The target's height plays no part, as the row at y = 140 shows, and a
    // target right on the edge at 50 stays put.
    const struct {
        glm::vec3 target;
        glm::vec3 placed;
    } cases[] = {
        {{80.0f, 3.0f, -20.0f}, {50.0f, 95.0f, -20.0f}},
        {{10.0f, 3.0f, 12.0f}, {10.0f, 95.0f, 12.0f}},
        {{-70.0f, 0.0f, -90.0f}, {-50.0f, 95.0f, -50.0f}},
        {{0.0f, 140.0f, 50.0f}, {0.0f, 95.0f, 50.0f}},
    };
    for (const auto& c : cases) {
        eng::GameObject* target = eng::GameObject::create("Raptor");
        target->transform().setPosition(c.target);
        game::StayInsideMiniMap* marker = markerOn(*target);
        engine.runFrame();
        const glm::vec3 at = marker->transform().position();
        EXPECT_NEAR(glm::distance(at, c.placed), 0.0f, 1e-4f) << at.x << " " << at.y << " " << at.z;
        EXPECT_EQ(marker->miniMapCam.get(), &mapCam->transform()) << "found by the tag";
    }
}

TEST_F(MiniMapTest, MarkerFollowsItsObjectBackOntoTheMap) {
    eng::GameObject* target = eng::GameObject::create("Deer");
    target->transform().setPosition({200.0f, 0.0f, 0.0f});
    game::StayInsideMiniMap* marker = markerOn(*target);
    engine.runFrame();
    EXPECT_NEAR(marker->transform().position().x, 50.0f, 1e-4f);
    // The marker was held at the edge, x = 50. It must now return to 20, which works only if each
    // frame starts from the target's position and not from the marker's last clamped one.
    target->transform().setPosition({20.0f, 0.0f, -5.0f});
    engine.runFrame();
    EXPECT_NEAR(glm::distance(marker->transform().position(), glm::vec3(20.0f, 95.0f, -5.0f)), 0.0f, 1e-4f);
}

TEST_F(MiniMapTest, MarkersClampAgainstTheCameraAfterTheRigHasFollowedThePlayer) {
    eng::GameObject* player = eng::GameObject::create("Player");
    // Starts at the origin so that the camera's place before the rig runs is clearly wrong for the
    // marker check at the end.
    mapCam->transform().setPosition({0.0f, 0.0f, 0.0f});
    auto* rig = mapCam->addComponent<game::MiniMap>();
    rig->player = &player->transform();
    rig->offset = {0.0f, 100.0f, 0.0f};
    mapCam->transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    eng::GameObject* target = eng::GameObject::create("Raptor");
    target->transform().setPosition({130.0f, 0.0f, 0.0f});
    game::StayInsideMiniMap* marker = markerOn(*target);

    player->transform().setPosition({100.0f, 2.0f, 10.0f});
    engine.runFrame();
    EXPECT_NEAR(glm::distance(mapCam->transform().position(), glm::vec3(100.0f, 102.0f, 10.0f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(mapCam->transform().forward(), glm::vec3(0, -1, 0)), 1.0f, 1e-4f)
        << "the rig's rotation is kept";
    // The camera is now at (100, 102, 10), so x may run from 50 to 150 and z from -40 to 60, and
    // the target at (130, 0) fits unclamped at height 102 - 5 = 97. Had the marker run before the
    // rig, it would have been clamped to x = 50 around the old position.
    EXPECT_NEAR(glm::distance(marker->transform().position(), glm::vec3(130.0f, 97.0f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(MiniMapTest, AnExplicitCameraWinsOverTheTag) {
    eng::GameObject* other = eng::GameObject::create("OtherCam");
    other->transform().setPosition({500.0f, 20.0f, 0.0f});
    eng::GameObject* target = eng::GameObject::create("Boar");
    eng::GameObject* markerObject = eng::GameObject::create("Marker", &target->transform());
    // Kept inactive while the component is added and configured, so the camera is already set when
    // the marker first becomes active.
    markerObject->setActive(false);
    auto* marker = markerObject->addComponent<game::StayInsideMiniMap>();
    marker->miniMapCam = &other->transform();
    markerObject->setActive(true);
    engine.runFrame();
    // The target at the origin lies 500 to the left of this camera, so it is held at 500 - 50 =
    // 450, at height 20 - 5 = 15. The tagged camera is still there and would have given (0, 95,
    // 0).
    EXPECT_NEAR(glm::distance(marker->transform().position(), glm::vec3(450.0f, 15.0f, 0.0f)), 0.0f, 1e-4f);
}

} // namespace

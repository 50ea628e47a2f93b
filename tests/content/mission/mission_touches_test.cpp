// What the mission scenes add round the hunt: the kill shot's sounds, the health bars' detail by mode,
// the map camera and its markers, the kill camera's tree hider and the heat-haze pass.
#include "content/mission/mission_map_hud.h"
#include "content/mission/mission_scenes.h"
#include "content/mission/mission_touches.h"

#include "combat/bullet_time_controller.h"
#include "combat/distortion_effect.h"
#include "dressing/stay_inside_mini_map.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/post_process_volume.h"
#include "game/game_manager.h"
#include "game/saved_progress.h"
#include "game/treasure_chest.h"
#include "platform/creature_ai.h"

#include "platform/physics_layers.h"
#include "scene_systems.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

using game::Mode;

// The mode's name doubles as the name of the scene to load, so a test can loop over modes or load
// the same one again within a single engine run.
class MissionTouches : public content_test::MissionSceneFixture {
protected:
    // The mission of a mode, two frames in.
    game::GameManager& load(Mode mode) { return MissionSceneFixture::load(game::modeName(mode), 2); }
};

// Loads the four mode scenes one after another in the same engine. Everything looked up in a pass
// belongs to that pass's scene, so no pointer may be carried over to the next one.
TEST_F(MissionTouches, EveryModeHasKillShotSoundsMapMarkersTreeHiderAndHaze) {
    const struct {
        Mode mode;
        // Whether the first child under each target's health bar is expected to be showing in this
        // mode.
        bool detail;
    } cases[] = {{Mode::Dino_Mode, true},
                 {Mode::Animal_Mode, false},
                 {Mode::Safari_Mode, false},
                 {Mode::Drone_Mode, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(game::modeName(c.mode));
        game::GameManager& m = load(c.mode);
        EXPECT_TRUE(m.HeadShot && m.BodyShot);
        EXPECT_NE(m.HeadShotAudioSource.get(), nullptr);

        // Without this stop an empty target list would skip the loop below and pass without
        // checking a single bar or marker.
        ASSERT_FALSE(m.targets().empty());
        for (const eng::Ref<eng::GameObject>& target : m.targets()) {
            const auto* bar = target->getComponentInChildren<eng::CreatureHealthBar>();
            ASSERT_NE(bar, nullptr);
            EXPECT_EQ(bar->transform().child(0)->gameObject().activeInHierarchy(), c.detail);
            const eng::Transform& root = target->transform();
            // The map marker's holder is found by its place, as the last child of the creature's
            // root. Anything attached to a creature after its marker would be picked up here
            // instead and fail the check.
            const eng::Transform* holder = root.child(root.childCount() - 1);
            ASSERT_GT(holder->childCount(), 0);
            EXPECT_NE(holder->child(0)->gameObject().getComponent<game::StayInsideMiniMap>(), nullptr)
                << target->name();
        }

        eng::GameObject* mapCam = eng::GameObject::findWithTag("MapCam");
        ASSERT_NE(mapCam, nullptr);
        const auto* camera = mapCam->getComponent<eng::Camera>();
        ASSERT_TRUE(camera && camera->targetTexture && camera->orthographic);
        const glm::vec3 player = m.player->transform().position();
        EXPECT_GT(mapCam->transform().position().y, player.y + 100.0f);
        // Height is left out of this distance: only x and z are compared, so the camera must hang
        // straight above the player, however high it is.
        EXPECT_NEAR(
            glm::distance(glm::vec2(mapCam->transform().position().x, mapCam->transform().position().z),
                          glm::vec2(player.x, player.z)),
            0.0f, 1e-3f);
        // The shift brings the marker layer's bit down to bit 0. It must be 1 in the map camera's
        // mask and 0 in the mask of every other camera found, or the markers would also be drawn
        // in the player's view.
        for (const eng::Camera* other : eng::findObjectsOfType<eng::Camera>(true)) {
            EXPECT_EQ((other->cullingMask >> eng::layers::kMapMarker) & 1u, other == camera ? 1u : 0u)
                << other->gameObject().name();
        }

        const auto* killCamera = eng::findObjectOfType<game::BulletTimeController>(true);
        ASSERT_NE(killCamera, nullptr);
        ASSERT_NE(killCamera->TreeHider.get(), nullptr);
        // The hider has to start switched off, because switching it on is what sets it to work at
        // the cut.
        EXPECT_FALSE(killCamera->TreeHider->activeSelf());
        // Animal mode also gets the pass once the saved environment is Desert, as the next test
        // shows, so expecting none here relies on a different environment being saved.
        const bool hot = c.mode == Mode::Safari_Mode || c.mode == Mode::Drone_Mode;
        EXPECT_EQ(eng::findObjectOfType<eng::PostProcessVolume>() != nullptr, hot)
            << "the pass runs where it is hot";
        // Haze objects are told apart by exact name, so renaming one breaks the count. Drone mode
        // expects four motors and no exhaust, Safari mode one exhaust and no motors, and the other
        // two modes neither.
        int motors = 0, exhausts = 0;
        for (const game::DistortionEffect* haze : eng::findObjectsOfType<game::DistortionEffect>(true)) {
            motors += haze->gameObject().name() == "MotorHaze" ? 1 : 0;
            exhausts += haze->gameObject().name() == "ExhaustHaze" ? 1 : 0;
        }
        EXPECT_EQ(motors, c.mode == Mode::Drone_Mode ? 4 : 0);
        EXPECT_EQ(exhausts, c.mode == Mode::Safari_Mode ? 1 : 0);
    }
}

TEST_F(MissionTouches, TheDesertGroundShimmersRoundThePlayerOnlyInTheDesert) {
    for (const char* env : {"Forest", "Desert"}) {
        SCOPED_TRACE(env);
        // The environment is saved before the load because the scene is built from it. The mode
        // stays the same in both passes, so the environment alone accounts for the difference.
        game::progress::write(game::progress::kEnv, env);
        game::GameManager& m = load(Mode::Animal_Mode);
        // The search includes inactive objects: in the forest the follower is still found, but its
        // object is switched off.
        const auto* follower = eng::findObjectOfType<game::HazeFollower>(true);
        ASSERT_NE(follower, nullptr);
        const eng::GameObject* band = &follower->gameObject();
        EXPECT_EQ(band->activeInHierarchy(), std::string(env) == "Desert");
        EXPECT_EQ(eng::findObjectOfType<eng::PostProcessVolume>() != nullptr, std::string(env) == "Desert");
        if (band->activeInHierarchy()) {
            const glm::vec3 player = m.player->transform().position();
            // The band's centre sits 1.5 below the player's position, so a player at height 10 has
            // it at 8.5.
            EXPECT_NEAR(glm::distance(band->transform().position(), player - glm::vec3(0.0f, 1.5f, 0.0f)),
                        0.0f, 1e-3f);
        }
    }
}

TEST_F(MissionTouches, TheTreeHiderClearsTheTreesRoundTheKillShotsTarget) {
    load(Mode::Animal_Mode);
    auto* killCamera = eng::findObjectOfType<game::BulletTimeController>(true);
    ASSERT_NE(killCamera, nullptr);
    const glm::vec3 target{300.0f, 50.0f, 300.0f}; // away from the level's own trees
    // Gives all three objects the same box, leaving distance and tag as the only differences
    // between them.
    const auto tree = [&](const char* name, glm::vec3 offset, const char* tag) {
        eng::GameObject* go = eng::GameObject::create(name);
        go->transform().setPosition(target + offset);
        go->addComponent<eng::BoxCollider>(glm::vec3(0.8f, 6.0f, 0.8f));
        go->setTag(tag);
        return go;
    };
    // The near tree is about 7.2 from the target (the root of 36 + 16) and the far one 40. The
    // rock is closest at about 4.2, so if it stays, that is down to its tag and not its distance.
    eng::GameObject* near = tree("NearTree", {6.0f, 0.0f, -4.0f}, "Trees");
    eng::GameObject* far = tree("FarTree", {40.0f, 0.0f, 0.0f}, "Trees");
    eng::GameObject* rock = tree("Rock", {3.0f, 0.0f, 3.0f}, "Untagged");
    // The target is set before the hider is switched on, so that the hider has the right centre
    // from its first frame.
    killCamera->targetPosition = target;
    killCamera->TreeHider->setActive(true); // what the cut does
    engine.runFrames(3);
    EXPECT_FALSE(near->activeSelf());
    EXPECT_TRUE(far->activeSelf());
    EXPECT_TRUE(rock->activeSelf());
}

TEST_F(MissionTouches, TheChestMarkerFollowsTheChestUntilItIsGone) {
    load(Mode::Dino_Mode);
    const auto* anchor = eng::findObjectOfType<game::ChestMapAnchor>();
    ASSERT_NE(anchor, nullptr);
    auto* chest = eng::findObjectOfType<game::DestoryChest>();
    ASSERT_NE(chest, nullptr) << "the mission placed its chest";
    // This reference is read again after the chest is destroyed, so the anchor and its marker must
    // not be children of the chest.
    const eng::Transform& marker = *anchor->transform().child(0);
    EXPECT_TRUE(marker.gameObject().activeInHierarchy());
    EXPECT_NEAR(anchor->transform().position().x, chest->transform().position().x, 1e-3f);
    // Destroyed at once rather than at the end of a frame, so the single frame that follows is
    // enough for the anchor to notice and hide its marker.
    eng::destroyImmediate(&chest->gameObject());
    engine.runFrame();
    EXPECT_FALSE(marker.gameObject().activeInHierarchy());
}

} // namespace

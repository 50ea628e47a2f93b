/*
 * Loads the mission scenes by name, plays them in simulated time and checks the level setup, the
 * jeep, the drone, the pointer and the creatures' behaviour. Most tests take the same path: store
 * a level if one matters, load the scene, run at least a frame, then take the manager from its
 * static instance and act through buttons, injected input or direct calls. The level has to be
 * stored before the load, because the scene is set up from it. Creatures hold back until the
 * briefing's CONTINUE is pressed, so tests about the hunt first wait until that control shows. The
 * last test uses a fixture of its own to load a scene whose data is missing.
 */
#include "combat/bullet_time_controller.h"
#include "combat/player_movement_controller.h"
#include "combat/player_shooting_controller.h"
#include "content/mission/mission_map_hud.h"
#include "content/mission/mission_scenes.h"
#include "creatures/creature_behaviour.h"
#include "creatures/dino_ai.h"
#include "creatures/king_kong_ai.h"
#include "creatures/ptera_ai.h"
#include "creatures/rex_roar.h"
#include "dressing/water_motion.h"
#include "drone/drone_shooting.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/nav/nav_system.h"
#include "engine/physics/collider.h"
#include "engine/prefs/memory_prefs.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_text.h"
#include "game/game_manager.h"
#include "game/platform_kit_internal.h"
#include "game/saved_progress.h"
#include "game/treasure_chest.h"
#include "game/type_writer.h"
#include "platform/drone_flight.h"
#include "platform/touch_controls.h"

#include "platform/physics_layers.h"
#include "scene_systems.h"
#include "support/test_engine.h"

#include <gtest/gtest.h>

namespace {

using game::Mode;

class MissionScenes : public content_test::MissionSceneFixture {};

TEST_F(MissionScenes, EachModeSetsUpItsStoredLevel) {
    struct Case {
        Mode mode;
        int stored;
    };
    // Levels count from zero, so 0 is the first one and 19 the twentieth. The stored numbers
    // differ from mode to mode, so a mode that read another's key would show the wrong level.
    for (const Case c : {Case{Mode::Dino_Mode, 2}, Case{Mode::Animal_Mode, 1}, Case{Mode::Safari_Mode, 0},
                         Case{Mode::Drone_Mode, 19}}) {
        game::progress::write(game::modeInfo(c.mode)->levelKey, c.stored);
        engine.scenes().loadScene(game::modeName(c.mode));
        engine.runFrames(2);
        game::GameManager* m = game::GameManager::instance.get();
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Selected_Mode, c.mode);
        EXPECT_EQ(m->currentLevelIndex, c.stored);
        EXPECT_FALSE(m->targets().empty());
        EXPECT_GT(m->c_Time, 0.0f);
        EXPECT_GT(nav->polygonCount(), 0u);
        // The list needs one element type, which is why the dead target marker is wrapped in a Ref
        // like the other slots.
        for (const eng::Ref<eng::GameObject>& slot :
             {m->PausePanel, m->WinPanel, m->LosePanel, m->RevivePanel, m->DoubleCoinPanel, m->loadingScreen,
              m->TouchControlsPanel, m->MainMenuBTN, m->CarInBtn, m->CarOutBtn, m->WinText, m->LoseText,
              m->player, eng::Ref<eng::GameObject>(m->deadTargetMarker())}) {
            EXPECT_TRUE(slot);
        }
        EXPECT_TRUE(m->TimeText && m->EnemyCounterText && m->HealthBar && !m->coins.empty());
        // No kills out of the level's targets: with three targets the text reads "0/3".
        EXPECT_EQ(m->EnemyCounterText->text(), "0/" + std::to_string(m->targets().size()));
        // Damage_Death_Manager keeps the first child of the creature's last child (its minimap marker)
        // shown.
        for (const auto& target : m->targets()) {
            // The marker's holder is found by position, as the last child: with five children that
            // is index 4. A child added to a creature after its marker would take that place and
            // fail here.
            eng::Transform& root = target->transform();
            eng::Transform* holder = root.child(root.childCount() - 1);
            ASSERT_GT(holder->childCount(), 0);
            EXPECT_EQ(holder->child(0)->gameObject().layer(), eng::layers::kMapMarker);
            EXPECT_TRUE(holder->child(0)->gameObject().activeSelf());
        }
    }
    EXPECT_EQ(log.count(eng::log::Level::Error), 0);
}

TEST_F(MissionScenes, TheRiverFlowsByItselfAndTheHillsHideWhatLiesBehindThem) {
    game::progress::write(game::progress::kAnimalLevel, 0); // on Riverbend
    engine.scenes().loadScene("Animal_Mode");
    engine.runFrames(2);
    eng::GameObject* river = eng::GameObject::find("River");
    ASSERT_NE(river, nullptr);
    EXPECT_EQ(river->tag(), "Water") << "shots pass on through it";
    auto* motion = river->getComponent<game::WaterMotion>();
    ASSERT_NE(motion, nullptr);
    // The river needs a material of its own. If it shared the manager's water material, scrolling
    // one would also move the other.
    const std::shared_ptr<eng::Material> flowing = river->getComponent<eng::MeshRenderer>()->material();
    EXPECT_NE(flowing, game::GameManager::instance->WaterMaterial)
        << "the lakes keep the mission's own scroll";
    // The scroll is counted per frame, not per second: at a motionSpeed of 0.001, ten frames move
    // both offsets by 0.01.
    const glm::vec2 before = flowing->mainTextureOffset();
    engine.runFrames(10);
    const glm::vec2 moved = flowing->mainTextureOffset() - before;
    EXPECT_NEAR(moved.x, 10.0f * motion->motionSpeed, 1e-4f);
    EXPECT_NEAR(moved.y, 10.0f * motion->motionSpeed, 1e-4f);
    EXPECT_EQ(eng::GameObject::find("Terrain")->layer(), eng::layers::kGround);
}

TEST_F(MissionScenes, SelectMissionLevelWritesTheModesLevelKey) {
    EXPECT_TRUE(game::selectMissionLevel("Safari_Mode", 4));
    EXPECT_EQ(game::progress::read(game::progress::kSafariLevel), 4);
    // A scene that is no mission is refused and nothing is written, so the store still holds the
    // single entry from the call above.
    EXPECT_FALSE(game::selectMissionLevel("MainMenu", 2));
    EXPECT_EQ(prefs.entryCount(), 1u);
}

TEST_F(MissionScenes, SafariPlayerDrivesTheParkedJeep) {
    engine.scenes().loadScene("Safari_Mode");
    engine.runFrames(2);
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->Jeep);
    // The control the jeep shows when the player looks at it, pressed as a person would.
    m->CarInBtn->setActive(true);
    ASSERT_TRUE(m->CarInBtn->getComponent<eng::Button>()->click());
    // The get-out control switches within the click itself; whether the jeep has its driver is
    // read after a frame.
    EXPECT_TRUE(m->CarOutBtn->activeSelf());
    engine.runFrame();
    auto* jeep = m->Jeep->getComponent<eng::VehicleController>();
    EXPECT_TRUE(jeep->hasDriver());
    EXPECT_FALSE(m->TouchControlsPanel->activeSelf());

    // The driving controls take the hunter's place: the keys that drive on a keyboard, and they drive.
    auto* driving = eng::findObjectOfType<eng::DrivingControls>();
    ASSERT_NE(driving, nullptr);
    engine.runFrame();
    EXPECT_TRUE(driving->panel().activeInHierarchy());
    EXPECT_TRUE(driving->keysHint->activeSelf());
    EXPECT_FALSE(driving->stickArea->gameObject().activeSelf());
    auto* input = engine.system<eng::Input>();
    // The start is copied so that the way travelled can be projected onto the jeep's forward
    // direction. Five metres ahead and one to the side count as 5, and rolling backwards gives a
    // negative number.
    const glm::vec3 start = m->Jeep->transform().position();
    input->injectKey(eng::Key::W, true);
    engine.runFor(2.0);
    input->injectKey(eng::Key::W, false);
    EXPECT_GT(glm::dot(m->Jeep->transform().position() - start, m->Jeep->transform().forward()), 3.0f);

    // A finger brings the steering stick instead; pushed up and right, it drives and steers.
    input->injectTouch(7, eng::TouchPhase::Began, {640.0f, 360.0f});
    // A short tap is enough to change from keys to touch: the finger is already up when the frames
    // run, and the stick must still be there afterwards.
    input->injectTouch(7, eng::TouchPhase::Ended, {640.0f, 360.0f});
    engine.runFrames(2);
    ASSERT_TRUE(driving->stickArea->gameObject().activeSelf());
    EXPECT_FALSE(driving->keysHint->activeSelf());
    auto* ui = engine.system<eng::UiSystem>();
    ui->refresh();
    // The stick's centre is scaled to the coordinates that touches use, after a refresh that lays
    // out the stick which has just appeared.
    const glm::vec2 base = driving->stickArea->rect().center() * ui->scale();
    input->injectTouch(8, eng::TouchPhase::Began, base);
    engine.runFrame();
    // Screen y grows downwards, so the offset (60, -60) is right and up. Up gives throttle and
    // right gives steering, both positive.
    input->injectTouch(8, eng::TouchPhase::Moved, base + glm::vec2(60.0f, -60.0f));
    engine.runFor(1.0);
    EXPECT_GT(jeep->throttle(), 0.3f);
    EXPECT_GT(jeep->steering(), 0.3f);
    input->injectTouch(8, eng::TouchPhase::Ended, base + glm::vec2(60.0f, -60.0f));
    engine.runFrame();
    // Lifting the finger must centre the stick, or the jeep would drive on by itself.
    EXPECT_EQ(driving->stick(), glm::vec2(0.0f));

    // Out of the jeep the driving controls go and the hunter's come back.
    ASSERT_TRUE(m->CarOutBtn->getComponent<eng::Button>()->click());
    engine.runFrame();
    EXPECT_FALSE(driving->panel().activeSelf());
    EXPECT_TRUE(m->TouchControlsPanel->activeSelf());
}

// The parked jeep is solid: a player walking at it from behind or from the side stops at its body and
// never stands inside it.
TEST_F(MissionScenes, SafariPlayerCannotWalkThroughTheJeep) {
    engine.scenes().loadScene("Safari_Mode");
    engine.runFor(2.0);
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_TRUE(m && m->Jeep && m->player);
    eng::Transform& jeep = m->Jeep->transform();
    eng::Transform& player = m->player->transform();
    auto* walk = m->player->getComponent<game::PlayerMovementController>();
    ASSERT_NE(walk, nullptr);
    auto* input = engine.system<eng::Input>();
    struct Approach {
        const char* name;
        glm::vec3 from;  // jeep-local start of the walk
        float reachable; // how near the body's side its middle comes: half the jeep plus the player
    };
    // The sums are 2.3 from behind and 1.35 from the side. With the 0.3 margin used at the end,
    // the player must come within 2.6 and 1.65 of the jeep's middle, so a player who stays away
    // from it fails too.
    for (const Approach a : {Approach{"behind", {0.0f, 0.0f, -6.0f}, 1.9f + 0.4f},
                             Approach{"the left", {-5.0f, 0.0f, 0.0f}, 0.95f + 0.4f}}) {
        // The start is given in the jeep's own axes and turned into world space here, so the test
        // holds whichever way the jeep is parked.
        const glm::vec3 start = jeep.transformPoint(a.from);
        const glm::vec3 towards = glm::normalize(jeep.position() - start);
        // Only x and z come from the start point; the player keeps its present height.
        player.setPosition({start.x, player.position().y, start.z});
        // The heading is measured from the z axis towards x: a direction of (0, 0, 1) gives 0
        // degrees and (1, 0, 0) gives 90.
        walk->currentRotationY = glm::degrees(std::atan2(towards.x, towards.z));
        input->injectAxis("Vertical", 1.0f);
        float nearest = 1e9f;
        // Checked on each frame, not just at the end, because a player who passed right through
        // the jeep would finish outside it again.
        for (int frame = 0; frame < 240; ++frame) {
            engine.runFrame();
            const glm::vec3 local =
                jeep.inverseTransformPoint(player.position() + glm::vec3(0.0f, 0.9f, 0.0f));
            // The smallest distance is kept, since the player may slide along the body and move
            // off after touching it. Height is left out of it.
            nearest = std::min(nearest, glm::length(glm::vec2(local.x, local.z)));
            // The point lies inside when it is within the half extents on all three axes at once.
            // Being close on two of them, as when standing right beside the body, is allowed.
            ASSERT_FALSE(std::abs(local.x) < 0.95f && std::abs(local.z) < 1.9f && std::abs(local.y) < 1.2f)
                << "from " << a.name << ": inside the jeep at frame " << frame;
        }
        // The walk is let go and half a second passes, so that the next approach does not start
        // with movement left over from this one.
        input->injectAxis("Vertical", 0.0f);
        engine.runFor(0.5);
        EXPECT_LT(nearest, a.reachable + 0.3f) << "from " << a.name << ": walked up to it";
    }
}

// The drone scene's player is the armed drone, hovering over the level's spawn; its gun knows the
// dinosaurs by the tag on their colliders, hands the last kill to the kill camera, and opens the chest
// through its last child.
TEST_F(MissionScenes, DronePlayerIsTheArmedDroneOverTheLevel) {
    game::progress::write(game::progress::kDroneLevel, 3);
    engine.scenes().loadScene("Drone_Mode");
    engine.runFor(2.0);
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->player);
    auto* flight = m->player->getComponent<eng::DroneFlightController>();
    auto* gun = m->player->getComponent<game::DroneShooting>();
    auto* shooting = m->player->getComponent<game::PlayerShootingController>();
    ASSERT_TRUE(flight && gun && shooting);
    // The drone must be clear of its own minimum height and nearly still, although nobody has
    // touched its controls for two seconds.
    EXPECT_GT(flight->altitude(), flight->minClearance);
    EXPECT_LT(glm::length(flight->velocity()), 1.0f); // hovering while the briefing is up
    EXPECT_TRUE(gun->origin && gun->CrossAir && gun->MuzzleFlash && gun->FleshHit && gun->GroundHit);
    EXPECT_TRUE(gun->ShootSound && gun->ShootSound->getComponent<eng::AudioSource>());
    EXPECT_LE(shooting->minDistanceToPlayAnimation, game::DroneShooting::kKillShotDistance);
    EXPECT_TRUE(shooting->bulletTimeController);
    EXPECT_TRUE(m->FPS_Camera && m->FPS_Camera->getComponent<eng::DroneFollowCamera>());
    EXPECT_TRUE(flight->climbButton && flight->descendButton && flight->altitudeLabel);

    ASSERT_FALSE(m->targets().empty());
    for (const auto& target : m->targets()) {
        // The tag is checked on the colliders themselves, because a shot strikes one of those. One
        // untagged limb would be a place where hits on the creature are not recognised.
        for (const eng::Collider* c : target->getComponentsInChildren<eng::Collider>(true)) {
            EXPECT_EQ(c->gameObject().tag(), "Dino") << c->gameObject().name();
        }
    }
    const auto chests = eng::findObjectsOfType<game::DestoryChest>();
    // Exactly one chest is required before front() is used, which would be undefined on an empty
    // list.
    ASSERT_EQ(chests.size(), 1u);
    eng::Transform& chest = chests.front()->transform();
    EXPECT_TRUE(chest.child(chest.childCount() - 1)->getComponent<game::BoxEffects>());
}

// The pointer goes to whatever panel is up and back to the aim when the last one closes.
TEST_F(MissionScenes, PanelsFreeThePointerAndClosingThemCapturesItForAiming) {
    engine.scenes().loadScene("Dino_Mode");
    engine.runFrame();
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_NE(m, nullptr);
    // Wanting to aim and holding the pointer are separate states: the scene asks for the aim from
    // the start, but an open panel keeps the lock off.
    EXPECT_TRUE(eng::PointerCapture::aimWanted());
    EXPECT_FALSE(eng::Input::pointerLocked()) << "the briefing is up";
    engine.runFor(20.0);
    ASSERT_TRUE(m->ObjectiveContinueBtn->activeInHierarchy());
    ASSERT_TRUE(m->ObjectiveContinueBtn->getComponent<eng::Button>()->click());
    engine.runFrame();
    EXPECT_TRUE(eng::Input::pointerLocked());
    // The lock is read a frame after each panel opens or closes, so that the capture has had its
    // turn to react.
    m->Pause();
    engine.runFrame();
    EXPECT_FALSE(eng::Input::pointerLocked());
    m->Resume();
    engine.runFrame();
    EXPECT_TRUE(eng::Input::pointerLocked());
}

TEST_F(MissionScenes, DinosaursHuntTheStandingPlayerUntilTheMissionIsLost) {
    game::progress::write(game::progress::kDinoLevel, 6); // raptors again, past the first level's calm
    engine.scenes().loadScene("Dino_Mode");
    engine.runFrame();
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_NE(m, nullptr);
    // The objective types itself out; the full sentence is the typewriter's.
    EXPECT_EQ(m->ObjectiveText->gameObject().getComponent<game::typeWriterScript>()->writer,
              "Find the Raptor Dinosaur, as shown below & kill it. And be carefull, it can attack you back.");
    eng::Transform* claim = m->WinText->transform().find("ClaimBtn");
    ASSERT_NE(claim, nullptr);
    EXPECT_NE(claim->gameObject().getComponent<eng::Button>(), nullptr);
    // Nobody is hunted while the briefing is up; CONTINUE shows once the spoken briefing is over.
    engine.runFor(20.0);
    // The exact comparison with zero is meant: even the smallest bite during the briefing would
    // fail.
    EXPECT_EQ(game::missionReport().damageTaken, 0.0f);
    ASSERT_TRUE(m->ObjectiveContinueBtn->activeInHierarchy());
    ASSERT_TRUE(m->ObjectiveContinueBtn->getComponent<eng::Button>()->click());
    engine.runFor(60.0);
    // This is a copy taken after one minute of hunting. The outcome further down is read from a
    // new report, as this one does not follow the game.
    const game::MissionReport report = game::missionReport();
    EXPECT_GT(report.damageTaken, 0.0f);
    // Together with the minute before, the player stands still for three minutes. The loss may
    // come at any time within them.
    engine.runFor(120.0);
    EXPECT_TRUE(m->GameLost);
    EXPECT_EQ(game::missionReport().outcome, "lost");

    // The revive offer comes 4 s after the loss; declining it shows the loss panel.
    engine.runFor(4.1);
    // The extra 4.1 s covers the four-second wait even if the mission was lost on the last frame
    // of the run above.
    ASSERT_TRUE(m->RevivePanel->activeSelf());
    eng::Transform* decline = m->RevivePanel->transform().find("DeclineBtn");
    ASSERT_NE(decline, nullptr);
    ASSERT_TRUE(decline->gameObject().getComponent<eng::Button>()->click());
    EXPECT_FALSE(m->RevivePanel->activeSelf());
    EXPECT_TRUE(m->LosePanel->activeSelf());
    EXPECT_FALSE(m->player->activeSelf());
}

// The names of the wild creatures under "Wildlife" (its other children are their routes).
std::vector<std::string> wildKinds() {
    std::vector<std::string> out;
    // Without a "Wildlife" object the list is empty. The caller that checks for missing kinds
    // would pass on that alone, which is why it also looks for one kind that must be there.
    if (const eng::GameObject* root = eng::GameObject::find("Wildlife")) {
        for (const eng::Transform* child : root->transform().children()) {
            // Routes carry no creature behaviour and are skipped. A kind is listed once for each
            // of its animals, so names may repeat.
            if (child->gameObject().getComponent<game::CreatureBehaviour>()) {
                out.push_back(child->gameObject().name());
            }
        }
    }
    return out;
}

// Stands still at the spawn through the briefing and `seconds` of the hunt; what the wildlife did.
game::MissionReport standStill(eng::Engine& engine, const char* scene, double seconds) {
    engine.scenes().loadScene(scene);
    engine.runFrame();
    game::GameManager* m = game::GameManager::instance.get();
    // ASSERT works only in functions that return void, so the null case is reported with EXPECT
    // and then left by hand with an empty report.
    EXPECT_NE(m, nullptr);
    if (!m) {
        return {};
    }
    // The briefing is waited out before CONTINUE is pressed, and nothing may have noticed the
    // player by then. What the returned report holds about the wildlife therefore comes from the
    // hunt.
    engine.runFor(20.0);
    EXPECT_EQ(game::missionReport().wildlifeNoticed, 0) << "the briefing holds the hunt";
    EXPECT_TRUE(m->ObjectiveContinueBtn->activeInHierarchy());
    EXPECT_TRUE(m->ObjectiveContinueBtn->getComponent<eng::Button>()->click());
    engine.runFor(seconds);
    return game::missionReport();
}

TEST_F(MissionScenes, TheWildlifeFindsAndBitesAPlayerWhoStandsStillOnceTheHuntIsOn) {
    // Index 2 is the third level, the first on which the wildlife comes for the player.
    game::progress::write(game::progress::kDinoLevel, 2);
    game::progress::write(game::progress::kAnimalLevel, 3); // no wolves hunted: the pack roams
    for (const char* scene : {"Dino_Mode", "Animal_Mode"}) {
        SCOPED_TRACE(scene);
        const game::MissionReport report = standStill(engine, scene, 90.0);
        // These are lower limits, not exact counts: the test asks that the player is found and
        // bitten, not how often.
        EXPECT_GE(report.wildlife, 3);
        EXPECT_GE(report.wildlifeNoticed, 1);
        EXPECT_GE(report.wildlifeBites, 1);
        EXPECT_GT(report.wildlifeDamage, 0.0f);
    }
}

// A new player's first two hunts of a mode belong to the hunt; the third is where the wildlife comes
// (above).
TEST_F(MissionScenes, OnTheFirstTwoLevelsNothingComesForTheSpawnAndTheWildlifeNeverLooksLikeTheQuarry) {
    // The level counts from zero and the trace message adds one, so level 0 is reported as "level
    // 1".
    struct Case {
        const char* scene;
        int level;
        std::vector<std::string> quarry; // the level's
        const char* wild;                // one that is there
    };
    for (const Case& c :
         {Case{"Dino_Mode", 0, {"Raptor"}, "Utahraptor"}, Case{"Dino_Mode", 1, {"Allosaurus"}, "Utahraptor"},
          Case{"Animal_Mode", 0, {"Deer", "Boar"}, "Wolf"},
          Case{"Animal_Mode", 1, {"Boar", "Wolf"}, "Bear"}}) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level + 1));
        Mode mode{};
        ASSERT_TRUE(game::modeFromName(c.scene, mode));
        game::progress::write(game::modeInfo(mode)->levelKey, c.level);
        const game::MissionReport report = standStill(engine, c.scene, 90.0);
        EXPECT_EQ(report.wildlifeNoticed, 0);
        EXPECT_EQ(report.wildlifeBites, 0);
        EXPECT_EQ(report.damageTaken, 0.0f) << "nor does the quarry come for the spawn: it is to be stalked";
        const std::vector<std::string> wild = wildKinds();
        // Finding a kind that must be there shows that wildlife was placed at all, so the absence
        // checked next means something.
        EXPECT_NE(std::find(wild.begin(), wild.end(), c.wild), wild.end());
        // The same kind can be wild on one level and quarry on the next. In "Animal_Mode" a Wolf
        // must roam at level index 0, but at index 1 it is hunted, so none may roam and a Bear is
        // looked for instead.
        for (const std::string& kind : c.quarry) {
            EXPECT_EQ(std::find(wild.begin(), wild.end(), kind), wild.end()) << "a wild " << kind;
        }
    }
}

TEST_F(MissionScenes, TheDinosaurHuntsWildlifeRestsOnTheIslandAndTheTyrannosaurRoarsAsItAttacks) {
    engine.scenes().loadScene("Dino_Mode");
    engine.runFrame();
    game::GameManager* m = game::GameManager::instance.get();
    ASSERT_NE(m, nullptr);
    engine.runFor(2.0);
    ASSERT_NE(eng::GameObject::find("DINOISLAND"), nullptr);
    int resting = 0;
    for (const game::PteraAi* flier : eng::findObjectsOfType<game::PteraAi>()) {
        // Each flier on the ground adds one, so the sum counts the resting ones.
        resting += flier->getComponent<eng::Animator>()->getBool("onGround") ? 1 : 0;
    }
    EXPECT_EQ(resting, 1) << "one flier starts on the island, the other aloft";
    ASSERT_EQ(eng::findObjectsOfType<game::KingKongAI>().size(), 1u);

    game::RexRoar* roar = eng::findObjectOfType<game::RexRoar>();
    ASSERT_NE(roar, nullptr);
    // With the two seconds above this makes twenty, by when the briefing's CONTINUE can be
    // pressed.
    engine.runFor(18.0);
    ASSERT_TRUE(m->ObjectiveContinueBtn->getComponent<eng::Button>()->click());
    // The player is put five units from the creature only after the briefing is closed, because
    // until then nothing attacks.
    m->player->transform().setPosition(roar->transform().position() + glm::vec3(0.0f, 0.0f, 5.0f));
    engine.runFor(1.0);
    EXPECT_TRUE(roar->getComponent<game::DinoAI>()->attacking);
    // Exactly one roar in that second: the attack goes on over many frames, and the sound must not
    // start anew on each.
    EXPECT_EQ(roar->roarsPlayed(), 1);
}

} // namespace

namespace {

// A mission scene over no data, on the engine alone.
class MissionScenesData : public ::testing::Test, protected test_support::TestEngine<> {};

TEST_F(MissionScenesData, MissingDataIsReportedAndTheSceneStillLoads) {
    // This fixture leaves out the shared mission setup, so the scenes are registered here with a
    // directory that does not exist.
    game::registerMissionScenes(engine.scenes(), "/nonexistent-zembrak-data");
    engine.scenes().loadScene("Animal_Mode");
    // With no levels and no creatures the scene must still get through several frames and leave a
    // working manager behind. Errors in the log are the expected result here, unlike in the first
    // test of the other fixture.
    engine.runFrames(3);
    EXPECT_TRUE(log.contains(eng::log::Level::Error, "/nonexistent-zembrak-data/creatures.json"));
    EXPECT_TRUE(log.has(eng::log::Level::Error, "Animal_Mode: the scene has no levels; nothing to hunt"));
    ASSERT_NE(game::GameManager::instance.get(), nullptr);
    EXPECT_TRUE(game::GameManager::instance->animal.empty());
}

} // namespace

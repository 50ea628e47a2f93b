/*
 * Follows a kill shot from the launch of the bullet to the return of the player's view, in an
 * engine stepped frame by frame. The fixture sets up a controller with a canvas, an inactive
 * camera and a tree hider; a test adds distance bands and target-side candidates, and only then
 * fires, since the controller chooses a bullet-side track at that moment. Near the target it cuts
 * to a target-side track in slow motion, then waits and puts everything back. Tests follow this
 * through the controller's current track, dolly and bullet, and through the time scale.
 */
#include "combat/bullet_time_controller.h"
#include "combat/player_shooting_controller.h"
#include "combat_fixture.h"
#include "engine/core/device.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "platform/camera_rig.h"
#include "platform/physics_layers.h"

#include <map>
#include <string>
#include <vector>

namespace combat_test {
namespace {

// Holds the controller and what it switches on and off. The members are references that test false
// once their object is destroyed, and many checks below rely on that to see a bullet or path go.
class KillCamera : public CombatFixture {
protected:
    KillCamera() {
        engine.addSystem(std::make_unique<eng::PhysicsWorld>());
        controller = eng::GameObject::create("BulletTime")->addComponent<game::BulletTimeController>();
        hud = eng::GameObject::create("Canvas");
        eng::GameObject* cinematic = eng::GameObject::create("CinematicCamera");
        // Starts inactive, so whether this object is active tells if a sequence has the view.
        cinematic->setActive(false);
        cinematic->addComponent<eng::Camera>();
        brain = cinematic->addComponent<eng::CameraBrain>();
        treeHider = eng::GameObject::create("TreeHider");
        treeHider->setActive(false);
        controller->canvas = hud;
        controller->cameraBrain = brain;
        controller->TreeHider = treeHider;
        // The numbers the tests count on: the cut comes below 5 units from the target, and the
        // view returns 3 seconds after it.
        controller->distanceToChangeCamera = 5.0f;
        controller->finishingCameraDuration = 3.0f;
    }

    static eng::Prefab pathTemplate(std::string name, float length) {
        // The length is captured by value because the builder runs when the template is
        // instantiated, after this function has returned.
        return eng::Prefab(std::move(name), [length](eng::GameObject& root) {
            root.addComponent<eng::SmoothPath>()->setPoints({{0, 0, 0}, {0, 0, length}});
        });
    }
    static eng::Prefab dollyTemplate() {
        return eng::Prefab("Dolly", [](eng::GameObject& root) {
            // The speed of 1 is a placeholder the controller replaces; the cart test reads 6 after
            // firing.
            root.addComponent<eng::DollyCart>()->speed = 1.0f;
            root.addComponent<game::CameraCartController>()->followTarget = true;
            eng::GameObject::create("VCam", &root.transform())->addComponent<eng::VirtualCamera>();
        });
    }

    void addBand(float minDistance, float maxDistance, float pathLength = 12.0f) {
        // The name carries the limits, for example Path50to100, and the path template shares it,
        // so a test can tell which band was picked from the name of the track instance.
        const std::string name = eng::cat("Path", minDistance, "to", maxDistance);
        auto* track = eng::GameObject::create(name)->addComponent<game::BulletPathController>();
        track->path = pathTemplate(name, pathLength);
        game::BulletTrackingSetup setup;
        setup.avaliableTrack = track;
        setup.avaliableDolly = dollyTemplate();
        setup.minDistance = minDistance;
        setup.maxDistance = maxDistance;
        controller->bulletTackingSetup.push_back(setup);
    }

    // A target-side candidate whose box (centre offset, size) must stay clear of layer 8.
    void addTargetCandidate(const std::string& name, const glm::vec3& centre, const glm::vec3& size) {
        eng::GameObject* go = eng::GameObject::create(name);
        auto* track = go->addComponent<game::EnemyPathController>();
        auto* box = go->addComponent<eng::BoxCollider>(size, centre);
        // The disabled box still marks out the space that has to be clear: the tree test has a
        // candidate refused with it.
        box->setEnabled(false);
        track->boxCollider = box;
        // This takes layer numbers, whereas the mask of a bullet-side track takes layer bits.
        track->excludedMasks = {8};
        track->path = pathTemplate(name, 4.0f);
        controller->enemyTrackingSetup.push_back({track, dollyTemplate()});
    }

    void addTree(const glm::vec3& at) {
        eng::GameObject* tree = eng::GameObject::create("Tree");
        tree->setLayer(eng::layers::kScenery);
        tree->transform().setPosition(at);
        tree->addComponent<eng::BoxCollider>(glm::vec3(1, 4, 1));
    }

    // A kill shot at a creature `distance` ahead, handed to the controller.
    game::Bullet* fire(float distance, float speed = 40.0f) {
        // Health and damage are both 10, so a delivered bullet leaves the health at 0. Firing
        // again replaces target and bullet here but leaves the earlier creature in the scene; a
        // test that needs the earlier ones keeps or destroys them itself.
        target = makeCreature({0, 0, distance}, 10);
        game::freezeCreature(*target.root);
        auto* b = bulletTemplate().instantiate()->getComponent<game::Bullet>();
        // The bullet has to be launched before it is handed over: the controller gets only the
        // bullet and the target point, and the cart's speed depends on how fast the bullet flies.
        b->Launch(speed, target.head.get(), target.head->position(), 10.0f, &makeBlood());
        bullet = b;
        controller->StartSequence(b, target.head->position());
        return b;
    }

    float bulletDistance() const {
        // Both references must still be alive, so this cannot be asked once the bullet is gone.
        return glm::distance(bullet->transform().position(), target.head->position());
    }

    // Runs frames until the cut; returns the number run (or -1 after `limit`).
    int runUntilCut(int limit = 600) {
        for (int frame = 1; frame <= limit; ++frame) {
            // Taken before the frame, so that the cut is proven to fall in the very frame that
            // crosses the limit. At 40 units a second and 60 frames a second, a shot from 80 units
            // goes from about 5.33 to 4.67 in frame 113.
            const float before = bulletDistance();
            engine.runFrame();
            if (controller->isLastCameraActive) {
                EXPECT_GE(before, controller->distanceToChangeCamera);
                EXPECT_LT(bulletDistance(), controller->distanceToChangeCamera);
                return frame;
            }
        }
        return -1;
    }

    eng::Ref<game::BulletTimeController> controller;
    eng::Ref<eng::GameObject> hud;
    eng::Ref<eng::CameraBrain> brain;
    eng::Ref<eng::GameObject> treeHider;
    Creature target;
    eng::Ref<game::Bullet> bullet;
};

struct BandCase {
    const char* name;
    float distance;
    const char* path; // null: no sequence
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BandCase& c, std::ostream* out) {
    *out << c.name;
}

class KillCameraBands : public KillCamera, public ::testing::WithParamInterface<BandCase> {};

// Neighbouring bands share their limits, and a limit belongs to neither: 80 falls in 50 to 100,
// while exactly 50 matches nothing, just as 250 beyond the last band does.
TEST_P(KillCameraBands, OnlyTheBandStrictlyAroundTheShotIsUsed) {
    const BandCase& c = GetParam();
    addBand(0, 50);
    addBand(50, 100);
    addBand(100, 200);
    game::Bullet* b = fire(c.distance);
    // With no band the view must be left alone: no bullet held, no track, the cinematic camera off
    // and the canvas still shown.
    if (!c.path) {
        EXPECT_FALSE(controller->activeBullet);
        EXPECT_FALSE(controller->trackInstance);
        EXPECT_FALSE(brain->gameObject().activeSelf());
        EXPECT_TRUE(hud->activeSelf());
        return;
    }
    EXPECT_EQ(controller->activeBullet.get(), b);
    ASSERT_TRUE(controller->trackInstance);
    EXPECT_EQ(controller->trackInstance->name(), c.path);
    // As a child of the bullet the path travels with it; the target-side path, in contrast, has no
    // parent.
    EXPECT_EQ(controller->trackInstance->transform().parent(), &b->transform());
    EXPECT_TRUE(controller->dollyInstance);
    EXPECT_TRUE(brain->gameObject().activeSelf());
    EXPECT_FALSE(hud->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, KillCameraBands,
                         ::testing::Values(BandCase{"Eighty", 80.0f, "Path50to100"},
                                           BandCase{"ExactlyFifty", 50.0f, nullptr},
                                           BandCase{"Thirty", 30.0f, "Path0to50"},
                                           BandCase{"BeyondAll", 250.0f, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KillCamera, CartReachesItsPathEndWithTheBullet) {
    addBand(50, 100, 12.0f);
    // A distance is never below 0, so the cut cannot happen.
    controller->distanceToChangeCamera = 0.0f; // no cut: watch the whole ride
    fire(80.0f, 40.0f);
    eng::DollyCart* cart = controller->dollyInstance->cart.get();
    ASSERT_NE(cart, nullptr);
    // The flight lasts 80 / 40 = 2 s, and a path of 12 units ridden in that time needs 12 / 2 = 6
    // units a second.
    EXPECT_FLOAT_EQ(cart->speed, 6.0f);
    EXPECT_EQ(cart->path.get(), controller->trackInstance.get());

    engine.runFrames(60);
    // The camera rides ahead of the bullet on the path that travels with it, looking back at it.
    eng::Transform& view = brain->transform();
    // After one second the cart is 6 units along the path and the bullet 40 units on its way, so
    // the camera is at 46 and looks back along -z.
    EXPECT_NEAR(glm::distance(view.position(), bullet->transform().position()), 6.0f, 1e-2f);
    EXPECT_NEAR(view.forward().z, -1.0f, 1e-3f);
    engine.runFrames(50);
    // After 110 frames the cart has done 11 of its 12 units; ten more frames bring it to the end
    // just as the bullet reaches the head.
    EXPECT_FALSE(cart->atEnd());
    engine.runFrames(10);
    EXPECT_TRUE(cart->atEnd());
    EXPECT_NEAR(bulletDistance(), 0.0f, 1e-2f);
}

TEST_F(KillCamera, CutsToTheTargetOnceAtHalfSpeed) {
    addBand(50, 100);
    addTargetCandidate("TargetPath", {0, 0, 0}, {6, 6, 6});
    fire(80.0f);
    // Kept apart because the controller's own reference moves on to the target-side path at the
    // cut.
    eng::Ref<eng::SmoothPath> bulletPath = controller->trackInstance;
    ASSERT_GT(runUntilCut(), 0);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.5f);
    EXPECT_TRUE(treeHider->activeSelf());
    EXPECT_FALSE(bulletPath); // removed at the end of the cut's frame
    ASSERT_TRUE(controller->trackInstance);
    EXPECT_EQ(controller->trackInstance->name(), "TargetPath");
    EXPECT_EQ(controller->trackInstance->transform().parent(), nullptr);
    EXPECT_EQ(controller->trackInstance->transform().position(), target.head->position());
    // A single cart controller shows that the bullet-side dolly went when the target-side one
    // came.
    EXPECT_EQ(eng::findObjectsOfType<game::CameraCartController>().size(), 1u);
    EXPECT_EQ(controller->dollyInstance->virtualCamera->lookAt.get(), target.head.get());

    // Later frames near the target only show the tree hider again.
    const eng::Ref<eng::SmoothPath> targetPath = controller->trackInstance;
    // Switched off by hand, so that finding it on again after one frame proves the controller did
    // it, while the unchanged path proves there was no second cut.
    treeHider->setActive(false);
    engine.runFrame();
    EXPECT_TRUE(treeHider->activeSelf());
    EXPECT_EQ(controller->trackInstance, targetPath);
    EXPECT_EQ(eng::findObjectsOfType<game::CameraCartController>().size(), 1u);
}

TEST_F(KillCamera, ViewReturnsAfterTheWaitInRealTime) {
    addBand(50, 100);
    addTargetCandidate("TargetPath", {0, 0, 0}, {6, 6, 6});
    fire(80.0f);
    ASSERT_GT(runUntilCut(), 0);
    // Both clocks are read at the cut because the wait runs in real time: 3 s pass on the real
    // clock and 1.5 s on the game clock at half speed.
    const float realAtCut = eng::Time::realtimeSinceStartup();
    const float gameAtCut = eng::Time::time();
    int frames = 0;
    // The frame limit keeps the test from hanging if the camera never switches off.
    while (brain->gameObject().activeSelf() && frames < 600) {
        engine.runFrame();
        ++frames;
    }
    EXPECT_NEAR(eng::Time::realtimeSinceStartup() - realAtCut, 3.0f, 1.5f / 60.0f); // to a frame
    EXPECT_NEAR(eng::Time::time() - gameAtCut, 1.5f, 1.5f / 60.0f);                 // half speed meanwhile
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_FALSE(bullet);
    EXPECT_FALSE(controller->activeBullet);
    // The target point is reset to zero along with the bullet, so nothing of this shot remains for
    // the next one.
    EXPECT_EQ(controller->targetPosition, glm::vec3(0.0f));
    EXPECT_TRUE(eng::findObjectsOfType<game::CameraCartController>().empty());
    EXPECT_TRUE(eng::findObjectsOfType<eng::SmoothPath>().empty());
    EXPECT_EQ(target.ai->health, 0); // the bullet delivered on the way
}

TEST_F(KillCamera, ABulletThatNoCameraRidesIsRemovedOnceItHasStruck) {
    fire(30.0f); // no band: no bullet-side camera
    EXPECT_EQ(controller->sequencesShown, 0);
    // The flight takes 30 / 40 = 0.75 s, well within these 240 frames, and the loop stops as soon
    // as the bullet is removed.
    for (int frame = 0; frame < 240 && bullet; ++frame) {
        engine.runFrame();
    }
    EXPECT_FALSE(bullet);
    EXPECT_EQ(target.ai->health, 0) << "delivered before it went";
}

TEST_F(KillCamera, ASecondKillShotEndsTheFirstSequenceAndLeavesNoCameraBehind) {
    addBand(50, 100);
    fire(80.0f);
    engine.runFrames(10);
    // The second shot overwrites the fixture's bullet, so the first is kept here to watch it go.
    const eng::Ref<game::Bullet> first = bullet;
    fire(80.0f);
    // What the first sequence owned is counted after a frame has ended, since removal takes effect
    // at the end of a frame.
    engine.runFrame();
    EXPECT_EQ(eng::findObjectsOfType<eng::SmoothPath>().size(), 1u);
    EXPECT_EQ(eng::findObjectsOfType<game::CameraCartController>().size(), 1u);
    EXPECT_EQ(controller->activeBullet, bullet);
    for (int frame = 0; frame < 240 && first; ++frame) {
        engine.runFrame();
    }
    EXPECT_FALSE(first) << "the first bullet goes once it has struck";
}

TEST_F(KillCamera, TwoClearCandidatesArePickedAtRandomFromTheSeededSource) {
    // The two bands overlap, and a shot at 80 units lies in both, so the choice is left to the
    // random source.
    addBand(0, 100);
    addBand(10, 100);
    // The pick for each seed, over forty kill shots: both paths come up, and a seed repeats its pick.
    std::map<std::string, int> picks;
    std::vector<std::string> bySeed;
    for (int round = 0; round < 2; ++round) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            // Seeded right before the shot, so the pick depends on the seed alone and not on draws
            // made in earlier rounds.
            eng::Device::current().random().seed(seed);
            fire(80.0f);
            ASSERT_EQ(controller->clearTracks.size(), 2u);
            ASSERT_TRUE(controller->trackInstance);
            const std::string name = controller->trackInstance->name();
            ++picks[name];
            if (round == 0) {
                bySeed.push_back(name);
            } else {
                EXPECT_EQ(name, bySeed[seed - 1]) << "seed " << seed;
            }
            // Removed at once, or the creatures of forty shots would pile up on the same spot.
            eng::destroyImmediate(target.root.get());
        }
    }
    // Each seed counts twice, once a round, so 6 of the 40 picks means that at least three of the
    // twenty seeds chose this path.
    EXPECT_GE(picks["Path0to100"], 6);
    EXPECT_GE(picks["Path10to100"], 6);
}

TEST_F(KillCamera, TargetCameraBlockedByAnExcludedLayerIsSkipped) {
    for (const bool clearOneToo : {true, false}) {
        SCOPED_TRACE(clearOneToo ? "one clear candidate" : "all blocked");
        addBand(50, 100);
        addTargetCandidate("Blocked", {0, 0, 0}, {6, 6, 6});
        if (clearOneToo) {
            addTargetCandidate("Clear", {0, 10, 0}, {2, 2, 2});
        }
        // The tree covers x from 1.5 to 2.5 beside the head. The blocked box reaches from -3 to 3
        // and meets it, while the clear box sits between 9 and 11 units up, far above the tree.
        addTree({2, 0, 80});
        // Emptied so that the messages checked below come from this round.
        log.clear();
        fire(80.0f);
        // The cut is reached even when all candidates are blocked; then there is no slow motion
        // and no target-side track, but the view still returns after the wait.
        ASSERT_GT(runUntilCut(), 0);
        EXPECT_TRUE(log.has(eng::log::Level::Info, "Tree"));
        EXPECT_TRUE(log.has(eng::log::Level::Error, "not free"));
        EXPECT_EQ(controller->clearTracks.size(), clearOneToo ? 1u : 0u);
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), clearOneToo ? 0.5f : 1.0f);
        EXPECT_EQ(static_cast<bool>(controller->trackInstance), clearOneToo);
        engine.runFor(3.1);
        EXPECT_TRUE(hud->activeSelf());
        EXPECT_FALSE(brain->gameObject().activeSelf());

        // Setups and objects are cleared away, or the second round would still find the clear
        // candidate and the first tree.
        controller->bulletTackingSetup.clear();
        controller->enemyTrackingSetup.clear();
        for (auto* go : {eng::GameObject::find("Tree"), eng::GameObject::find("Raptor")}) {
            eng::destroyImmediate(go);
        }
    }
}

TEST_F(KillCamera, BulletCameraNeedsAFreeCorridorBesideTheFlight) {
    // A wall 40 units on, 2 units to the right of the flight line; the candidate's box passes there.
    for (const auto& [layer, clear] : {std::pair{0, false}, {6, true}}) {
        SCOPED_TRACE(eng::cat("wall on layer ", layer));
        addBand(50, 100);
        auto* track =
            static_cast<game::BulletPathController*>(controller->bulletTackingSetup[0].avaliableTrack.get());
        // The box rides 2 units to the right of the flight line and covers x from 1.5 to 2.5, just
        // where the wall stands. It would be free at both the start and the target, so the wall at
        // 40 is found only by checking along the way.
        auto* box = track->gameObject().addComponent<eng::BoxCollider>(glm::vec3(1.0f), glm::vec3(2, 0, 0));
        box->setEnabled(false);
        track->boxCollider = box;
        track->mask = eng::layerBit(6);
        eng::GameObject* wall = eng::GameObject::create("Wall");
        wall->setLayer(layer);
        wall->transform().setPosition({2, 0, 40});
        wall->addComponent<eng::BoxCollider>(glm::vec3(1, 3, 1));
        fire(80.0f);
        EXPECT_EQ(static_cast<bool>(controller->activeBullet), clear);
        EXPECT_EQ(controller->clearTracks.size(), clear ? 1u : 0u);
        controller->bulletTackingSetup.clear();
        eng::destroyImmediate(wall);
    }
}

TEST_F(KillCamera, ShootLaunchesFromTheSpawnPointAndStartsTheCameraAtOnce) {
    addBand(50, 100);
    auto* shooting = eng::GameObject::create("Rifle")->addComponent<game::PlayerShootingController>();
    eng::GameObject* spawn = eng::GameObject::create("Spawn");
    spawn->transform().setPosition({0, 1, 0});
    shooting->bulletSpawnTransform = &spawn->transform();
    shooting->bulletTemplate = bulletTemplate();
    shooting->bulletTimeController = controller;
    shooting->shootingForce = 40.0f;
    shooting->minDistanceToPlayAnimation = 20.0f;
    target = makeCreature({0, 1, 80}, 10);
    eng::Transform& blood = makeBlood();

    eng::ShotHit near;
    // This point is 15 units from the spawn point, under the minimum of 20, so Shoot returns null
    // and makes no bullet at all.
    near.point = {0, 1, 15};
    near.object = &target.head->gameObject();
    EXPECT_EQ(shooting->Shoot(near, 10.0f, &blood), nullptr);
    EXPECT_EQ(eng::findObjectOfType<game::Bullet>(), nullptr);

    // The copy keeps the object that was hit and moves only the point, now 80 units away and
    // inside the band.
    eng::ShotHit hit = near;
    hit.point = target.head->position();
    game::Bullet* b = shooting->Shoot(hit, 10.0f, &blood);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform().position(), glm::vec3(0, 1, 0));
    EXPECT_EQ(b->direction, glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(b->GetBulletSpeed(), 40.0f);
    EXPECT_EQ(b->GetHitEnemyTransform(), target.head.get());
    EXPECT_EQ(b->BloodParticle.get(), &blood);
    // No frame has run since the shot, so Shoot itself must have handed the bullet and the hit
    // point to the controller.
    EXPECT_EQ(controller->activeBullet.get(), b);
    EXPECT_EQ(controller->targetPosition, hit.point);
}

} // namespace
} // namespace combat_test

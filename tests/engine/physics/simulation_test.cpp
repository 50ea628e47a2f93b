// Rigid bodies, contact hooks and the static geometry handed to the navigation builder.
#include "engine/physics/physics_world.h"
#include "physics_fixture.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using eng::GameObject;

// Counts the contact hooks its object receives and remembers the last collision.
class ContactCounter : public eng::Component {
public:
    int triggers = 0;
    int collisions = 0;
    // Names from both hooks in order of arrival. Copies of the names stay readable after the other
    // object has been destroyed.
    std::vector<std::string> others;
    eng::Collision last;
    // Makes the trigger hook destroy whatever entered, from within the event dispatch.
    bool destroyOtherOnTrigger = false;

protected:
    void onTriggerEnter(eng::Collider& other) override {
        ++triggers;
        // The name has to be read before the destruction below, which invalidates the other
        // object.
        others.push_back(other.gameObject().name());
        if (destroyOtherOnTrigger) {
            eng::destroyImmediate(&other.gameObject());
        }
    }
    void onCollisionEnter(const eng::Collision& collision) override {
        ++collisions;
        others.push_back(collision.gameObject->name());
        // Keeps a copy of the whole event, since the tests read it after the frame that raised it.
        last = collision;
    }
};

class Bodies : public PhysicsFixture {
protected:
    // A 20 × 20 m floor whose top is at y = 0.
    GameObject* makeFloor(int layer = 0) { return makeBox("floor", {0, -0.5f, 0}, {20, 1, 20}, layer); }

    // The collider comes first and the Rigidbody second, so the box turns from a static collider
    // into a dynamic body here.
    GameObject* dropBox(const std::string& name, const glm::vec3& position, int layer = 0) {
        GameObject* go = makeBox(name, position, glm::vec3(1.0f), layer);
        go->addComponent<eng::Rigidbody>(2.0f);
        return go;
    }
};

// Both objects carry a counter, so each contact can be checked from its two sides.
TEST_F(Bodies, AFallingBoxComesToRestOnTheFloorAndHitsItOnce) {
    auto* floorHooks = makeFloor()->addComponent<ContactCounter>();
    GameObject* box = dropBox("box", {0, 5, 0});
    auto* boxHooks = box->addComponent<ContactCounter>();
    auto* body = box->getComponent<eng::Rigidbody>();

    // Half a second of free fall is about 1.2 m, so the box is near y = 3.8 and still well clear
    // of the floor. It lands after about 0.96 s, which leaves some 2 s of the next run for
    // settling.
    engine.runFor(0.5);
    EXPECT_LT(box->transform().position().y, 4.0f) << "gravity pulls the box down";
    EXPECT_EQ(boxHooks->collisions, 0);
    engine.runFor(2.5);

    // At rest the centre is half the box's height above the floor's top at y = 0.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(box->transform().position().x, 0.0f, 0.05f);
    EXPECT_GT(glm::abs(glm::dot(box->transform().up(), glm::vec3(0, 1, 0))), 0.999f);
    // Either outcome counts as rest: the solver may have put the body to sleep, or it may still be
    // awake with a tiny speed.
    EXPECT_TRUE(body->isSleeping() || glm::length(body->velocity()) < 0.01f);

    // Resting on the floor for the remaining time must not raise further enter events. This one is
    // asserted because the checks below read the recorded collision.
    ASSERT_EQ(boxHooks->collisions, 1);
    EXPECT_EQ(floorHooks->collisions, 1);
    EXPECT_EQ(boxHooks->others, (std::vector<std::string>{"floor"}));
    EXPECT_EQ(floorHooks->others, (std::vector<std::string>{"box"}));
    // Seen from the box: pushed up by the floor, which rushed up at it at about sqrt(2 g 4.5) m/s.
    EXPECT_GT(boxHooks->last.normal.y, 0.99f);
    // Relative velocity is the other's minus one's own: 0 - (-9.4) gives a positive y for the box.
    EXPECT_NEAR(boxHooks->last.relativeVelocity.y, 9.4f, 0.5f);
    EXPECT_NEAR(boxHooks->last.point.y, 0.0f, 0.15f) << "within one step's fall of the floor";
    EXPECT_EQ(boxHooks->last.thisCollider, box->getComponent<eng::BoxCollider>());
    // The floor gets the same contact mirrored: its normal points down, and the Rigidbody it is
    // told about is the box's.
    EXPECT_LT(floorHooks->last.normal.y, -0.99f);
    EXPECT_EQ(floorHooks->last.rigidbody, body);
}

TEST_F(Bodies, ACompoundBodyLandsOnItsLowestColliderAndSaysSo) {
    makeFloor();
    GameObject* go = GameObject::create("snowman");
    go->transform().setPosition({0, 3, 0});
    // The box reaches from -0.5 to 0.5 around the object's origin, and the sphere sits on top of
    // it from 0.5 to 1.3. The landing therefore touches the box alone, and the body rests with its
    // origin at 0.5.
    auto* base = go->addComponent<eng::BoxCollider>(glm::vec3(1.0f));
    go->addComponent<eng::SphereCollider>(0.4f, glm::vec3(0, 0.9f, 0));
    go->addComponent<eng::Rigidbody>(5.0f);
    auto* hooks = go->addComponent<ContactCounter>();
    engine.runFor(2.0);
    EXPECT_NEAR(go->transform().position().y, 0.5f, 0.05f);
    // Two colliders on one body still make one collision event.
    ASSERT_EQ(hooks->collisions, 1);
    EXPECT_EQ(hooks->last.thisCollider, base);
    EXPECT_EQ(hooks->last.gameObject->name(), "floor");
}

TEST_F(Bodies, LayersThatDoNotCollideFallThrough) {
    // The two boxes drop 3 m either side of the middle of a floor that reaches 10 m out, so the
    // one that gets below it went through it, not past its edge.
    makeFloor(9);
    GameObject* kept = dropBox("kept", {-3, 2, 0}, 8);
    GameObject* lost = dropBox("lost", {3, 2, 0}, 10);
    // Set as (10, 9) and read as (9, 10): the setting holds for both orders. The pair 8 and 9 must
    // be left as it was.
    physics.setLayersCollide(10, 9, false);
    EXPECT_FALSE(physics.layersCollide(9, 10));
    EXPECT_TRUE(physics.layersCollide(8, 9));
    // In 1.5 s a free body falls about 11 m, so "lost" ends far below the limit, while "kept" has
    // landed after about half a second.
    engine.runFor(1.5);
    EXPECT_NEAR(kept->transform().position().y, 0.5f, 0.05f);
    EXPECT_LT(lost->transform().position().y, -2.0f);
}

TEST_F(Bodies, ForcesVelocitiesAndTeleports) {
    GameObject* go = makeBox("puck", {0, 10, 0});
    auto* body = go->addComponent<eng::Rigidbody>(2.0f);
    // Without gravity, the changes in velocity come from the calls below alone.
    body->setUseGravity(false);

    body->addForce({4, 0, 0}, eng::ForceMode::Impulse); // 4 N·s on 2 kg
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-4f);
    // This mode ignores mass: the full 1 m/s is added, where an impulse of 1 would add half of it.
    // Both modes show in the velocity before any frame runs.
    body->addForce({0, 0, 1}, eng::ForceMode::VelocityChange);
    EXPECT_NEAR(body->velocity().z, 1.0f, 1e-4f);
    engine.runFrames(10); // 0.2 s
    // 2 m/s for ten steps of 0.02 s is 0.4 m.
    EXPECT_NEAR(go->transform().position().x, 0.4f, 1e-3f);
    EXPECT_NEAR(go->transform().position().y, 10.0f, 1e-4f);

    // A force acts over one step: 100 N on 2 kg for 0.02 s adds 1 m/s.
    body->addForce({0, 100, 0});
    engine.runFrame();
    EXPECT_NEAR(body->velocity().y, 1.0f, 1e-3f);

    // Moving the transform by code teleports the body and keeps its velocity.
    go->transform().setPosition({50, 0, 0});
    engine.runFrame();
    // The body is placed at 50 first and then moves on for one step: 2 m/s × 0.02 s adds the 0.04.
    EXPECT_NEAR(go->transform().position().x, 50.04f, 1e-3f);
    EXPECT_NEAR(body->velocity().x, 2.0f, 1e-3f);

    // Kinematic bodies ignore forces and follow their transform.
    body->setIsKinematic(true);
    // Applied to a dynamic body, this would add 500 m/s.
    body->addForce({0, 1000, 0}, eng::ForceMode::Impulse);
    go->transform().setPosition({0, 0, 0});
    engine.runFrames(3);
    // Compared exactly. The simulation must not write a pose of its own over the transform,
    // neither from the impulse nor from the velocity held before the switch.
    EXPECT_EQ(go->transform().position(), glm::vec3(0.0f));
}

TEST_F(Bodies, ACompoundBodyReportsWhichOfItsCollidersWasHit) {
    GameObject* go = GameObject::create("creature");
    // The head is added before the Rigidbody and the trunk after it, so colliders have to join the
    // body in either order. The head spans y from 1.5 to 2.5, the trunk from -0.5 to 1.5.
    auto* head = go->addComponent<eng::SphereCollider>(0.5f, glm::vec3(0, 2, 0));
    auto* rb = go->addComponent<eng::Rigidbody>();
    rb->setIsKinematic(true);
    auto* trunk = go->addComponent<eng::BoxCollider>(glm::vec3(1, 2, 1), glm::vec3(0, 0.5f, 0));
    // A child without a Rigidbody of its own. Its collider still counts as part of the parent's
    // body, as attachedRigidbody shows below.
    GameObject* tail = GameObject::create("tail", &go->transform());
    tail->transform().setLocalPosition({0, 0, -2});
    auto* tailBox = tail->addComponent<eng::BoxCollider>();
    EXPECT_EQ(physics.objectCount(), 2u) << "one body for head and trunk, one follower for the tail";

    eng::RaycastHit hit;
    ASSERT_TRUE(physics.raycast({0, 2, -5}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, head);
    EXPECT_EQ(hit.rigidbody, rb);
    // At y = 0, trunk and tail are in one line. Coming from +Z the ray meets the trunk at 0.5
    // first; coming from -Z, as next, it meets the tail at -2.5 first.
    ASSERT_TRUE(physics.raycast({0, 0, 5}, {0, 0, -1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, trunk);
    ASSERT_TRUE(physics.raycast({0, 0, -5}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, tailBox);
    EXPECT_EQ(tailBox->attachedRigidbody(), rb);
    // The overlap names the collider that was touched, not the whole body it belongs to.
    EXPECT_EQ(physics.overlapBox({0, 2, 0}, glm::vec3(0.1f)), (std::vector<eng::Collider*>{head}));

    // The whole body follows its transform, the tail with it; dropping the Rigidbody leaves three statics.
    go->transform().setPosition({10, 0, 0});
    engine.runFrame();
    ASSERT_TRUE(physics.raycast({10, 2, -5}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, head);
    ASSERT_TRUE(physics.raycast({10, 0, -5}, {0, 0, 1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, tailBox);
    // Removes the component and keeps the object, so the colliders have to be registered anew, one
    // object each: head, trunk and tail.
    eng::destroy(rb);
    engine.runFrame();
    EXPECT_EQ(physics.objectCount(), 3u);
    EXPECT_EQ(tailBox->attachedRigidbody(), nullptr);
    ASSERT_TRUE(physics.raycast({10, 0, 5}, {0, 0, -1}, 20.0f, hit));
    EXPECT_EQ(hit.collider, trunk);
}

class Triggers : public PhysicsFixture {
protected:
    // A kinematic ball moved by code through a trigger zone at the origin.
    void SetUp() override {
        // The zone reaches 1 m out from the origin and has no Rigidbody. The event comes about
        // because the ball has one, even though it is kinematic.
        zone = makeBox("zone", {0, 0, 0}, glm::vec3(2.0f), 0, true)->addComponent<ContactCounter>();
        GameObject* go = GameObject::create("ball");
        ball = &go->transform();
        // Placed well outside the zone before the collider is added, so that no overlap exists at
        // the start.
        ball->setPosition({5, 0, 0});
        go->addComponent<eng::SphereCollider>(0.5f);
        go->addComponent<eng::Rigidbody>()->setIsKinematic(true);
        ballHooks = go->addComponent<ContactCounter>();
    }
    ContactCounter* zone = nullptr;
    eng::Transform* ball = nullptr;
    ContactCounter* ballHooks = nullptr;
};

TEST_F(Triggers, EnterFiresOncePerEntryOnBothSides) {
    // First makes sure that nothing fires while the two are apart.
    engine.runFrames(3);
    EXPECT_EQ(zone->triggers, 0);
    ball->setPosition({1.2f, 0, 0}); // overlapping the zone's edge (x = 1) by 0.3 m
    // Several frames in the overlap: the event belongs to the first of them, and the rest must add
    // nothing.
    engine.runFrames(5);
    EXPECT_EQ(zone->triggers, 1);
    EXPECT_EQ(ballHooks->triggers, 1);
    ball->setPosition({0.3f, 0, 0}); // deeper inside: still the same stay
    engine.runFrames(5);
    EXPECT_EQ(zone->triggers, 1);
    ball->setPosition({5, 0, 0});
    // Frames are needed outside the zone for the world to see the ball leave. Moved straight back,
    // it would still be in the same stay.
    engine.runFrames(3);
    ball->setPosition({0, 0, 0});
    engine.runFrames(3);
    EXPECT_EQ(zone->triggers, 2);
    EXPECT_EQ(ballHooks->triggers, 2);
    EXPECT_EQ(zone->others, (std::vector<std::string>{"ball", "ball"}));
    EXPECT_EQ(ballHooks->others, (std::vector<std::string>{"zone", "zone"}));
    // A pair with a trigger in it raises trigger events on both sides and no collisions.
    EXPECT_EQ(zone->collisions + ballHooks->collisions, 0);

    // Static colliders without a Rigidbody do not set triggers off.
    makeBox("crate", {0, 0, 0.5f});
    engine.runFrames(3);
    EXPECT_EQ(zone->triggers, 2);
}

// Events gathered in one step can refer to objects that an earlier hook has already destroyed.
// Dispatch has to skip those objects and still deliver the other events.
TEST_F(Triggers, AHookMayDestroyTheObjectsOfLaterEvents) {
    zone->destroyOtherOnTrigger = true;
    GameObject* second = GameObject::create("second");
    second->transform().setPosition({-5, 0, 0});
    second->addComponent<eng::CapsuleCollider>(0.3f, 1.5f);
    second->addComponent<eng::Rigidbody>()->setIsKinematic(true);
    second->addComponent<ContactCounter>();
    // Moved in without a frame between, like the ball, so that both entries are found in one step.
    second->transform().setPosition({-0.5f, 0, 0});
    ball->setPosition({0.5f, 0, 0});
    // Both enter in the same step; the zone destroys each at once, before or after its own hook ran.
    engine.runFrame();
    // The zone hears of both, although destroying the first happened while the second event was
    // still waiting.
    EXPECT_EQ(zone->triggers, 2);
    EXPECT_EQ(GameObject::find("ball"), nullptr);
    EXPECT_EQ(GameObject::find("second"), nullptr);
    // More frames must not repeat an event or touch the removed bodies. The zone is what remains
    // in the world.
    engine.runFrames(3);
    EXPECT_EQ(zone->triggers, 2);
    EXPECT_EQ(physics.objectCount(), 1u);
}

TEST_F(Triggers, ATriggerCarriedByAFallingBodyPassesThroughTheFloorOnce) {
    auto* floorHooks = makeBox("floor", {0, -0.5f, 0}, {20, 1, 20})->addComponent<ContactCounter>();
    GameObject* go = GameObject::create("probe");
    // The probe falls 8 m from the middle, over the floor but clear of the fixture's zone.
    go->transform().setPosition({8, 2, 0});
    go->addComponent<eng::SphereCollider>(0.3f)->setIsTrigger(true);
    go->addComponent<eng::Rigidbody>();
    auto* probeHooks = go->addComponent<ContactCounter>();
    engine.runFor(2.0);
    EXPECT_LT(go->transform().position().y, -5.0f) << "a body with only a trigger touches nothing";
    // The sphere needs about 0.23 s, some eleven steps, to pass through the 1 m thick floor. It
    // must be reported once, not once per step.
    EXPECT_EQ(floorHooks->triggers, 1);
    EXPECT_EQ(probeHooks->triggers, 1);
    EXPECT_EQ(floorHooks->collisions + probeHooks->collisions, 0);
}

// The engine without a physics world until the case adds one.
class PhysicsWorldInstall : public ::testing::Test, protected test_support::BareEngine<> {
protected:
    PhysicsWorldInstall() : BareEngine(0.02) {}
};

TEST_F(PhysicsWorldInstall, ComponentsEnabledBeforeTheWorldJoinIt) {
    GameObject* floor = GameObject::create("floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>(glm::vec3(20, 1, 20));
    GameObject* box = GameObject::create("box");
    box->transform().setPosition({0, 3, 0});
    box->addComponent<eng::BoxCollider>();
    box->addComponent<eng::Rigidbody>();
    engine.runFrames(10);
    // Compared exactly, since without the world nothing writes to the transform.
    EXPECT_EQ(box->transform().position().y, 3.0f) << "no world, no simulation";

    // Collider and Rigidbody were enabled while there was no world to register with. Adding the
    // world has to collect them: one object for the floor and one for the box.
    auto& physics = engine.addSystem(std::make_unique<eng::PhysicsWorld>());
    EXPECT_EQ(physics.objectCount(), 2u);
    EXPECT_TRUE(box->getComponent<eng::Rigidbody>()->inPhysicsWorld());
    engine.runFor(2.0);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);
}

class StaticGeometry : public PhysicsFixture {};

TEST_F(StaticGeometry, TrianglesOfStaticCollidersFaceOutwardsAndFloorsFaceUp) {
    GameObject* floor = makeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
    // Turned so that the triangles are right only if the object's rotation has been applied to
    // them.
    floor->transform().setEulerAngles({0, 30, 0});
    GameObject* hill = GameObject::create("hill");
    // Flat at y = 1 and 6 m wide from x = 30, far enough out for its triangles to be recognised by
    // position.
    hill->addComponent<eng::HeightfieldCollider>(4, 4, std::vector<float>(16, 1.0f), 2.0f,
                                                 glm::vec3(30, 0, 0));
    GameObject* rock = GameObject::create("rock");
    rock->transform().setPosition({0, 3, 0});
    rock->addComponent<eng::SphereCollider>(1.0f);
    GameObject* post = GameObject::create("post");
    post->transform().setPosition({5, 0, 5});
    post->addComponent<eng::CapsuleCollider>(0.5f, 3.0f, eng::CapsuleAxis::X);
    makeBox("zone", {0, 10, 0}, glm::vec3(3.0f), 0, true);       // trigger: left out
    makeBox("crate", {0, 8, 0})->addComponent<eng::Rigidbody>(); // dynamic: left out
    const glm::vec3 creature(0, 1, 8);
    makeBox("creature", creature, glm::vec3(1.0f), 19); // not on the asked layers

    eng::TriangleSoup soup;
    physics.collectStaticGeometry(eng::kAllLayers & ~eng::layerBit(19), soup);
    ASSERT_EQ(soup.indices.size() % 3, 0u);

    // The soup does not say which collider a triangle came from, so the loop sorts them by
    // position and size and counts them per shape.
    int floorTriangles = 0, floorTop = 0, hillTriangles = 0, rockTriangles = 0, postTriangles = 0;
    for (std::size_t t = 0; t < soup.triangleCount(); ++t) {
        const glm::vec3& a = soup.vertices[soup.indices[3 * t]];
        const glm::vec3& b = soup.vertices[soup.indices[3 * t + 1]];
        const glm::vec3& c = soup.vertices[soup.indices[3 * t + 2]];
        // For triangles wound counter-clockwise as seen from outside, this points outwards. Half
        // its length is the area.
        const glm::vec3 cross = glm::cross(b - a, c - a);
        const glm::vec3 normal = glm::normalize(cross);
        const glm::vec3 centroid = (a + b + c) / 3.0f;
        const float area = 0.5f * glm::length(cross);
        // The trigger and the falling crate sit above y = 7, and the highest asked shape, the
        // rock, ends at y = 4.
        ASSERT_LT(centroid.y, 6.0f) << "trigger or dynamic body geometry leaked in";
        // The creature's own triangles would have centroids about 0.55 m from its centre. The
        // floor's top is 1 m below that centre, so it passes this check.
        ASSERT_GT(glm::length(centroid - creature), 0.9f) << "a collider of another layer leaked in";
        glm::vec3 center;
        if (centroid.x > 29.0f) {
            ++hillTriangles;
            EXPECT_NEAR(centroid.y, 1.0f, 1e-4f);
            EXPECT_GT(normal.y, 0.999f);
            // An open surface has no inside, so the test against a centre at the end of the loop
            // does not apply. The other branches all set center.
            continue;
        }
        // The smallest floor triangles, on the 20 × 1 m sides, have 10 m², far more than those of
        // the rounded shapes.
        if (area > 5.0f) {
            ++floorTriangles;
            center = glm::vec3(0, -0.5f, 0);
            // Picks the top face: its centroids lie at y = 0, those of the sides and the bottom at
            // -1/3 or lower.
            if (std::fabs(centroid.y) < 1e-4f) {
                ++floorTop;
                EXPECT_GT(normal.y, 0.999f);
            }
        } else if (glm::length(centroid - rock->transform().position()) < 1.1f) {
            ++rockTriangles;
            center = rock->transform().position();
        } else {
            ++postTriangles;
            center = post->transform().position();
            // What is left must belong to the post, which reaches 1.5 m from its centre. Any stray
            // triangle would fail here.
            EXPECT_LT(glm::length(centroid - center), 2.0f);
        }
        // In a convex shape, the way from the centre to a face's centroid runs along the outward
        // normal, so the dot product is positive.
        EXPECT_GT(glm::dot(normal, centroid - center), 0.0f) << "triangle " << t << " faces inwards";
    }
    EXPECT_EQ(floorTriangles, 12);
    EXPECT_EQ(floorTop, 2);
    EXPECT_EQ(hillTriangles, 3 * 3 * 2);
    // A lower bound, since how finely round shapes are split is left to the physics world. Boxes
    // and height fields have exact counts.
    EXPECT_GT(rockTriangles, 20);
    EXPECT_GT(postTriangles, 20);

    const std::size_t before = soup.triangleCount();
    // Called with the filled soup: the earlier triangles must stay, and the creature's six faces
    // add two each.
    physics.collectStaticGeometry(eng::layerBit(19), soup);
    EXPECT_EQ(soup.triangleCount(), before + 12) << "appends, and the layer-19 box is 12 triangles";
}

} // namespace

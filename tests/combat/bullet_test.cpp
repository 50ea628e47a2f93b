#include "combat/bullet.h"
#include "combat_fixture.h"
#include "engine/physics/rigidbody.h"

#include <cmath>

namespace combat_test {
namespace {

class BulletFlight : public CombatFixture {
protected:
    explicit BulletFlight(double frameStep = 1.0 / 60.0) : CombatFixture(frameStep) {}
    // A bullet made at `from`, launched at the creature's head placed at `to`; the creature is frozen
    // as a kill shot leaves it.
    game::Bullet* launch(const glm::vec3& from, const glm::vec3& to, float speed, float damage) {
        creature = makeCreature(to, 100);
        game::freezeCreature(*creature.root);
        blood = &makeBlood();
        eng::GameObject* made = bulletTemplate().instantiate(from);
        auto* bullet = made->getComponent<game::Bullet>();
        bullet->Launch(speed, creature.head.get(), to, damage, blood.get());
        return bullet;
    }
    // Frames run until the creature took its first damage (limit: -1).
    int framesUntilDelivered(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            engine.runFrame();
            if (creature.counter->damages > 0) {
                return frame;
            }
        }
        return -1;
    }

    Creature creature;
    eng::Ref<eng::Transform> blood;
};

TEST_F(BulletFlight, DeliversOnceAndReleasesTheFrozenCreature) {
    // Slow enough to stay within the arrival window for many frames.
    game::Bullet* bullet = launch({0, 0, 0}, {0, 0, 0.3f}, 0.05f, 30.0f);
    EXPECT_FALSE(creature.ai->enabled());
    engine.runFrames(30);
    EXPECT_EQ(creature.counter->damages, 1);
    EXPECT_EQ(creature.ai->health, 70);
    EXPECT_TRUE(bullet->isEnemyShot);
    EXPECT_EQ(logged("Before Code"), 1);
    EXPECT_EQ(logged("after Code"), 1);
    EXPECT_TRUE(creature.ai->enabled());
    EXPECT_TRUE(creature.ai->aiEnabled());
    EXPECT_TRUE(creature.root->getComponent<eng::Animator>()->enabled());
    EXPECT_FALSE(bullet->visualTransform->gameObject().activeSelf());
    EXPECT_TRUE(bullet->gameObject().activeSelf()); // the kill camera removes it, not the bullet
    EXPECT_EQ(blood->position(), creature.head->position());
    EXPECT_TRUE(blood->getComponent<eng::ParticleEffect>()->isPlaying());
}

struct ArrivalCase {
    const char* name;
    double frameStep;
    glm::vec3 hitPoint; // the bullet starts at the origin
    float speed;
    float damage;
    int deliveredAtFrame; // first frame with the damage applied
    int healthAfter;
    float timeScale = 1.0f; // the kill camera's slow motion flies the bullet in scaled time
};

void PrintTo(const ArrivalCase& c, std::ostream* out) {
    *out << c.name;
}

class BulletArrival : public BulletFlight, public ::testing::WithParamInterface<ArrivalCase> {
protected:
    BulletArrival() : BulletFlight(GetParam().frameStep) {}
};

TEST_P(BulletArrival, DeliversWhenItReachesTheHitPoint) {
    const ArrivalCase& c = GetParam();
    eng::Time::setTimeScale(c.timeScale);
    launch({0, 0, 0}, c.hitPoint, c.speed, c.damage);
    EXPECT_EQ(framesUntilDelivered(1000), c.deliveredAtFrame);
    engine.runFrames(10);
    EXPECT_EQ(creature.counter->damages, 1);
    EXPECT_EQ(creature.ai->health, c.healthAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BulletArrival,
    ::testing::Values(
        // 100 units at 50 per second, 120 frames a second: within 0.5 units at 1.992 s.
        ArrivalCase{"HundredUnitsAtFifty", 1.0 / 120.0, {0, 0, 100}, 50.0f, 10.0f, 239, 90},
        // The kill camera's half-speed slow motion: twice the frames, 99.5 units at 25 per real second.
        ArrivalCase{"SlowMotionTakesTwiceAsLong", 1.0 / 120.0, {0, 0, 100}, 50.0f, 10.0f, 478, 90, 0.5f},
        ArrivalCase{"DamageTruncated", 1.0 / 60.0, {0, 0, 1}, 60.0f, 29.7f, 1, 71},
        ArrivalCase{"ZeroDirectionDeliversAtOnce", 1.0 / 60.0, {0, 0, 0}, 50.0f, 10.0f, 1, 90},
        // 50 units a frame jump over the 0.5-unit window (z = 50, 100, 150 around 125): caught passing.
        ArrivalCase{"FastBulletCaughtPassing", 1.0 / 60.0, {0, 0, 125}, 3000.0f, 10.0f, 3, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BulletFlight, ShedsCapAfterOneSecondAndShellAfterTwo) {
    game::Bullet* bullet = launch({0, 0, 0}, {0, 0, 500}, 10.0f, 10.0f);
    for (eng::Transform* part : {bullet->Cap.get(), bullet->Shell.get()}) {
        part->gameObject().addComponent<eng::Rigidbody>()->setUseGravity(false);
    }
    engine.runFrames(59);
    EXPECT_EQ(bullet->Cap->parent(), bullet->visualTransform.get());
    engine.runFrames(2);
    EXPECT_EQ(bullet->Cap->parent(), &bullet->transform());
    EXPECT_TRUE(bullet->Cap->getComponent<eng::Rigidbody>()->useGravity());
    EXPECT_EQ(bullet->Shell->parent(), bullet->visualTransform.get());
    engine.runFrames(62);
    EXPECT_EQ(bullet->Shell->parent(), &bullet->transform());
    EXPECT_TRUE(bullet->Shell->getComponent<eng::Rigidbody>()->useGravity());
}

class BulletAtThirtyFrames : public BulletFlight {
protected:
    BulletAtThirtyFrames() : BulletFlight(1.0 / 30.0) {}
};

TEST_F(BulletAtThirtyFrames, BodySpinsFortyDegreesPerFrame) {
    game::Bullet* bullet = launch({0, 0, 0}, {0, 0, 500}, 10.0f, 10.0f);
    engine.runFrame();
    const glm::vec3 up = bullet->visualTransform->up();
    EXPECT_NEAR(std::acos(glm::clamp(up.y, -1.0f, 1.0f)), glm::radians(40.0f), 1e-3f);
}

} // namespace
} // namespace combat_test

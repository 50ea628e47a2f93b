// No self-driven creature notices or bites the player while the hunt is off.
#include "creatures/animal_ai.h"
#include "creatures/dino_ai.h"
#include "creatures/ptera_ai.h"

#include "creature_fixture.h"
#include "platform/hunt_gate.h"

#include <gtest/gtest.h>

namespace {

using creaturetest::CreatureWorld;

// KingKongAI is left out of the list, since its attack does not bite by itself.
template <class T>
class HuntGateHold : public ::testing::Test {};
using Hunters = ::testing::Types<game::DinoAI, game::AnimalAI, game::PteraAi>;
TYPED_TEST_SUITE(HuntGateHold, Hunters);

// At 4 units the player is inside both ranges, so the hold alone prevents a bite for 300 frames,
// long enough for two. After the release 110 frames bring exactly one, at the 102nd. Had the
// counter run on during the hold, bites would fall 6 and 108 frames after the release and leave 90
// instead of 95.
TYPED_TEST(HuntGateHold, NothingIsNoticedOrBittenUntilTheHuntIsOn) {
    constexpr bool walks = !std::is_same_v<TypeParam, game::PteraAi>;
    CreatureWorld world;
    const eng::Component* sweep = eng::GameObject::create("OpeningSweep")->addComponent<eng::Component>();
    eng::HuntGate::hold(*sweep);
    TypeParam* creature = world.spawn<TypeParam>({0.0f, 0.0f, 4.0f}, nullptr, walks);
    creature->LookDistance = 50.0f;
    creature->Attack_Distance = 10.0f;
    creature->Health = 50.0f;
    world.run(300);
    EXPECT_EQ(creature->timesNoticed(), 0);
    EXPECT_FALSE(creature->followingPlayer);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 100.0f);
    EXPECT_FLOAT_EQ(creature->time, 0.0f) << "the attack counter waits too";

    // The gate is released with the same component that held it.
    eng::HuntGate::release(*sweep);
    world.run(110);
    EXPECT_EQ(creature->timesNoticed(), 1);
    EXPECT_FLOAT_EQ(world.player->hitPoints, 95.0f);
}

} // namespace

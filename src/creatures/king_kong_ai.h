// KingKongAI: the self-driven behaviour of the giant ape.
//
// The animal's behaviour (animal_ai.h), fields and defaults included, with two differences: in range
// the ape shows its attack and faces the player but its own step never hurts anyone (no attack counter;
// only scene data that calls Damage can), and its death also switches off its three state objects
// before the reward. `time` is kept for the designers and never used. Main thread only.
#pragma once

#include "creatures/animal_ai.h"

namespace game {

class KingKongAI : public AnimalAI {
protected:
    void attackFrame() override {} // the swipe is for show
    void beforeDeathReward() override;
};

} // namespace game

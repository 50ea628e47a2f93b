// Damage_Death_Manager: the mission's side of a hunted creature. It sits on the creature's root object
// next to the creature-AI component, which calls OnDamage when the creature is hurt and OnDeath when it
// dies.
//
// On damage, in the drone and safari modes the creature's reaction is cleared while its lost health is
// kept; in the animal and dinosaur modes the creature turns on the player. On death the skull effect
// plays where the creature fell, the creature and everything under it move to layer 2 (skipped by ray
// casts) and the creature's object is destroyed 4 s later. Every frame it re-activates the first child
// of the creature's last child (the floating marker the model keeps there) if something hid it.
// The mode and the player come from GameManager::instance; without a manager only the death's own
// steps run. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "platform/creature_ai.h"

namespace game {

class Damage_Death_Manager : public eng::Component, public eng::CreatureEvents {
public:
    // Health remembered across an AI reset.
    int old_Health = 0;

    void OnDamage() override;
    void OnDeath() override;

    static constexpr float kRemoveDelay = 4.0f;

protected:
    void update() override;
};

} // namespace game

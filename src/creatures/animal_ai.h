// AnimalAI: the self-driven behaviour of a walking animal.
//
// The dinosaur's behaviour (dino_ai.h) with four changes: an animal with isAttackingAnimal false
// ignores the player and only wanders; its bite takes forceOF_Attack hit points; it is in biting range
// when the rest of its navmesh path (not the straight line) is at most Attack_Distance, so an animal
// across a river keeps walking round to the bridge (without a path to measure, the straight line
// counts); and its agent keeps running while it bites. A wander
// pick sets only "Walk" (the other parameters keep their values). At death it hides its label but leaves
// its state objects as they were. The attack counter's frames go to the log at debug level.
//
// While the hunt is off (platform/hunt_gate.h) it notices nothing and does not bite: a chase stands
// idle where it is, wandering goes on. Main thread only.
#pragma once

#include "creatures/creature_behaviour.h"

namespace eng {
class Text3D;
}

namespace game {

class AnimalAI : public CreatureBehaviour {
public:
    eng::Ref<eng::NavMeshAgent> agent; // run-time
    eng::Ref<eng::GameObject> Player;
    float LookDistance = 0.0f;
    float Health = 0.0f;
    float forceOF_Attack = 5.0f;  // hit points per bite
    float Attack_Distance = 0.0f; // along the navmesh path
    std::vector<eng::Ref<eng::GameObject>> WayPoint;
    bool isAttackingAnimal = true; // false: never notices, chases or bites
    float disToPlayer = 0.0f;
    eng::Ref<eng::Animator> anim; // run-time
    float timeToMove = 0.0f;
    bool followingPlayer = false;
    bool CoinsSet = false;
    eng::Ref<eng::Text3D> Distance;
    eng::Ref<eng::GameObject> footStep;
    eng::Ref<eng::GameObject> Attack;
    eng::Ref<eng::GameObject> idle;
    bool attacking = false;
    float time = 0.0f;

    // Hurts the player body on Player by forceOF_Attack. Called by the attack counter.
    void Damage();

    void receiveShot(const eng::ShotHit& hit) override;

protected:
    void start() override;
    void update() override;
    // One frame in biting range, after the attacking look is shown: runs the attack counter.
    virtual void attackFrame();
    // The death branch's step before the reward; the animal leaves its state objects as they were.
    virtual void beforeDeathReward() {}

private:
    void enter(CreatureLook look);
    void die();
};

} // namespace game

// DinoAI: the self-driven behaviour of a walking dinosaur.
//
// It wanders between its waypoints (a new pick every 15 s of game time), notices the player closer than
// LookDistance (straight line), chases over the navmesh, and within Attack_Distance stops and bites: a
// frame counter lands 5 hit points on the player every 102 attacking frames (with a vibration while
// "Vibration" is 1). The floating distance label over it shows the player's distance. Once Health is 0
// or less it stops, shows its death, hides its label and state objects, pays 100 coins once (hiding its
// first child) and is removed 5 s later.
//
// While the hunt is off (platform/hunt_gate.h) it notices nothing and does not bite: a chase stands
// idle where it is, wandering goes on.
//
// The NavMeshAgent and the Animator are found on the same object when it is first active; Player is the
// first-person player found in the scene when left empty. An empty WayPoint list is a scene error,
// logged once: the dinosaur then idles where it is. Main thread only.
#pragma once

#include "creatures/creature_behaviour.h"

namespace eng {
class Text3D;
}

namespace game {

class DinoAI : public CreatureBehaviour {
public:
    static constexpr float kBite = 5.0f; // hit points per bite

    eng::Ref<eng::NavMeshAgent> agent; // run-time
    eng::Ref<eng::GameObject> Player;
    float LookDistance = 0.0f; // units
    float Health = 0.0f;       // alive while above 0
    float Attack_Distance = 0.0f;
    std::vector<eng::Ref<eng::GameObject>> WayPoint;
    float disToPlayer = 0.0f;     // run-time: straight line, every frame
    eng::Ref<eng::Animator> anim; // run-time
    float timeToMove = 0.0f;      // run-time: wander timer, seconds
    float dis_WayPoint = 0.0f;    // designer value; nothing reads it
    bool followingPlayer = false;
    bool CoinsSet = false;
    eng::Ref<eng::GameObject> footStep; // active only while walking
    eng::Ref<eng::GameObject> Attack;   // active only while attacking
    eng::Ref<eng::GameObject> idle;     // active only while idle
    bool attacking = false;
    eng::Ref<eng::Text3D> Distance;
    float time = 0.0f; // run-time: attack frame counter

    // Hurts the first-person player found in the scene by kBite. Called by the attack counter.
    void Damage();

    // A rifle hit lowers Health by the shot's damage.
    void receiveShot(const eng::ShotHit& hit) override;

protected:
    void start() override;
    void update() override;

private:
    void engage(eng::GameObject& player);
    void standBy();
    void enter(CreatureLook look);
    void die();
};

} // namespace game

// PteraAi: the self-driven behaviour of a flying reptile.
//
// It has no navigation agent: every frame it moves a fixed fraction of the remaining way toward its
// current destination (0.05 % while wandering, 0.7 % while chasing the player), so it glides in fast
// from afar and slows as it closes, and turns to face where it flies. It picks a new random waypoint
// every 2 s of game time while the player is beyond LookDistance; closer, the player becomes its
// destination. Within Attack_Distance it hovers and bites: 5 hit points every 102 attacking frames (the
// dinosaur's counter), with "Attack" on from then until death. When its trigger first touches an
// object named "DINOISLAND" it sets "onGround" (for good). The distance label is the dinosaurs' one.
//
// At death (Health 0 or less) it shows "isDead", removes its first audio source once, hides its label,
// pays 100 coins once and is removed 5 s later; it falls under gravity: a rigid body is added if it has
// none, and a kinematic one (which a flier carries so that its trigger meets static ground) is let go.
// While the hunt is off (platform/hunt_gate.h) it notices nothing and does not bite: a chase hangs in
// the air where it is, wandering flight goes on. Main thread only.
#pragma once

#include "creatures/creature_behaviour.h"

namespace eng {
class Collider;
class Text3D;
class Transform;
} // namespace eng

namespace game {

class PteraAi : public CreatureBehaviour {
public:
    static constexpr float kBite = 5.0f;
    static constexpr float kWanderFraction = 0.0005f; // of the remaining way, per frame
    static constexpr float kChaseFraction = 0.007f;
    static constexpr const char* kIslandName = "DINOISLAND";

    eng::Ref<eng::GameObject> Player;
    float LookDistance = 0.0f;
    float Health = 0.0f;
    float Attack_Distance = 0.0f;
    std::vector<eng::Ref<eng::GameObject>> WayPoint;
    float disToPlayer = 0.0f;
    eng::Ref<eng::Animator> anim; // run-time
    float timeToMove = 0.0f;
    float dis_WayPoint = 0.0f; // designer value; nothing reads it
    bool followingPlayer = false;
    eng::Ref<eng::Transform> currentDestination; // where it flies
    bool CoinsSet = false;
    eng::Ref<eng::Text3D> Distance;
    float time = 0.0f; // attack frame counter

    // Hurts the player body on Player by kBite. Called by the attack counter.
    void Damage();

    void receiveShot(const eng::ShotHit& hit) override;

protected:
    void start() override;
    void update() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    void pickDestination();
    void die();

    bool m_audioRemoved = false;
};

} // namespace game

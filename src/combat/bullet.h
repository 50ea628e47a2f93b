// Bullet: the visible bullet that replays a kill shot. It is made from a template at the rifle's
// bullet spawn point, flies in a straight line at constant speed toward the hit point the shot's ray
// found, spins its body, sheds its cap and shell on the way, and on arrival hands the shot's damage to
// the frozen creature (switching its animation and AI back on), plays the blood effect at the wound and
// hides its body. It never tests collisions: only its distance to the recorded hit point.
//
// Arrival: the bullet is within 0.5 units of the hit point, or it has reached or passed the hit point
// along its flight direction during the frame. The second clause is ours: a fast bullet (a step per
// frame over one unit) could otherwise jump over the 0.5-unit window and never deliver. The hit is
// delivered at most once. The bullet never removes itself; the kill camera removes it at the end of its
// sequence. BulletRotation spins decorative bullet models. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

namespace game {

class Bullet : public eng::Component {
public:
    static constexpr float kArrivalRadius = 0.5f;
    static constexpr float kSpinDegreesPerSecond = 1200.0f;
    static constexpr float kShedDelay = 1.0f; // seconds of scaled time: creation to cap, cap to shell

    // Parts of the bullet object (designer slots).
    eng::Ref<eng::Transform> visualTransform; // spins in flight, hidden on arrival
    eng::Ref<eng::Transform> Cap;             // with a Rigidbody; shed 1 s after creation
    eng::Ref<eng::Transform> Shell;           // with a Rigidbody; shed 1 s after the cap

    // Set by Launch.
    eng::Ref<eng::Transform> hitTransform; // the collider object the shot's ray hit
    bool isEnemyShot = false;              // true once the damage has been delivered
    float shootingForce = 0.0f;            // units per second
    glm::vec3 direction{0.0f};             // unit flight direction, or zero
    glm::vec3 hitPoint{0.0f};              // world space
    float damageAmt = 0.0f;
    eng::Ref<eng::Transform> BloodParticle; // hit-effect object with a ParticleEffect, not owned

    // Arms a freshly created bullet. A hit point closer than 0.00001 to the bullet gives a zero
    // direction: the bullet stays where it is (and delivers on its first frame).
    void Launch(float speed, eng::Transform* hitObject, const glm::vec3& point, float dmg,
                eng::Transform* Blood);
    float GetBulletSpeed() const { return shootingForce; }
    // True once the bullet has delivered its damage or flown past its hit point: it has nothing left
    // to do but be seen.
    bool doneFlying() const { return isEnemyShot || arrived(); }
    eng::Transform* GetHitEnemyTransform() const { return hitTransform.get(); }

    // Timed steps (scheduled by the bullet itself).
    void ejectCap();
    void ejectShell();

protected:
    void awake() override;
    void update() override;

private:
    bool arrived() const;
    void deliver();
};

// Turns its object by `speed` degrees per frame about each chosen local axis (x, then y, then z).
class BulletRotation : public eng::Component {
public:
    bool x = false, y = false, z = false;
    float speed = 0.0f; // degrees per frame

protected:
    void update() override;
};

// The freeze of a kill shot and its release on arrival: the creature's root object loses (or gets
// back) its Animator and its CreatureAI (component and AI flag); freezing also stops its NavMeshAgent.
void freezeCreature(eng::GameObject& root);
void releaseCreature(eng::GameObject& root);

} // namespace game

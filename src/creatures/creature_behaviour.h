// What the self-driven creature behaviours share: the four looks a creature shows, the wander timer,
// the frame-counted attack, hurting the player, the death reward, the waypoint pick and the delayed
// removal.
//
// DinoAI, AnimalAI, KingKongAI and PteraAi each keep their own designer fields and run their own frame
// step; they call these helpers for the steps they have in common, so that a rule such as "a bite lands
// every 102 attacking frames" or "a death pays 100 coins once" is written in one place.
//
// A look writes the animation parameters "Walk", "Attack", "Idle" and "isDead" (exactly one of them
// true) and shows the state object of the look ("footStep" walking, "Attack" attacking, "idle" idle;
// none when dead), hiding the other two. Unset animators and state objects are skipped.
//
// CreatureBehaviour is the base of the four components. It is also what a rifle shot hurts on a
// self-driven creature (the shooter kit's ShotReceiver): each behaviour lowers its own Health. It keeps
// counters of what the creature did (times it noticed the player, bites that took hit points, and those)
// for the run summary and tests. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/shooter_kit.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace eng {
class Animator;
class FirstPersonPlayer;
class GameObject;
class NavMeshAgent;
} // namespace eng

namespace game {

enum class CreatureLook { Walking, Attacking, Idle, Dead };

// The animation parameters of the self-driven creatures.
inline constexpr std::string_view kWalkParameter = "Walk";
inline constexpr std::string_view kAttackParameter = "Attack";
inline constexpr std::string_view kIdleParameter = "Idle";
inline constexpr std::string_view kDeadParameter = "isDead";
inline constexpr std::string_view kOnGroundParameter = "onGround"; // the flying reptile's landing

// Seconds between wander picks: walkers 15, the flying reptile 2.
inline constexpr float kWalkerWanderSeconds = 15.0f;
inline constexpr float kFlierWanderSeconds = 2.0f;
// The wander timer is zeroed once it is above this, whatever the creature's pick interval.
inline constexpr float kWanderTimerWrap = 15.0f;
// The attack counter counts frames up to this before a bite lands.
inline constexpr float kAttackFrames = 100.0f;
// Coins paid once when a self-driven creature dies, and the scaled seconds until it is removed.
inline constexpr int kCreatureDeathReward = 100;
inline constexpr float kCreatureRemoveDelay = 5.0f;

// The four animation parameters of the look.
void setLookParameters(eng::Animator* anim, CreatureLook look);
// The look's state object active, the other two inactive (all three inactive when dead).
void showLookObjects(eng::GameObject* footStep, eng::GameObject* attack, eng::GameObject* idle,
                     CreatureLook look);
// Deactivates every set one of the three.
void hideLookObjects(eng::GameObject* footStep, eng::GameObject* attack, eng::GameObject* idle);

// The wander timer's step at the start of a frame: zeroed if it is above kWanderTimerWrap, then the
// scaled frame time added.
void advanceWanderTimer(float& timeToMove);

// One attacking frame of the frame-counted attack: below or at kAttackFrames the counter goes up by one
// and nothing lands; above it the counter goes back to 0 and the result is true (a bite lands). From 0,
// the first bite lands on the 102nd attacking frame and then every 102 frames.
bool countAttackFrame(float& time);

// The object of the first FirstPersonPlayer found in the scene, or null.
eng::GameObject* findPlayerObject();

// Adds kCreatureDeathReward to "Coins" and sets CoinsSet, unless CoinsSet is already true. Returns
// whether it paid.
bool payDeathReward(bool& CoinsSet);

class CreatureBehaviour : public eng::Component, public eng::ShotReceiver {
public:
    int timesNoticed() const { return m_timesNoticed; }
    int bitesLanded() const { return m_bitesLanded; }
    float damageDealt() const { return m_damageDealt; }
    // The creature has died: its removal is under way.
    bool dead() const { return m_removalScheduled; }

protected:
    // The start the behaviours share: the animator found on the object, and the player found by its tag
    // when the scene left Player unset.
    void findAnimatorAndPlayer(eng::Ref<eng::Animator>& anim, eng::Ref<eng::GameObject>& Player);
    // The start of the walking hunters (dinosaurs and animals): the death reward not paid yet, the agent
    // found and held still, then the animator and the player as above.
    void startWalker(bool& CoinsSet, eng::Ref<eng::NavMeshAgent>& agent, eng::Ref<eng::Animator>& anim,
                     eng::Ref<eng::GameObject>& Player);
    // Hurts the player's body by amount (no attacker, not a melee attack) and vibrates the device once
    // while "Vibration" (default 1) is 1. A null body does nothing.
    void hurtPlayer(eng::FirstPersonPlayer* body, float amount);
    // hurtPlayer on the body that Player carries (nothing when Player is unset or carries none).
    void hurtPlayerOn(const eng::Ref<eng::GameObject>& Player, float amount);
    // A rifle hit: Health lowered by the shot's damage, then reactToShot.
    void takeShot(float& Health, const eng::ShotHit& hit);
    // Counts a notice when the creature was not following the player yet.
    void noteNoticed(bool wasFollowing);
    // A waypoint chosen uniformly at random; null for an empty list (or an unset entry). An empty list is
    // a scene error, logged once per creature; the caller then idles.
    eng::GameObject* pickWaypoint(const std::vector<eng::Ref<eng::GameObject>>& waypoints);
    // A scene with no player is a scene error, logged once per creature. Returns the player or null.
    eng::GameObject* requirePlayer(eng::Ref<eng::GameObject>& Player);
    // The head of every behaviour's frame: the player (requirePlayer), or null when the frame has nothing
    // more to do — no player, or a creature whose Health is gone, for which dieNow() runs instead.
    template <class Die>
    eng::GameObject* playerThisFrame(eng::Ref<eng::GameObject>& Player, float Health, Die dieNow) {
        eng::GameObject* player = requirePlayer(Player);
        if (Health <= 0.0f) {
            dieNow();
            return nullptr;
        }
        return player;
    }
    // Destroys the creature's object kCreatureRemoveDelay scaled seconds after the first call.
    void scheduleRemoval();
    // Turns the creature about the vertical axis toward a point, so it stays upright on any slope.
    void faceUpright(const glm::vec3& point);
    // Stops and resumes the agent; a null agent does nothing.
    static void stopAgent(eng::NavMeshAgent* agent);
    static void resumeAgent(eng::NavMeshAgent* agent);
    // Deactivates the creature's first child object, if it has one (hidden when the reward is paid).
    void hideFirstChild();
    // What a rifle hit does besides lowering Health (wasAlive and alive: before and after it): a yelp
    // while the creature lives; the killing shot, on a creature with a hit reaction (EnemyController),
    // drops its ragdoll with the push on the bone nearest the hit point.
    void reactToShot(const eng::ShotHit& hit, bool wasAlive, bool alive);
    // The last cry (the CreatureSounds on its object, if any), once; it also silences the three sound
    // objects for good (their active state is left to the behaviour).
    void cryDeath();

private:
    int m_timesNoticed = 0;
    int m_bitesLanded = 0;
    float m_damageDealt = 0.0f;
    bool m_removalScheduled = false;
    bool m_waypointErrorLogged = false;
    bool m_playerErrorLogged = false;
    bool m_deathCried = false;
};

} // namespace game

// Creature AI: the component on every hunted creature's root object, and the creature kinds.
//
// CreatureAI keeps an integer health and an AI enable flag, takes damage, and runs the creature over
// the navmesh with the NavMeshAgent on its object: it wanders between waypoints (or around where it
// started), notices the player (the FirstPersonPlayer found in the scene, or the combat target the
// game sets) within its sight range, chases and attacks in range at its attack interval — each attack
// is FirstPersonPlayer::applyDamage, plus a device vibration while the saved-progress entry
// "Vibration" (default 1) is 1 — flinches (a short stop) when hit, and at 0 health plays its death:
// the Animator's "isDead" pose, the agent stopped and its path dropped. Passive kinds run away instead
// of attacking, from the player in sight and from whoever hurt them. A hit from the player provokes
// an aggressive creature: it chases from beyond its sight range and gives up only past 2.5 sight
// ranges; a combat target is chased from any distance until cleared. The Animator on the same object,
// if any, gets "Walk", "Attack", "Idle", "isDead" and "Speed".
//
// Every damage call that lands calls OnDamage of each component on the creature's object that
// implements CreatureEvents; the lethal one then calls OnDeath once. Moving the dead creature's
// colliders out of the rays' way (layer 2) is the game's business, not this package's. With the AI
// flag off (or the component disabled), and while the hunt is off (platform/hunt_gate.h), the creature
// stands still and neither notices nor attacks; its health still counts and damage still lands. Kinds and
// their numbers come from data/creatures.json. Main thread only.
#pragma once

#include "engine/audio/sound_bank.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "platform/shooter_kit.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Animator;
class GameObject;
class NavMeshAgent;
class Text3D;
class Transform;

enum class AttackerKind { Player, Creature, Environment };

// The body plan the model builder gives a kind.
enum class CreatureShape { Biped, Quadruped };

struct CreatureKind {
    std::string name;       // "TRex", "Raptor", "Deer", ...
    bool aggressive = true; // false: flees from the player
    CreatureShape shape = CreatureShape::Quadruped;
    int health = 100;
    float walkSpeed = 2.0f;      // metres per second while wandering
    float runSpeed = 6.0f;       // while chasing or fleeing
    float sightRange = 40.0f;    // metres within which the player is noticed
    float attackRange = 3.0f;    // metres within which it attacks
    float attackDamage = 5.0f;   // hit points per attack
    float attackInterval = 1.5f; // seconds between attacks
    float size = 1.0f;           // scale of the model and colliders (1 = about a horse)
    glm::vec3 colour{0.45f, 0.5f, 0.3f};
};

// Reads data/creatures.json: {"creatures": [{"name", "aggressive", "shape" ("biped"/"quadruped"),
// "health", "walkSpeed", "runSpeed", "sightRange", "attackRange", "attackDamage", "attackInterval",
// "size", "colour" [r, g, b]}, ...]}, every key required, names unique. On failure returns nothing and
// sets a message naming the file, the kind and the key (`data/creatures.json: creature 3 (Raptor):
// "health" must be a positive integer`). At most kMaxCreatureKinds kinds.
inline constexpr std::size_t kMaxCreatureKinds = 64;
std::optional<std::vector<CreatureKind>> loadCreatureKinds(const std::string& path, std::string& error);
std::optional<std::vector<CreatureKind>> parseCreatureKinds(const std::string& text,
                                                            const std::string& fileName, std::string& error);
// The kind of that name in a list, or null.
const CreatureKind* findCreatureKind(const std::vector<CreatureKind>& kinds, const std::string& name);

// The creature's side of the game: implemented by the game's per-creature components.
class CreatureEvents {
public:
    virtual ~CreatureEvents() = default;
    virtual void OnDamage() = 0;
    virtual void OnDeath() = 0;
};

// How a kind sounds: the voice it calls with, the weight of its feet, and the pitch that fits its
// size (a small one of a family sounds higher). Known kinds by name, others by shape, size and temper.
struct CreatureVoice {
    VoiceFamily family = VoiceFamily::Deer;
    StepWeight steps = StepWeight::Medium;
    float pitch = 1.0f;
    float strideMetres = 1.3f; // ground covered per footstep
};
CreatureVoice creatureVoiceFor(const CreatureKind& kind);

// The sound objects of a creature, children of its root, each sounding only while active: footsteps
// (a FootstepSounds stepping by distance walked), the cries of its attacks (a SoundRepeater of the
// family's attack at the kind's attack interval) and its calls now and then (every 6-14 s).
struct CreatureSoundObjects {
    Ref<GameObject> footStep;
    Ref<GameObject> Attack;
    Ref<GameObject> idle;
};

// CreatureSounds: a creature's voice. It cries when hurt and at death (the CreatureAI's OnDamage and
// OnDeath reach it; behaviours of their own call hurt() and die()), and, when `followCreatureAI` is
// set, switches its sound objects by the CreatureAI's state on the same object: footsteps while alive,
// attack cries while attacking, calls otherwise. Behaviours that switch the objects themselves leave
// it unset. After death the three objects are silenced (their sound components disabled) but their
// active state is left to the behaviour.
class CreatureSounds : public Component, public CreatureEvents {
public:
    CreatureVoice voice;
    CreatureSoundObjects objects;
    bool followCreatureAI = false;

    // A short yelp at the creature's position (at most one every 0.3 s).
    void hurt();
    // The last cry; silences the sound objects for good. Later calls do nothing.
    void die();

    void OnDamage() override { hurt(); }
    void OnDeath() override { die(); }

protected:
    void update() override;

private:
    float m_lastHurt = -1.0f;
    bool m_dead = false;
};

// Builds the three sound objects under `creature` (all inactive) and adds a CreatureSounds to it.
// `followCreatureAI`: see CreatureSounds. Call while building the scene; returns the component.
CreatureSounds* addCreatureSounds(GameObject& creature, const CreatureKind& kind, bool followCreatureAI);

enum class CreatureState { Wander, Chase, Attack, Flee, Flinch, Dead };

class CreatureAI : public Component, public ShotReceiver {
public:
    CreatureKind kind;
    int health = 100;                 // current health; dead at 0 or less
    std::vector<glm::vec3> waypoints; // wander targets; empty: points within wanderRadius of home
    float wanderRadius = 20.0f;
    float flinchSeconds = 0.4f;
    float fleeDistance = 25.0f; // metres a fleeing creature runs per leg

    // Takes the kind's numbers (health and speeds); call before or after adding, not while dead.
    void setKind(const CreatureKind& newKind);
    int maxHealth() const { return kind.health; }

    // The AI's own enable flag (distinct from the component's): off freezes its behaviour.
    bool aiEnabled() const { return m_aiEnabled; }
    void setAiEnabled(bool on);

    // Lowers health by amount (negative counts as 0; never below 0), flinches (a critical hit for
    // longer), turns on the player when attackerKind is Player, calls OnDamage; at 0 health dies
    // (OnDeath, once). A dead creature ignores damage. attacker may be null. A creature with a ragdoll
    // (creature_ragdoll.h) falls as one at death, the bone nearest the last hit point pushed by an
    // impulse of ragdollForce along the hit's direction (from the attacker when no hit was noted).
    void damage(int amount, AttackerKind attackerKind, Transform* attacker, float ragdollForce,
                bool critical);
    // Notes where the next damage lands and which way the shot travels (any length; zero: no push).
    // Shots call this just before damage().
    void noteHit(const glm::vec3& point, const glm::vec3& direction);
    // Clears the behaviour state (target, attack timer, flinch, death) and restores full health; the
    // Animator's pose goes back to rest.
    void reset();
    // Makes this object the creature's target: it turns on it and chases it (passive kinds flee from
    // it). Null clears it (back to the player found in the scene).
    void setCombatTarget(GameObject* target);
    GameObject* combatTarget() const;
    bool isDead() const { return m_dead; }
    CreatureState state() const { return m_state; }
    int attacksMade() const { return m_attacks; }

    // ShotReceiver: a shot with no game handler lands as damage from the player.
    void receiveShot(const ShotHit& hit) override;

protected:
    void awake() override;
    void update() override;
    void onDisable() override;

private:
    void die();
    void think(float dt);
    void wander(float dt);
    void chase(GameObject& target, float distance, float dt);
    void flee(const glm::vec3& from, float dt);
    void attack(GameObject& target, float dt);
    GameObject* findTarget();
    void faceTowards(const glm::vec3& point, float dt);
    void setAnim(bool walk, bool attack, float speed);
    void moveTo(const glm::vec3& point, float speed);
    void stopAgent();

    Ref<NavMeshAgent> m_agent;
    Ref<Animator> m_animator;
    Ref<GameObject> m_combatTarget;
    Ref<GameObject> m_player;
    Ref<Transform> m_threat; // who hurt a passive creature last
    glm::vec3 m_home{0.0f};
    bool m_aiEnabled = true;
    bool m_dead = false;
    bool m_provoked = false;
    bool m_waitingForHunt = false; // stood still because the hunt was off (see hunt_gate.h)
    CreatureState m_state = CreatureState::Wander;
    float m_flinchLeft = 0.0f;
    float m_attackTimer = 0.0f;
    float m_idleLeft = 0.0f;
    float m_repathLeft = 0.0f;
    float m_fleeLeft = 0.0f;
    float m_searchLeft = 0.0f;
    int m_attacks = 0;
    int m_waypoint = -1;
    bool m_hitNoted = false;
    glm::vec3 m_hitPoint{0.0f};
    glm::vec3 m_hitDirection{0.0f};
    float m_ragdollForce = 0.0f;
};

// The floating health bar over a creature: a bar that faces the main camera and shrinks with health.
// Its child 0 is the detail display (a Text3D with the kind's name and health), inactive until the game
// switches it on (the dinosaur and drone modes do). It hides when the creature dies.
class CreatureHealthBar : public Component {
public:
    Ref<CreatureAI> creature;
    float width = 1.2f; // metres at full health

    // Builds the bar object under `parent` at local height `height`: child 0 "Detail" (inactive Text3D),
    // child 1 "Back", child 2 "Fill".
    static CreatureHealthBar* build(Transform& parent, CreatureAI& creature, float height);

protected:
    void lateUpdate() override;

private:
    Ref<Transform> m_fill;
    Ref<Text3D> m_detail;
    int m_shownHealth = -1;
};

} // namespace eng

// Shooter kit: the first-person player body, the rifle and the camera look that the missions use.
//
// FirstPersonPlayer is the player body: a capsule with hit points (100 = full) that takes damage and is
// dead at 0. FirstPersonWeapon is the rifle: it fires while the touch controls' fire control is held,
// at its gun's rate, keeps a magazine and reloads it, spreads when not scoped, kicks the view up with
// recoil, casts the shot ray from the view camera along its forward up to the gun's range on the
// default ray layers (layer 2 skipped), casts once more past a surface tagged "Water" (flagged as a
// second cast), pushes the rigid body it hits, shows the impact effects (dust or blood, the rifle
// sound), and hands every hit to the installed ShotHitHandler — the game's hit resolution. Without a
// handler it damages the ShotReceiver (the creature AI) on the root of the hit collider's hierarchy.
// Guns come from data/guns.json. The weapon arms the gun of `weaponIndex` (1-based slot, wrapping past
// the last gun) on its next update whenever `weaponSelected` is false. CameraLook turns the view from
// the look axes. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_search.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class AudioSource;
class Camera;
class DataRecord;
class Collider;
class GameObject;
class ParticleEffect;
class Rigidbody;
class TouchControls;
class Transform;
class FirstPersonWeapon;

// The player body. hitPoints is a float, 100 = full; the body is dead at 0 or less. awake() adds the
// capsule (radius 0.4 m, height 1.8 m, centre 0.9 m up) unless the object already has a collider.
class FirstPersonPlayer : public Component {
public:
    float hitPoints = 100.0f;
    float maxHitPoints = 100.0f;

    // Lowers hitPoints by amount (never below 0; negative amounts and a dead body are ignored).
    // attacker may be null; melee marks a close attack.
    void applyDamage(float amount, Transform* attacker, bool melee);
    bool isDead() const { return hitPoints <= 0.0f; }
    // Total damage taken and number of hits, for summaries and tests.
    float damageTaken() const { return m_damageTaken; }
    int hitsTaken() const { return m_hitsTaken; }
    // The attacker of the last hit (null when none was given or it is gone).
    Transform* lastAttacker() const { return m_lastAttacker.get(); }

protected:
    void awake() override;

private:
    float m_damageTaken = 0.0f;
    int m_hitsTaken = 0;
    Ref<Transform> m_lastAttacker;
};

// One gun's statistics, as data/guns.json gives them.
struct GunStats {
    int id = 0;
    std::string name;
    float damage = 10.0f;    // per shot
    float fireRate = 1.0f;   // shots per second
    float range = 400.0f;    // metres
    int magazine = 5;        // rounds per magazine
    float reloadTime = 2.0f; // seconds of scaled time
    float spread = 2.0f;     // degrees of random aim error when not scoped
    float recoil = 2.0f;     // degrees the view kicks up per shot
    float zoomFov = 15.0f;   // narrowest scope field of view, degrees
    int price = 0;           // coins
    int videos = 0;          // rewarded videos that unlock it instead
};

// Reads data/guns.json: {"guns": [{"id", "name", "damage", "fireRate", "range", "magazine",
// "reloadTime", "spread", "recoil", "zoomFov", "price", "videos"}, ...]}, every key required, ids
// unique. On failure returns nothing and sets error to a message naming the file, the gun and the key
// (e.g. `data/guns.json: gun 2: "damage" must be a positive number`). At most kMaxGuns guns: each is a
// card of the shop and a set of saved-progress keys.
inline constexpr std::size_t kMaxGuns = 16;
std::optional<std::vector<GunStats>> loadGuns(const std::string& path, std::string& error);
std::optional<std::vector<GunStats>> parseGuns(const std::string& text, const std::string& fileName,
                                               std::string& error);
// The same rules on the "guns" list of a guns file's top record that is already open, appended to out:
// for a reader that takes more keys from the same records (the menu's models and skins), so the file is
// parsed once. False on the first failure, which the record's file keeps.
bool readGuns(DataRecord& top, std::vector<GunStats>& out);

// What a shot ray met.
struct ShotHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;
    Ref<GameObject> object; // the hit collider's object
    int layer = 0;          // that object's layer
    glm::vec3 origin{0.0f}; // where the ray started
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    float damage = 0.0f;     // this shot's damage, fixed before the handler runs
    bool secondCast = false; // the onward cast past water
};

// The game's hit resolution. A component implementing it is installed on the weapon; it runs inside
// the weapon's fire step, once per ray hit (first cast, then the onward cast if any).
class ShotHitHandler {
public:
    virtual ~ShotHitHandler() = default;
    virtual void onShotHit(FirstPersonWeapon& weapon, const ShotHit& hit) = 0;
};

// What the kit hurts on its own when no handler is installed: the component on the hit hierarchy's
// root that implements it (the creature AI does).
class ShotReceiver {
public:
    virtual ~ShotReceiver() = default;
    virtual void receiveShot(const ShotHit& hit) = 0;
};

class FirstPersonWeapon : public Component {
public:
    int weaponIndex = 1;         // 1-based slot into guns; armed on the next update when !weaponSelected
    bool weaponSelected = false; // cleared by the game to re-arm
    std::vector<GunStats> guns;
    Ref<Camera> viewCamera;          // the shot ray starts at its position along its forward
    Ref<Transform> recoilTransform;  // pitched up by the recoil kick; null: the view camera's transform
    Ref<ParticleEffect> fleshImpact; // blood at creature hits; also handed to kill shots by the game
    Ref<ParticleEffect> dustImpact;  // dust at every other hit
    Ref<ParticleEffect> muzzleFlash; // played at every shot
    // (awake makes child objects with the kit's own effects for any of the three left null)
    Ref<AudioSource> shotSource; // plays "rifle_shot"; null: one is added at awake
    Ref<TouchControls> controls; // its fire state fires the weapon; null: found in the scene
    bool scoped = false;         // no spread while scoped (followed from the controls' scope)
    float pushImpulse = 4.0f;    // N·s given to a hit rigid body that uses gravity
    float recoilReturnPerSecond = 8.0f;

    // The gun armed now, or null before the first arming (or without guns).
    const GunStats* currentGun() const;
    int ammoInMagazine() const { return m_ammo; }
    bool reloading() const { return m_reloadLeft > 0.0f; }
    int shotsFired() const { return m_shotsFired; }
    // Fires one shot now if a gun is armed and the rate, magazine and reload allow; returns whether it
    // fired. An empty magazine starts the reload.
    bool tryFire();
    // Starts reloading now unless already reloading or full.
    void reload();
    // A component that implements ShotHitHandler (kept as a Ref); null restores the kit's own handling.
    // A component that does not implement it is a programmer error (asserted).
    void setHitHandler(Component* handlerComponent);
    // The shots' ray hits of the last fired shot, in order (first cast, then the onward cast).
    const std::vector<ShotHit>& lastHits() const { return m_lastHits; }

protected:
    void awake() override;
    void update() override;

private:
    void arm();
    void castShot(const glm::vec3& origin, const glm::vec3& direction, float range, const GunStats& gun);
    void resolve(const ShotHit& hit);
    void playImpactSound(const ShotHit& hit, bool creature);

    Ref<Component> m_handler;
    std::vector<ShotHit> m_lastHits;
    int m_ammo = 0;
    float m_reloadLeft = 0.0f;
    float m_cooldown = 0.0f;
    float m_recoilPitch = 0.0f;
    int m_shotsFired = 0;
    int m_armedSlot = 0;
    SceneSearchMemo m_controlsSearch; // for touch controls that were not assigned
};

// Turns its transform (yaw) and a pitch child from the look axes "Mouse X" / "Mouse Y". Disabled by the
// game while the player is down; re-enabled on revive.
class CameraLook : public Component {
public:
    float sensitivity = 2.0f; // degrees per unit of look axis
    float minPitch = -85.0f;
    float maxPitch = 85.0f;
    Ref<Transform> pitchTransform; // null: pitch this transform too

    float yaw() const { return m_yaw; }
    float pitch() const { return m_pitch; }
    // Adds to the pitch (positive looks up), clamped; the weapon's recoil uses it.
    void kick(float degrees);

protected:
    void start() override;
    void update() override;

private:
    void apply();

    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
};

} // namespace eng

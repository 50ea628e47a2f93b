// DroneShooting: the gun that rides on the drone. Every frame it casts its aiming ray from the muzzle
// (`origin`) along the muzzle's forward up to `Range` on the default ray layers and, when the ray meets
// something, sets the 3D crosshair `CrossAir` on the hit point, facing the drone and scaled uniformly to
// d / 15 for a hit d units from the drone, so that it keeps about the same size on screen; a miss
// leaves it where it was. The crosshair shows only while the touch controls do (not under the briefing,
// the kill camera or the end panels).
//
// While the touch controls report the fire button held, it fires at most once per `timeBetweenShots`
// seconds of scaled game time (so a paused game never fires and slow motion slows the gun): the muzzle
// flash plays, the shot sound starts (ShootSound's audio source is enabled) and stops 0.25 s later
// (ShutUP), and the ray is cast again. A hit on a collider tagged "Dino" plays FleshHit there and either
// hands the level's last kill to the kill camera — the shot is lethal (damageAmt >= the creature's
// health), the drone is at least 25 units from the hit collider's object and every other target of
// the level is dead (GameManager's deadDino is the length of Dino - 1): the creature is frozen and
// PlayerShootingController::Shoot on the drone launches the bullet that carries the damage — or
// damages the creature-AI component of the collider's root at once (the damage truncated to a whole
// number, attacker the player, ragdoll force 100, no critical hit; anything thrown by it is caught and
// ignored). A hit on physics layer 7 opens the chest through the BoxEffects on the last child of the
// hit collider's object, with no hit effect; any other hit plays GroundHit there. A miss still plays
// the flash and the sound, and every shot, hit or miss, counts for the rate.
//
// The weapon keeps no state beyond LastTimeShot, the chosen hit effect and the last ray's HitInfo; it
// needs no set-up. Without a GameManager instance no shot is the last one. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_search.h"
#include "platform/shooter_kit.h"

namespace eng {
class GameObject;
class ParticleEffect;
class TouchControls;
class Transform;
} // namespace eng

namespace game {

class DroneShooting : public eng::Component {
public:
    static constexpr float kKillShotDistance = 25.0f; // at least this far for the kill camera
    static constexpr float kShotSoundSeconds = 0.25f;
    static constexpr float kCrosshairScaleDistance = 15.0f;

    eng::Ref<eng::Transform> origin; // the muzzle; null: this object's transform
    float Range = 250.0f;            // scene units
    float damageAmt = 10.0f;
    float timeBetweenShots = 1.0f; // seconds of game time
    float LastTimeShot = 0.0f;     // game time of the last shot (run-time)
    eng::Ref<eng::Transform> CrossAir;
    eng::Ref<eng::ParticleEffect> MuzzleFlash;
    eng::Ref<eng::ParticleEffect> FleshHit;
    eng::Ref<eng::ParticleEffect> GroundHit;
    eng::Ref<eng::ParticleEffect> HitEffect; // run-time: the effect chosen for the current shot
    eng::Ref<eng::GameObject> ShootSound;    // carries the shot's AudioSource
    eng::ShotHit HitInfo;                    // run-time: the latest ray's result (damage unset)
    bool hitThisFrame = false;               // run-time: whether the latest ray met something
    eng::Ref<eng::TouchControls> controls;   // its fire button fires; null: found in the scene

    // Stops the shot sound: disables ShootSound's audio source.
    void ShutUP();
    // Shots fired since the weapon was made (hits and misses), for the HUD, the bot and tests.
    int shotsFired() const { return m_shotsFired; }

protected:
    void update() override;

private:
    bool castRay();
    void aim();
    const eng::TouchControls* findControls();
    bool fireHeld();
    void fire();
    void creatureHit();
    void startShotSound();

    int m_shotsFired = 0;
    eng::SceneSearchMemo m_controlsSearch; // for touch controls that were not assigned
};

} // namespace game

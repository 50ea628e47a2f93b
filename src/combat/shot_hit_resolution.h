// ShotHitResolution: what a rifle shot does once the shooter kit's ray has hit something. Installed as
// the FirstPersonWeapon's ShotHitHandler (on the weapon's object, next to PlayerShootingController).
//
// By the layer of the hit collider's object:
//   19 (head) and 6 (body)  the creature-AI component on the hit hierarchy's root takes the damage at
//        once (truncated to a whole number, attacker the player, ragdoll force 100), unless this is the
//        kill shot: lethal (damage >= health), far (rifle to hit object more than 25 units; exactly 25
//        is not far) and at the level's last living creature (GameManager's deadDino is the length of
//        Dino - 1, or else deadAnimal the length of animal - 1). The kill shot freezes the creature,
//        hands the shot to PlayerShootingController::Shoot with the weapon's flesh-impact effect, and
//        plays HeadShot (head) or BodyShot (body) through GameManager's HeadShotAudioSource.
//   7 (chest)  ChestRewardGet on the BoxEffects of the hit object's second-to-last child.
//   other      nothing here (the kit pushes rigid bodies and shows the impact effects itself).
// Without a GameManager instance no shot is the last one. A creature hit whose root has no CreatureAI
// goes to the root's ShotReceiver (the self-driven creatures, which are no level targets); with neither
// it is a scene error: it is logged and the hit does nothing. Keeps no state between hits. Main thread only.
#pragma once

#include "engine/core/component.h"
#include "platform/shooter_kit.h"

namespace game {

class ShotHitResolution : public eng::Component, public eng::ShotHitHandler {
public:
    static constexpr float kKillShotDistance = 25.0f;

    void onShotHit(eng::FirstPersonWeapon& weapon, const eng::ShotHit& hit) override;

    // Installs this resolution on the weapon of its own object, if there is one.
    void installOn(eng::FirstPersonWeapon& weapon);

protected:
    void awake() override;

private:
    void creatureHit(eng::FirstPersonWeapon& weapon, const eng::ShotHit& hit, bool head);
    static void chestHit(const eng::ShotHit& hit);
};

// The "last" test of a kill shot, as GameManager counts: every other target of the level is dead.
bool lastLivingTarget();

} // namespace game

// BulletTimeController: the kill camera. When a kill shot's bullet is launched it picks a free camera
// path among the bullet-side candidates for the shot's length, rides a dolly camera along a copy of
// that path that travels with the bullet, and once the bullet is about to arrive cuts to a free
// target-side camera at the creature, slows the game to half speed, and after a real-time pause gives
// the player's view back at normal speed and removes the bullet.
//
// The HUD canvas is hidden and the camera brain's object shown from the start of the bullet camera to
// the end of the finishing wait; the time scale is 0.5 from the cut (only when a target-side camera was
// found) to the end of the wait. The per-frame check runs in lateUpdate, after the bullet has moved in
// its update, so the cut happens in the very frame the bullet comes nearer than distanceToChangeCamera.
// The finishing wait counts real seconds so that the slow motion does not lengthen it. Camera objects
// made here belong to the controller and are destroyed by it or with the scene. Main thread only.
#pragma once

#include "combat/camera_path_controller.h"
#include "engine/core/component.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

namespace eng {
class CameraBrain;
class GameObject;
class SmoothPath;
} // namespace eng

namespace game {

class Bullet;

// A candidate: a path (its controller in the scene) and the dolly template that rides it.
struct TargetTrackingSetup {
    eng::Ref<CameraPathController> avaliableTrack;
    eng::Prefab avaliableDolly; // root carries CameraCartController
};

// A bullet-side candidate, used only for shots whose bullet-to-target distance lies strictly between
// minDistance and maxDistance.
struct BulletTrackingSetup : TargetTrackingSetup {
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

// Sets the game's time scale. Nothing in the kill camera calls it.
class TimeScaleController : public eng::Component {
public:
    float slowTimeScale = 0.5f; // designer value; no operation reads it
    void SlowDownTime();
    void SpeedUpTime();
};

class BulletTimeController : public eng::Component {
public:
    static constexpr float kSlowTimeScale = 0.5f;

    eng::Ref<eng::GameObject> canvas;
    eng::Ref<eng::CameraBrain> cameraBrain;
    std::vector<BulletTrackingSetup> bulletTackingSetup;
    std::vector<TargetTrackingSetup> enemyTrackingSetup;
    float distanceToChangeCamera = 5.0f;  // units
    float finishingCameraDuration = 3.0f; // seconds of real time
    eng::Ref<TimeScaleController> timeScaleController;

    // Run-time state.
    eng::Ref<eng::SmoothPath> trackInstance;
    eng::Ref<CameraCartController> dollyInstance;
    eng::Ref<Bullet> activeBullet;
    glm::vec3 targetPosition{0.0f};
    std::vector<TargetTrackingSetup> clearTracks;
    bool isLastCameraActive = false;
    eng::Ref<eng::GameObject> TreeHider;
    // Sequences that found a bullet-side camera and went on screen since the scene began (the headless
    // summary reports whether the kill camera played).
    int sequencesShown = 0;

    // Starts the sequence for a just-launched bullet; targetPosition is the kill shot's hit point. With
    // no clear bullet-side candidate in the shot's band nothing happens on screen: the bullet still
    // flies and delivers, and is removed once done. A sequence still running is ended first, its
    // cameras removed.
    void StartSequence(Bullet* bullet, const glm::vec3& target);

    // Fills clearTracks with the candidates whose clear test passes (in order) and picks one at random.
    std::optional<TargetTrackingSetup> SelectTrackingSetup(eng::Transform& anchor,
                                                           const std::vector<TargetTrackingSetup>& candidates,
                                                           const glm::quat& orientation);
    // The clear test of one candidate anchored at `anchor`.
    bool CheckIfPathIsClear(eng::Transform& anchor, const TargetTrackingSetup& candidate,
                            const glm::quat& orientation);

protected:
    void awake() override;
    void lateUpdate() override;

private:
    // Removes the camera path and dolly of the running sequence, if any.
    void destroyCameras();
    void resetState();
    void changeCamera();
    eng::Routine finishing();
    CameraCartController* makeDolly(const TargetTrackingSetup& setup);
    void setHud(bool cinematic);

    std::vector<eng::Ref<Bullet>> m_unwatchedBullets; // kill shots flying with no camera: removed once done
};

} // namespace game

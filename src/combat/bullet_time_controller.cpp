/*
 * Plays the camera sequence of a kill shot, with the current path copy, dolly and bullet held as
 * shared state between calls. StartSequence picks a clear bullet-side candidate, sets its cameras
 * up and records the bullet. From then on lateUpdate measures the distance left and calls
 * changeCamera, which swaps the cameras once and starts the finishing routine that puts everything
 * back. Bullets that got no camera, or lost it to a newer shot, wait in a separate list until they
 * are done.
 */
#include "combat/bullet_time_controller.h"

#include "combat/bullet.h"
#include "engine/core/device.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "platform/camera_rig.h"

namespace game {

namespace {

eng::SmoothPath* pathOf(eng::GameObject* object) {
    return object ? object->getComponent<eng::SmoothPath>() : nullptr;
}

void destroyObjectOf(eng::Component* c) {
    if (c) {
        eng::destroy(&c->gameObject());
    }
}

} // namespace

void TimeScaleController::SlowDownTime() {
    eng::Time::setTimeScale(0.5f);
}

void TimeScaleController::SpeedUpTime() {
    eng::Time::setTimeScale(1.0f);
}

void BulletTimeController::awake() {
    timeScaleController = getComponent<TimeScaleController>();
}

// Only lets go of the references and destroys nothing, so the cameras and the bullet must be
// destroyed or handed on before this runs.
void BulletTimeController::resetState() {
    trackInstance.reset();
    dollyInstance.reset();
    activeBullet.reset();
    isLastCameraActive = false;
    clearTracks.clear();
}

bool BulletTimeController::CheckIfPathIsClear(eng::Transform& anchor, const TargetTrackingSetup& candidate,
                                              const glm::quat& orientation) {
    CameraPathController* track = candidate.avaliableTrack.get();
    if (!track) {
        return false;
    }
    const float distance = glm::distance(anchor.position(), targetPosition);
    return track->CheckIfPathISClear(anchor, distance, orientation);
}

std::optional<TargetTrackingSetup>
BulletTimeController::SelectTrackingSetup(eng::Transform& anchor,
                                          const std::vector<TargetTrackingSetup>& candidates,
                                          const glm::quat& orientation) {
    clearTracks.clear();
    for (const TargetTrackingSetup& candidate : candidates) {
        if (CheckIfPathIsClear(anchor, candidate, orientation)) {
            clearTracks.push_back(candidate);
        }
    }
    if (clearTracks.empty()) {
        return std::nullopt;
    }
    // The index must stay below count, so the pick relies on range leaving out its upper end:
    // three clear candidates need 0, 1 or 2.
    const int count = static_cast<int>(clearTracks.size());
    return clearTracks[static_cast<std::size_t>(eng::Device::current().random().range(0, count))];
}

// Overwrites dollyInstance, so a dolly still running has to be destroyed first. The new one has no
// track until the caller runs InitDolly.
CameraCartController* BulletTimeController::makeDolly(const TargetTrackingSetup& setup) {
    eng::GameObject* dolly = setup.avaliableDolly.instantiate();
    CameraCartController* controller = dolly ? dolly->getComponent<CameraCartController>() : nullptr;
    dollyInstance = controller;
    return controller;
}

void BulletTimeController::setHud(bool cinematic) {
    if (eng::CameraBrain* brain = cameraBrain.get()) {
        brain->gameObject().setActive(cinematic);
    }
    if (eng::GameObject* hud = canvas.get()) {
        hud->setActive(!cinematic);
    }
}

void BulletTimeController::destroyCameras() {
    destroyObjectOf(trackInstance.get());
    destroyObjectOf(dollyInstance.get());
    trackInstance.reset();
    dollyInstance.reset();
}

void BulletTimeController::StartSequence(Bullet* bullet, const glm::vec3& target) {
    if (trackInstance || dollyInstance || activeBullet) {
        // A new kill shot ends the old sequence: its finishing wait must not remove the new bullet.
        stopAllRoutines();
        destroyCameras();
        // The old bullet may still be in flight with damage to deliver. It moves to the unwatched
        // list, where lateUpdate removes it once done; this has to happen before resetState drops
        // the reference.
        if (activeBullet) {
            m_unwatchedBullets.push_back(activeBullet);
        }
        setHud(false);
        eng::Time::setTimeScale(1.0f);
    }
    resetState();
    targetPosition = target;
    if (!bullet) {
        return;
    }
    eng::Transform& anchor = bullet->transform();
    const float d = glm::distance(anchor.position(), targetPosition);
    std::vector<TargetTrackingSetup> band;
    for (const BulletTrackingSetup& setup : bulletTackingSetup) {
        // Both bounds are strict: with bands 0 to 50 and 50 to 100, a shot of exactly 50 units
        // matches neither and gets no camera.
        if (setup.minDistance < d && d < setup.maxDistance) {
            // Copies only the track and dolly part; the distances are no longer needed, and
            // SelectTrackingSetup takes the same plain type for both camera stages.
            band.push_back(setup);
        }
    }
    const std::optional<TargetTrackingSetup> chosen = SelectTrackingSetup(anchor, band, anchor.rotation());
    if (!chosen) {
        m_unwatchedBullets.emplace_back(bullet);
        return;
    }
    activeBullet = bullet;
    ++sequencesShown;

    // CheckIfPathIsClear turns down candidates without a track, so a chosen one has a track to
    // read.
    const CameraPathController& candidate = *chosen->avaliableTrack;
    if (eng::GameObject* path = candidate.path.instantiateUnder(anchor)) {
        // The candidate's scene position is reused as a local offset: one standing at (0, 2, -3)
        // puts the copy at that local position under the bullet, and it then travels along.
        path->transform().setLocalPosition(candidate.transform().position());
        path->transform().setLocalRotation(candidate.transform().rotation());
        trackInstance = pathOf(path);
    }
    CameraCartController* dolly = makeDolly(*chosen);
    setHud(true);

    eng::SmoothPath* track = trackInstance.get();
    float speed = 0.0f;
    // Matches the ride to the flight so both end together. A bullet at 100 units per second with
    // 200 to go needs 2 seconds; a path 10 long then gets 100 * 10 / 200 = 5. Without a track or
    // distance the speed stays 0, which InitDolly takes as keeping the template's own.
    if (track && d > 0.0f) {
        speed = bullet->GetBulletSpeed() * track->length() / d;
    }
    if (dolly) {
        dolly->InitDolly(track, &anchor, speed);
    }
}

void BulletTimeController::lateUpdate() {
    std::erase_if(m_unwatchedBullets, [](const eng::Ref<Bullet>& ref) {
        Bullet* unwatched = ref.get();
        if (unwatched && unwatched->doneFlying()) {
            eng::destroy(&unwatched->gameObject());
            return true;
        }
        // Entries whose bullet has already been destroyed elsewhere are dropped too.
        return !unwatched;
    });
    Bullet* bullet = activeBullet.get();
    if (bullet && glm::distance(bullet->transform().position(), targetPosition) < distanceToChangeCamera) {
        changeCamera();
    }
}

void BulletTimeController::changeCamera() {
    if (eng::GameObject* hider = TreeHider.get()) {
        hider->setActive(true);
    }
    // lateUpdate calls this again on each frame the bullet stays near. Without the flag, every
    // call would rebuild the cameras and start another finishing wait.
    if (isLastCameraActive) {
        return;
    }
    isLastCameraActive = true;
    // Must come before the new path and dolly are made, since they take over the same two
    // references.
    destroyCameras();

    Bullet* bullet = activeBullet.get();
    if (eng::Transform* hit = bullet ? bullet->GetHitEnemyTransform() : nullptr) {
        // Only the yaw is kept, so the target-side camera stays level: a bullet diving at 20
        // degrees on heading 90 gives (0, 90, 0).
        const float yaw = bullet->transform().eulerAngles().y;
        const glm::quat heading = eng::quatFromEuler(glm::vec3(0.0f, yaw, 0.0f));
        if (const auto chosen = SelectTrackingSetup(*hit, enemyTrackingSetup, heading)) {
            if (eng::GameObject* path = chosen->avaliableTrack->path.instantiate(hit->position(), heading)) {
                trackInstance = pathOf(path);
            }
            if (CameraCartController* dolly = makeDolly(*chosen)) {
                dolly->InitDolly(trackInstance.get(), hit, 0.0f);
            }
            eng::Time::setTimeScale(kSlowTimeScale);
        }
    }
    // Runs even when no target-side camera was found, because the HUD and the bullet still have to
    // be dealt with.
    startRoutine(finishing());
}

eng::Routine BulletTimeController::finishing() {
    co_await eng::waitRealSeconds(finishingCameraDuration);
    setHud(false);
    eng::Time::setTimeScale(1.0f);
    destroyCameras();
    // Has to come before resetState, which clears activeBullet.
    if (Bullet* bullet = activeBullet.get()) {
        eng::destroy(&bullet->gameObject());
    }
    resetState();
    targetPosition = glm::vec3(0.0f);
}

} // namespace game

// Mission touches: what a mission scene adds round the hunt once its player, levels, HUD and kill
// camera are built —
//   - the kill shot's sounds: GameManager's HeadShot and BodyShot clips and the HeadShotAudioSource on
//     the player's view, so the replayed shot is heard striking;
//   - the floating health bars' "Detail" (name and health) switched on in the dinosaur and drone modes;
//   - the kill camera's TreeHider: a trigger sphere (HideTrees) that, once the bullet nears its target,
//     sits on the shot's hit point and hides the trees round it so the target-side view is clear;
//   - heat haze through the distortion pass: a shimmer band round the player over the hot ground of the
//     desert dressing (with it, so only when the desert is chosen), over the jeep's exhaust and over the
//     drone's motors. The scene's post-processing volume "PostProcessing" switches the pass on, in the
//     scenes that have something hot (the desert chosen, the jeep, the drone) and only there;
//   - the PauseView that keeps the hunt in sight, dimmed, behind the pause card.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/modes.h"

#include <glm/glm.hpp>

#include <memory>

namespace eng {
class GameObject;
class Mesh;
class Transform;
} // namespace eng

namespace game {

class BulletTimeController;
class GameManager;

inline constexpr float kTreeHiderRadius = 14.0f; // metres round the hit point

void buildMissionTouches(GameManager& manager, Mode mode, BulletTimeController* killCamera);

// A heat-haze emitter under parent at a local position: an open upright ring (radius and height in
// metres, in the parent's space) whose shimmer peaks at `strength` texture widths.
eng::GameObject* addHeatHaze(eng::Transform& parent, const glm::vec3& localPosition, float radius,
                             float height, float strength);

// Keeps the kill camera's tree hider on the kill shot's hit point while it is switched on.
class KillTargetFollower : public eng::Component {
public:
    eng::Ref<BulletTimeController> controller;

protected:
    void onEnable() override;
    void update() override;
};

// Keeps the desert's haze band round the player, on the ground where they stand.
class HazeFollower : public eng::Component {
public:
    eng::Ref<eng::Transform> player;
    float drop = 1.5f; // metres below the player's origin

protected:
    void lateUpdate() override;
};

} // namespace game

// NewCutScene: the mission's opening sweep. For 5 s a cinematic camera circles the level's first target
// while the player has no touch controls; then the rig goes and the controls (or, in the drone mode
// before the first drone win, the drone tutorial) come up.
//
// Set-up the scene provides: this object is the pivot; Cinematic_Camera is the rig (usually a child of
// this object at its origin) whose first child carries the camera. That camera must draw over the
// player's view while the rig lives (a greater Camera::depth); destroying this object at the end
// returns the screen to the player's camera. The component must start after GameManager's start has
// filled the target lists (create it after the manager in the scene builder).
//
// start: hides GameManager::instance's TouchControlsPanel, and in the animal and dinosaur modes the
// health bar's parent; takes FocusObject from Dino[0] when Dino_Mode is set, then from animal[0] when
// Animal_Mode is set (the later wins); moves this object to the focus, moves the camera by the offsets
// (world metres) and calls CutDestroy after 5 s. Every frame the camera looks at the focus and the rig
// turns `speed` degrees about its own vertical axis (per frame, not per second). A missing manager,
// rig or focus skips the steps that need it.
//
// With holdTargets set (the mission scenes set it), the sweep holds the hunt gate (platform/hunt_gate.h)
// from start until CutDestroy, so no creature notices, chases or attacks while it runs: the player has
// no controls during the sweep, and a hunt that starts before the hunter can move is no hunt. Main
// thread only.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <vector>

namespace eng {
class GameObject;
class Transform;
} // namespace eng

namespace game {

class NewCutScene : public eng::Component {
public:
    static constexpr float kSweepSeconds = 5.0f;

    eng::Ref<eng::Transform> FocusObject;
    bool Animal_Mode = false;
    bool Dino_Mode = false;
    eng::Ref<eng::GameObject> Cinematic_Camera; // its first child is the camera
    float offset_x = 0.0f, offset_y = 0.0f, offset_z = 0.0f;
    float speed = 0.5f; // degrees per frame
    eng::Ref<eng::GameObject> Tutorial;
    bool holdTargets = false;

    // Ends the sweep: destroys this object, then shows the touch controls (drone mode: with every child
    // control active) unless the drone tutorial is due ("TutorialWatched" 0 in the drone mode), in
    // which case Tutorial is shown instead; the health bar's parent comes back in the animal and
    // dinosaur modes.
    void CutDestroy();

protected:
    void start() override;
    void update() override;

private:
    eng::Transform* rigCamera() const;
};

} // namespace game

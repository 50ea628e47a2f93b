/*
 * Plays the opening camera sweep and then hands the controls to the player. start hides the
 * controls, picks the focus and places the pivot and camera; update aims the camera and turns the
 * rig; the timed CutDestroy ends the sweep and brings the controls back. The health bar and
 * tutorial follow the manager's Selected_Mode, while the focus follows this component's own flags.
 */
#include "game/new_cut_scene.h"

#include "engine/core/game_object.h"
#include "engine/ui/ui_image.h"
#include "game/game_manager.h"
#include "game/game_manager_internal.h"
#include "game/saved_progress.h"
#include "platform/hunt_gate.h"

namespace game {
namespace {

using slots::setActive;

bool showsHealthBar(Mode mode) {
    const ModeInfo* info = modeInfo(mode);
    return info && info->showsHealthBar;
}

// Hiding and showing pass the same mode test, so in a mode without a health bar the parent is left
// untouched.
void setHealthBarShown(GameManager& m, bool shown) {
    eng::Image* bar = m.HealthBar.get();
    eng::Transform* parent = bar ? bar->transform().parent() : nullptr;
    if (parent && showsHealthBar(m.Selected_Mode)) {
        parent->gameObject().setActive(shown);
    }
}

eng::Transform* firstTarget(const GameManager::ObjectList& list) {
    eng::GameObject* go = list.empty() ? nullptr : list.front().get();
    return go ? &go->transform() : nullptr;
}

} // namespace

eng::Transform* NewCutScene::rigCamera() const {
    eng::GameObject* rig = Cinematic_Camera.get();
    return rig && rig->transform().childCount() > 0 ? rig->transform().child(0) : nullptr;
}

void NewCutScene::start() {
    if (GameManager* m = GameManager::instance.get()) {
        setActive(m->TouchControlsPanel, false);
        setHealthBarShown(*m, false);
        if (Dino_Mode) {
            FocusObject = firstTarget(m->Dino);
        }
        if (Animal_Mode) {
            FocusObject = firstTarget(m->animal);
        }
    }
    if (holdTargets) {
        eng::HuntGate::hold(*this);
    }
    // The pivot moves first: when the rig is its child the camera is carried along, and the world
    // offset is then added to the camera's new position.
    if (eng::Transform* focus = FocusObject.get()) {
        transform().setPosition(focus->position());
    }
    if (eng::Transform* camera = rigCamera()) {
        camera->setPosition(camera->position() + glm::vec3(offset_x, offset_y, offset_z));
    }
    invoke("CutDestroy", kSweepSeconds, &NewCutScene::CutDestroy);
}

void NewCutScene::update() {
    if (eng::Transform* camera = rigCamera(); camera && FocusObject) {
        camera->lookAt(*FocusObject);
    }
    if (eng::GameObject* rig = Cinematic_Camera.get()) {
        // At 0.5 degrees a frame and 60 frames a second, the 5 s sweep is 300 frames and turns 150
        // degrees.
        rig->transform().rotate(glm::vec3(0.0f, speed, 0.0f), eng::Space::Self);
    }
}

void NewCutScene::CutDestroy() {
    eng::destroy(&gameObject());
    // Comes before the manager test, so the gate is released even when there is no manager to
    // restore the controls.
    eng::HuntGate::release(*this);
    GameManager* m = GameManager::instance.get();
    if (!m) {
        return;
    }
    const ModeInfo* info = modeInfo(m->Selected_Mode);
    const bool tutorial = info && info->tutorialUntilFirstWin;
    // With "TutorialWatched" at 0, Drone_Mode gets the tutorial and Dino_Mode the controls; a mode
    // without a row counts as having no tutorial.
    if (progress::read(progress::kTutorialWatched) != 0 || !tutorial) {
        setActive(m->TouchControlsPanel, true);
        // The tutorial leaves some controls off; once it is done they all come on.
        if (eng::GameObject* panel = m->TouchControlsPanel.get(); panel && tutorial) {
            for (int i = 0; i < panel->transform().childCount(); ++i) {
                panel->transform().child(i)->gameObject().setActive(true);
            }
        }
    } else {
        setActive(Tutorial, true);
    }
    setHealthBarShown(*m, true);
}

} // namespace game
